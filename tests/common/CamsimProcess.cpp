/*
 * Starts the camera emulator with every port set to 0, reads its first stdout line as a JSON
 * object naming the ports it bound, and from then on uses stdin and stdout as a control channel
 * where each command line gets one JSON line back. start has to succeed before endpoint, control
 * or sentCommands give anything useful; until then the ports are 0. The emulator's stderr goes to
 * a file in this object's own temporary folder, which stderrText reads back for failure messages.
 * Every wait goes through scaledTimeout.
 */
#include "tests/common/CamsimProcess.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

QString logPath(const QTemporaryDir& dir)
{
    return dir.filePath(QStringLiteral("camsim.log"));
}

}  // namespace

CamsimProcess::CamsimProcess(const QStringList& extraArgs, QObject* parent)
    : QObject(parent), m_ExtraArgs(extraArgs)
{
}

CamsimProcess::~CamsimProcess()
{
    // Nothing to stop when the emulator never started or has already exited.
    if (m_Process.state() == QProcess::NotRunning)
        return;
    m_Process.terminate();
    if (!m_Process.waitForFinished(scaledTimeout(5000))) {
        qDebug() << "camsim did not stop on SIGTERM; killing it";
        m_Process.kill();
        m_Process.waitForFinished(scaledTimeout(5000));
    }
}

CameraEndpoint CamsimProcess::endpoint() const
{
    CameraEndpoint endpoint;
    endpoint.host = QStringLiteral("127.0.0.1");
    endpoint.commandPort = m_CommandPort;
    endpoint.uploadPort = m_UploadPort;
    endpoint.httpPort = m_HttpPort;
    endpoint.rtspPort = m_RtspPort;
    return endpoint;
}

int CamsimProcess::scaledTimeout(int timeoutMs)
{
    // 10000 becomes 30000 when CI is set, even to an empty value.
    return qEnvironmentVariableIsSet("CI") ? timeoutMs * 3 : timeoutMs;
}

bool CamsimProcess::start(int timeoutMs)
{
    m_Process.setProgram(QStringLiteral(CAMSIM_PATH));
    m_Process.setArguments(QStringList{QStringLiteral("--command-port"), QStringLiteral("0"),
                                       QStringLiteral("--upload-port"), QStringLiteral("0"),
                                       QStringLiteral("--http-port"), QStringLiteral("0"),
                                       QStringLiteral("--rtsp-port"), QStringLiteral("0")} +
                           m_ExtraArgs);
    // Only stderr goes to the file; stdout stays piped for the ready line and the control answers.
    m_Process.setStandardErrorFile(logPath(m_LogDir));
    m_Process.start();
    if (!m_Process.waitForStarted(scaledTimeout(timeoutMs))) {
        qDebug() << "camsim did not start:" << m_Process.errorString();
        return false;
    }
    // A late, missing or non-JSON line gives an empty object, so every port reads 0 and the check
    // below fails.
    const QJsonObject ready = QJsonDocument::fromJson(readLine(timeoutMs)).object();
    m_CommandPort = static_cast<quint16>(ready.value(QStringLiteral("command")).toInt());
    m_UploadPort = static_cast<quint16>(ready.value(QStringLiteral("upload")).toInt());
    m_HttpPort = static_cast<quint16>(ready.value(QStringLiteral("http")).toInt());
    m_RtspPort = static_cast<quint16>(ready.value(QStringLiteral("rtsp")).toInt());
    if (m_CommandPort == 0 || m_UploadPort == 0 || m_HttpPort == 0 || m_RtspPort == 0) {
        qDebug().noquote() << "camsim sent no ready line; its log:\n" << stderrText();
        return false;
    }
    return true;
}

QByteArray CamsimProcess::readLine(int timeoutMs)
{
    QDeadlineTimer deadline(scaledTimeout(timeoutMs));
    // Waits until a whole line is buffered; a partial line keeps it waiting. It returns empty once
    // the process has stopped or the deadline has passed.
    while (!m_Process.canReadLine()) {
        if (m_Process.state() != QProcess::Running || deadline.hasExpired())
            return QByteArray();
        // The wait is at least 1 ms, so it never receives 0 when the deadline is about to expire.
        m_Process.waitForReadyRead(static_cast<int>(qMax<qint64>(1, deadline.remainingTime())));
    }
    return m_Process.readLine().trimmed();
}

QJsonObject CamsimProcess::control(const QString& line, int timeoutMs)
{
    if (m_Process.state() != QProcess::Running)
        return QJsonObject();
    // The answer is taken as the next line read, so commands must be sent one at a time, each
    // waiting for its answer.
    m_Process.write(line.toLatin1() + '\n');
    m_Process.waitForBytesWritten(scaledTimeout(timeoutMs));
    const QByteArray answer = readLine(timeoutMs);
    if (answer.isEmpty())
        qDebug() << "camsim did not answer the control command" << line;
    return QJsonDocument::fromJson(answer).object();
}

QStringList CamsimProcess::sentCommands()
{
    QStringList commands;
    // Asks with the sent command and reads its "sent" array; with no answer the list is empty.
    const QJsonArray sent = control(QStringLiteral("sent")).value(QStringLiteral("sent")).toArray();
    for (const QJsonValue& command : sent)
        commands << command.toString();
    return commands;
}

QString CamsimProcess::stderrText() const
{
    QFile log(logPath(m_LogDir));
    if (!log.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(log.readAll());
}
