#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM and SIGINT into a Qt signal. The handler only writes one
// byte into a socket pair; the event loop reads it, so nothing unsafe runs
// inside the handler.
class SignalWatcher : public QObject
{
    Q_OBJECT
public:
    explicit SignalWatcher(QObject* parent = nullptr);

    bool install();

Q_SIGNALS:
    void stopRequested();

private:
    static void handle(int signalNumber);
    void drain();

    static int s_Pipe[2];
    QSocketNotifier* m_Notifier = nullptr;
};
