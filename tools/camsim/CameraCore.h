#pragma once

#include "tools/camsim/CameraState.h"
#include "tools/camsim/Faults.h"
#include "tools/camsim/SdCard.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QVector>

// What the camera does about one command.
struct Outcome {
    QList<QByteArray> writes; // each element is one socket write
    bool dropLink = false;    // close the connection after the writes
    bool known = true;
};

// One connection's walk through a file listing.
struct Listing {
    QVector<CardEntry> entries;
    QString type;
    int next = 0;
};

// The camera's brain: one handler per command, found by the longest command
// prefix that matches. It knows nothing of sockets; the command server
// carries its outcomes to the client.
class CameraCore : public QObject
{
    Q_OBJECT
public:
    CameraCore(CameraState& state, SdCard& card, Faults& faults, QObject* parent = nullptr);

    // What the camera says to a client that has just connected.
    Outcome greet() const;
    Outcome handle(const QString& command, Listing& listing);
    // A firmware image has arrived on the upload port: tell the clients
    // whether it matches the CRC they announced.
    void judgeUpload(quint32 crc, qint64 bytes);

Q_SIGNALS:
    // A notice for every connected client, sent on the camera's own account.
    void notice(const QByteArray& message);

private:
    using Handler = Outcome (CameraCore::*)(const QString& command, Listing& listing);
    struct Route {
        const char* prefix;
        Handler handler;
    };
    static const QVector<Route>& routes();

    Outcome passwordReports(const QByteArray& accompanied) const;
    QString newPhotoName(const QDateTime& taken);

    Outcome productId(const QString& command, Listing& listing);
    Outcome recording(const QString& command, Listing& listing);
    Outcome dateTime(const QString& command, Listing& listing);
    Outcome gpsStatus(const QString& command, Listing& listing);
    Outcome wifiInfo(const QString& command, Listing& listing);
    Outcome schedule(const QString& command, Listing& listing);
    Outcome frontCamera(const QString& command, Listing& listing);
    Outcome resolutionList(const QString& command, Listing& listing);
    Outcome argSetting(const QString& command, Listing& listing);
    Outcome formatStatus(const QString& command, Listing& listing);
    Outcome startListing(const QString& command, Listing& listing);
    Outcome nextFile(const QString& command, Listing& listing);
    Outcome deleteFile(const QString& command, Listing& listing);
    Outcome formatCard(const QString& command, Listing& listing);
    Outcome factoryReset(const QString& command, Listing& listing);
    Outcome announceCrc(const QString& command, Listing& listing);
    // A setting write the fault switches say to answer but not apply.
    bool ignoresSetting(const QString& command) const;
    Outcome writeSetting(const QString& command, Listing& listing);
    Outcome writeFrontCamera(const QString& command, Listing& listing);
    Outcome writeDate(const QString& command, Listing& listing);
    Outcome writeWifi(const QString& command, Listing& listing);
    Outcome writeChannel(const QString& command, Listing& listing);
    Outcome writeSchedule(const QString& command, Listing& listing);
    Outcome recordOn(const QString& command, Listing& listing);
    Outcome recordOff(const QString& command, Listing& listing);
    Outcome photograph(const QString& command, Listing& listing);
    Outcome accept(const QString& command, Listing& listing);

    CameraState& m_State;
    SdCard& m_Card;
    Faults& m_Faults;
};
