#pragma once

#include "tools/camsim/CameraState.h"
#include "tools/camsim/CommandServer.h"
#include "tools/camsim/Faults.h"
#include "tools/camsim/LiveStream.h"
#include "tools/camsim/SdCard.h"
#include "tools/camsim/UploadSink.h"

#include <QJsonObject>
#include <QString>
#include <QVector>

// What a test can do to the running camera through the control channel:
// change its state, flip fault switches, speak to the client directly and
// read back what the client sent.
class ControlCommands
{
public:
    ControlCommands(CameraState& state, Faults& faults, CommandServer& server, const SdCard& card,
                    const UploadSink& upload, LiveStream& stream);

    QJsonObject run(const QString& line);

private:
    using Command = QJsonObject (ControlCommands::*)(const QString& argument);
    struct Entry {
        const char* name;
        Command command;
    };
    static const QVector<Entry>& commands();

    QJsonObject record(const QString& argument);
    QJsonObject gps(const QString& argument);
    QJsonObject drop(const QString& argument);
    QJsonObject send(const QString& argument);
    QJsonObject sendRepeat(const QString& argument);
    QJsonObject fault(const QString& argument);
    QJsonObject sent(const QString& argument);
    QJsonObject clearSent(const QString& argument);
    QJsonObject state(const QString& argument);
    QJsonObject stream(const QString& argument);
    QJsonObject marker(const QString& argument);
    QJsonObject clock(const QString& argument);

    CameraState& m_State;
    Faults& m_Faults;
    CommandServer& m_Server;
    const SdCard& m_Card;
    const UploadSink& m_Upload;
    LiveStream& m_Stream;
};
