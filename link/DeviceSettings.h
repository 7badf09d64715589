#pragma once

#include "link/ValueNames.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>

// The camera's settings as last read. Choice fields hold positions in the
// value-name tables (NoValue until read, or when the camera sent a text the
// table does not know). The settings dialog copies the record by value and
// edits its copy, so this stays a plain value type.
struct DeviceSettings {
    quint8 frontResolution = NoValue;  // position in resolutionNames
    quint8 videoLength = NoValue;
    quint8 recordMode = NoValue;
    quint8 noiseReduction3D = NoValue;
    quint8 adas = NoValue;
    quint8 whiteBalance = NoValue;
    quint8 exposure = NoValue;
    quint8 motionDetection = NoValue;
    quint8 dataStamp = NoValue;
    quint8 recordAudio = NoValue;
    quint8 bootRecord = NoValue;
    quint8 language = NoValue;  // the camera's own menu language
    quint8 frequency = NoValue;
    quint8 brightness = NoValue;
    quint8 idc = NoValue;
    quint8 flip = NoValue;
    quint8 timeLapse = NoValue;
    quint8 autoOffScreen = NoValue;
    quint8 quality = NoValue;
    quint8 collision = NoValue;
    quint8 licencePlate = NoValue;
    quint8 pip = NoValue;
    quint8 dvs = NoValue;
    quint8 keyTone = NoValue;
    // Until the camera reports its clock, the dialog starts from ours.
    QDateTime cameraTime = QDateTime::currentDateTime();
    QString version;
    quint8 motionSensitivity = NoValue;
    quint8 frameRate = NoValue;
    quint8 rcSync = NoValue;
    quint8 videoOut = NoValue;  // VideoOutNamesH on the "H" variant
    quint8 gpsUpdate = NoValue;
    // As the camera sent them: they go back byte for byte unless the user
    // changes them, whatever encoding the camera used.
    QByteArray wifiName;
    QByteArray wifiPassword;
    quint8 wifiMode = NoValue;
    quint8 wifiBand = NoValue;
    quint8 wifiChannel = NoValue;  // 0 to 10, from the channel number and the band
    quint8 ignoreBroadcast = 0;
    QString maintenancePassword;
    QString adminPassword;
    QStringList resolutionNames;
    std::array<quint8, 24> scheduleHours{};  // 1 = record in that hour of the day
    quint8 scheduleMode = 0;
    quint8 scheduleStartHour = 0;
    quint8 scheduleStartMinute = 0;
    quint8 scheduleEndHour = 0;
    quint8 scheduleEndMinute = 0;
};
