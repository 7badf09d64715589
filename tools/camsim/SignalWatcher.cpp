/*
 * Bridges SIGTERM and SIGINT into the Qt event loop. install creates a socket pair, watches one
 * end with a QSocketNotifier, then sets the handler, which writes the signal number into the other
 * end. drain reads that byte back and emits stopRequested.
 */
#include "tools/camsim/SignalWatcher.h"

#include <QSocketNotifier>

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

int SignalWatcher::s_Pipe[2] = {-1, -1};

SignalWatcher::SignalWatcher(QObject* parent) : QObject(parent)
{
}

bool SignalWatcher::install()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, s_Pipe) != 0)
        return false;
    m_Notifier = new QSocketNotifier(s_Pipe[1], QSocketNotifier::Read, this);
    connect(m_Notifier, &QSocketNotifier::activated, this, &SignalWatcher::drain);

    struct sigaction action = {};
    action.sa_handler = &SignalWatcher::handle;
    sigemptyset(&action.sa_mask);
    // SA_RESTART resumes system calls the signal interrupts instead of failing them with EINTR.
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGTERM, &action, nullptr) == 0 && ::sigaction(SIGINT, &action, nullptr) == 0;
}

void SignalWatcher::handle(int signalNumber)
{
    const char byte = static_cast<char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(s_Pipe[0], &byte, 1);
}

void SignalWatcher::drain()
{
    char byte = 0;
    [[maybe_unused]] const ssize_t read = ::read(s_Pipe[1], &byte, 1);
    Q_EMIT stopRequested();
}
