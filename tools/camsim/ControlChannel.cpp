/*
 * Reads test commands from stdin without blocking the event loop: a notifier on descriptor 0 calls
 * readInput, which appends raw bytes to m_Pending, and emitLines emits each complete line. Answers
 * go out as compact JSON lines on stdout, flushed at once.
 */
#include "tools/camsim/ControlChannel.h"

#include <QJsonDocument>
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

ControlChannel::ControlChannel(QObject* parent) : QObject(parent)
{
}

void ControlChannel::reserveStdin()
{
    // F_GETFD fails only when descriptor 0 is closed; open then returns the lowest free
    // descriptor, which is 0.
    if (::fcntl(STDIN_FILENO, F_GETFD) < 0)
        ::open("/dev/null", O_RDONLY);
}

void ControlChannel::start()
{
    m_Notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(m_Notifier, &QSocketNotifier::activated, this, &ControlChannel::readInput);
}

void ControlChannel::writeLine(const QByteArray& line)
{
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void ControlChannel::answer(const QJsonObject& reply)
{
    writeLine(QJsonDocument(reply).toJson(QJsonDocument::Compact));
}

void ControlChannel::readInput()
{
    char buffer[65536];
    const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (count > 0) {
        m_Pending.append(buffer, static_cast<int>(count));
        emitLines();
        return;
    }
    // EAGAIN and EINTR are transient, so the notifier stays enabled.
    if (count < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    // End of input or a hard error disables the notifier, which would otherwise keep firing; a
    // last line without a newline is still emitted.
    m_Notifier->setEnabled(false);
    if (!m_Pending.isEmpty()) {
        m_Pending.append('\n');
        emitLines();
    }
}

void ControlChannel::emitLines()
{
    int end = m_Pending.indexOf('\n');
    while (end >= 0) {
        QByteArray line = m_Pending.left(end);
        m_Pending.remove(0, end + 1);
        // Strips the carriage return of CRLF input; blank lines are skipped.
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.isEmpty())
            Q_EMIT lineReceived(QString::fromLatin1(line));
        end = m_Pending.indexOf('\n');
    }
}
