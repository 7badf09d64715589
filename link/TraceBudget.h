#pragma once

#include <QByteArray>
#include <QHash>
#include <QtGlobal>

#include <functional>

// Bounds how many debug and info lines each logging category writes per
// second. A camera can push hundreds of thousands of short messages a
// second, each worth a trace line: unbounded, they fill a disk and bury the
// lines that tell what went wrong. Warnings always pass. What was left out
// is counted, and said before the category's next line.
class TraceBudget
{
public:
    static constexpr int DefaultLinesPerSecond = 200;

    explicit TraceBudget(int linesPerSecond = DefaultLinesPerSecond) : m_LinesPerSecond(linesPerSecond) {}

    struct Verdict
    {
        bool admit = false;
        // Lines of the category left out before this one, to be said first.
        qint64 leftOutBefore = 0;
    };
    // A line of category at nowMs (any steadily rising clock).
    Verdict Judge(const QByteArray& category, qint64 nowMs);
    // Lines left out that nothing has said yet, per category; forgotten.
    QHash<QByteArray, qint64> TakeUnsaid();

    // Puts a budget in front of the message handler in place: from then on
    // every debug and info line of the program passes through it. The clock
    // is the steady clock unless a test gives its own. Once per process.
    static void Install(int linesPerSecond = DefaultLinesPerSecond, std::function<qint64()> clock = {});
    // Says what was left out and not yet said (at exit).
    static void FlushInstalled();

private:
    struct Window
    {
        qint64 startMs = 0;
        int written = 0;
        qint64 leftOut = 0;
    };

    int m_LinesPerSecond;
    QHash<QByteArray, Window> m_Windows;
};
