/*
 * Rate-limits trace lines per category and hooks that limit into Qt's message handling. Install
 * builds one Installed, which holds a TraceBudget, a clock and the previous handler, and then
 * routes every message through BudgetedHandler. Debug and info lines are judged under the mutex
 * and the rest pass straight on. Judge keeps a one-second window per category that counts admitted
 * and refused lines, and it reports the refused count when the window rolls over. FlushInstalled
 * reports counts that no later line has reported yet.
 */
#include "link/TraceBudget.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QString>

namespace {

constexpr qint64 WindowMs = 1000;

struct Installed
{
    Installed(int linesPerSecond, std::function<qint64()> givenClock)
        : budget(linesPerSecond), clock(std::move(givenClock))
    {
        if (!clock) {
            steady.start();
            // Captures this, which stays valid because Installed lives on the heap and is never
            // moved.
            clock = [this] { return steady.elapsed(); };
        }
    }

    TraceBudget budget;
    std::function<qint64()> clock;
    QtMessageHandler next = nullptr;
    QMutex mutex;
    QElapsedTimer steady;
};

Installed* g_Installed = nullptr;

void SayLeftOut(QtMessageHandler next, const QByteArray& category, qint64 count)
{
    const QMessageLogContext context(nullptr, 0, nullptr, category.constData());
    next(QtInfoMsg, context, QStringLiteral("%1 trace lines of %2 left out").arg(count).arg(QLatin1String(category)));
}

void BudgetedHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // The handler is installed only after g_Installed is set, so it is never null here.
    Installed& installed = *g_Installed;
    if (type != QtDebugMsg && type != QtInfoMsg) {
        installed.next(type, context, message);
        return;
    }
    // Messages without a category share one budget under "default".
    const QByteArray category(context.category ? context.category : "default");
    TraceBudget::Verdict verdict;
    {
        // The lock covers only the budget; both forwards happen outside it, and the count is said
        // before the admitted line.
        QMutexLocker lock(&installed.mutex);
        verdict = installed.budget.Judge(category, installed.clock());
    }
    if (verdict.leftOutBefore > 0)
        SayLeftOut(installed.next, category, verdict.leftOutBefore);
    if (verdict.admit)
        installed.next(type, context, message);
}

}  // namespace

TraceBudget::Verdict TraceBudget::Judge(const QByteArray& category, qint64 nowMs)
{
    Window& window = m_Windows[category];
    Verdict verdict;
    if (nowMs - window.startMs >= WindowMs || nowMs < window.startMs) {
        verdict.leftOutBefore = window.leftOut;
        window = Window{nowMs, 0, 0};
    }
    if (window.written < m_LinesPerSecond) {
        window.written += 1;
        verdict.admit = true;
    } else {
        window.leftOut += 1;
    }
    return verdict;
}

QHash<QByteArray, qint64> TraceBudget::TakeUnsaid()
{
    QHash<QByteArray, qint64> unsaid;
    for (auto it = m_Windows.begin(); it != m_Windows.end(); ++it) {
        if (it->leftOut > 0)
            unsaid.insert(it.key(), it->leftOut);
        // Zeroed, so the same count is not said again when the window rolls over.
        it->leftOut = 0;
    }
    return unsaid;
}

void TraceBudget::Install(int linesPerSecond, std::function<qint64()> clock)
{
    // A second call is ignored, along with its rate and clock.
    if (g_Installed)
        return;
    // Lives until the process ends: a line may be traced from any thread up
    // to the last moment.
    g_Installed = new Installed(linesPerSecond, std::move(clock));
    // Qt hands back its own default handler when none was installed.
    g_Installed->next = qInstallMessageHandler(&BudgetedHandler);
}

void TraceBudget::FlushInstalled()
{
    if (!g_Installed)
        return;
    QHash<QByteArray, qint64> unsaid;
    {
        QMutexLocker lock(&g_Installed->mutex);
        unsaid = g_Installed->budget.TakeUnsaid();
    }
    for (auto it = unsaid.cbegin(); it != unsaid.cend(); ++it)
        SayLeftOut(g_Installed->next, it.key(), it.value());
}
