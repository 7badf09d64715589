#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

// Everything the emulated camera remembers, as plain values. Settings are
// kept as the texts the camera reports, so a value the client writes comes
// back exactly as written.
struct CameraState {
    // Identity and behaviour chosen on the command line.
    QString productId = QStringLiteral("NV1234");
    QString adminPassword = QStringLiteral("admin");
    QString maintPassword = QStringLiteral("maint2024");
    bool passwordsFirst = true; // report the passwords on connect, else after the product id
    bool glueReports = false;   // the reports share one write with what they accompany
    bool reportsRcSync = true;

    // Live state.
    QString recording = QStringLiteral("IDLE"); // MANUAL, CONTI, MOTION, BUSY or IDLE
    QString gps = QStringLiteral("ON");         // ON, OFF or FLASH
    qint64 clockOffsetSecs = 0;                 // camera clock minus host clock
    bool formatBusy = false;
    int nextFileNumber = 0; // the NNN of the next name the camera gives a file
    bool formatFailed = false;  // the last format failed (format-error fault)
    QString announcedCrc;       // as sent with the firmware CRC command, "0x" and 8 hex digits

    // Settings, restored by a factory reset.
    QString wifiName;
    QString wifiPassword;
    QString wifiMode;
    QString wifiBand;
    QString wifiChannel;
    QString ignoreBroadcast;
    QString scheduleMode;
    QString scheduleHours; // 24 flags, hour 0 first
    QString schedulePeriod;
    QString frontResolution; // "1" to "6"
    QStringList resolutionNames;
    QMap<QString, QString> settings; // every ARGSETTING key except "Time"

    CameraState();

    void restoreFactorySettings();
    QDateTime clock() const;
    // Sets the camera clock from "yyyy-MM-dd hh:mm:ss"; false when unreadable.
    bool setClock(const QString& text);
    bool isHVariant() const;

    static const QStringList& recordingStates();
    static const QStringList& gpsStates();
};
