#include "sync/StopSignals.h"

#include <QMetaObject>

#ifdef _WIN32
#include <windows.h>
#else
#include <QSocketNotifier>

#include <csignal>
#include <iterator>
#include <fcntl.h>
#include <unistd.h>
#endif

#ifdef _WIN32

namespace {

StopSignals* g_Instance = nullptr;

// Runs on a thread of its own that the system starts.
BOOL WINAPI ConsoleEvent(DWORD)
{
    if (g_Instance != nullptr)
        QMetaObject::invokeMethod(g_Instance, &StopSignals::StopRequested, Qt::QueuedConnection);
    return TRUE;
}

}  // namespace

struct StopSignals::Handlers
{
};

StopSignals::StopSignals(QObject* parent) : QObject(parent), m_Handlers(std::make_unique<Handlers>())
{
    g_Instance = this;
    ::SetConsoleCtrlHandler(ConsoleEvent, TRUE);
}

StopSignals::~StopSignals()
{
    ::SetConsoleCtrlHandler(ConsoleEvent, FALSE);
    g_Instance = nullptr;
}

#else

namespace {

int g_WriteEnd = -1;

// Only what is safe in a signal handler: one write to a pipe, read by the
// event loop on the other end.
extern "C" void SignalArrived(int)
{
    const char byte = 1;
    if (g_WriteEnd >= 0) {
        [[maybe_unused]] const ssize_t written = ::write(g_WriteEnd, &byte, 1);
    }
}

}  // namespace

struct StopSignals::Handlers
{
    int pipe[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier;
    // SIGHUP: the terminal the run was started from closed. Left to its
    // default it ended the run at once, without its summary and with the
    // lock left behind.
    static constexpr int Signals[] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction previous[std::size(Signals)] = {};
};

StopSignals::StopSignals(QObject* parent) : QObject(parent), m_Handlers(std::make_unique<Handlers>())
{
    if (::pipe(m_Handlers->pipe) != 0)
        return;
    for (int end : m_Handlers->pipe)
        ::fcntl(end, F_SETFD, FD_CLOEXEC);
    ::fcntl(m_Handlers->pipe[1], F_SETFL, O_NONBLOCK);
    g_WriteEnd = m_Handlers->pipe[1];
    m_Handlers->notifier = std::make_unique<QSocketNotifier>(m_Handlers->pipe[0], QSocketNotifier::Read);
    connect(m_Handlers->notifier.get(), &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        if (::read(m_Handlers->pipe[0], &byte, 1) == 1)
            Q_EMIT StopRequested();
    });
    struct sigaction action = {};
    action.sa_handler = SignalArrived;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(Handlers::Signals); ++i)
        ::sigaction(Handlers::Signals[i], &action, &m_Handlers->previous[i]);
}

StopSignals::~StopSignals()
{
    if (m_Handlers->pipe[0] >= 0) {
        for (std::size_t i = 0; i < std::size(Handlers::Signals); ++i)
            ::sigaction(Handlers::Signals[i], &m_Handlers->previous[i], nullptr);
        g_WriteEnd = -1;
        m_Handlers->notifier.reset();
        ::close(m_Handlers->pipe[0]);
        ::close(m_Handlers->pipe[1]);
    }
}

#endif
