#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QObject>

class QSocketNotifier;

// The test's line to the emulator: one command per line on stdin, one JSON
// line per answer on stdout. The end of stdin only ends the channel, never
// the emulator, so scripts may start it with stdin from /dev/null.
class ControlChannel : public QObject
{
    Q_OBJECT
public:
    explicit ControlChannel(QObject* parent = nullptr);

    // Call first thing: when the emulator was started with stdin closed,
    // /dev/null takes its place, so no socket can become descriptor 0.
    static void reserveStdin();
    void start();
    static void writeLine(const QByteArray& line);
    static void answer(const QJsonObject& reply);

Q_SIGNALS:
    void lineReceived(const QString& line);

private:
    void readInput();
    void emitLines();

    QSocketNotifier* m_Notifier = nullptr;
    QByteArray m_Pending;
};
