#pragma once

#include <QJsonObject>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include "protocol/CameraEndpoint.h"

// Runs the camera emulator for one test: every port on 127.0.0.1 chosen by
// the system, the control channel on its stdin/stdout, its log in a file so
// that a chatty emulator can never block on a full pipe. Time-outs stretch
// three-fold when CI is set.
class CamsimProcess : public QObject
{
    Q_OBJECT
public:
    explicit CamsimProcess(const QStringList& extraArgs = {}, QObject* parent = nullptr);
    // SIGTERM by pid, up to 5 s to exit, then SIGKILL.
    ~CamsimProcess() override;

    // Starts the emulator and waits for its ready line.
    bool start(int timeoutMs = 10000);

    quint16 commandPort() const { return m_CommandPort; }
    quint16 uploadPort() const { return m_UploadPort; }
    quint16 httpPort() const { return m_HttpPort; }
    quint16 rtspPort() const { return m_RtspPort; }
    // The emulator as the client's camera-address override names it.
    CameraEndpoint endpoint() const;

    // Sends one control command and waits for its JSON answer; an empty
    // object when none came in time.
    QJsonObject control(const QString& line, int timeoutMs = 5000);
    QStringList sentCommands();
    QString stderrText() const;

    static int scaledTimeout(int timeoutMs);

private:
    QByteArray readLine(int timeoutMs);

    QStringList m_ExtraArgs;
    QTemporaryDir m_LogDir;
    QProcess m_Process;
    quint16 m_CommandPort = 0;
    quint16 m_UploadPort = 0;
    quint16 m_HttpPort = 0;
    quint16 m_RtspPort = 0;
};
