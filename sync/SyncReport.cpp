/*
 * Turns the events of a sync run into text on two streams: plain lines and the closing summary go
 * to the output device, while problems and warnings go to the error device under the command's
 * name. On a terminal, FileStarted resets the per-file clocks and FileProgress redraws a single
 * line in place with carriage returns, at most every 200 ms. Any full line or problem first blanks
 * that progress line through ClearProgress, using the widest width drawn since the last clear.
 * Speed counts only the bytes that came after the first progress report, so a resumed file is not
 * credited with what was already on disk. DurationText, ProgressText and SummaryText only build
 * strings and keep no state.
 */
#include "sync/SyncReport.h"

#include <QDateTime>
#include <QIODevice>

#include <algorithm>

#include "files/CameraFile.h"
#include "sync/SyncPlan.h"

namespace {

// A terminal redrawn more often than this only flickers.
constexpr qint64 RedrawIntervalMs = 200;
// Beyond this a time left means nothing.
constexpr double LongestDurationSeconds = 100.0 * 3600;

QString BytesText(qint64 bytes)
{
    return FileSizeText(bytes);
}

// Fractional bytes a second are cut to whole bytes before formatting, so 1536.7 is shown as the
// size text of 1536 followed by "/s".
QString SpeedText(double bytesPerSecond)
{
    return BytesText(qint64(bytesPerSecond)) + QStringLiteral("/s");
}

}  // namespace

QString DurationText(double seconds)
{
    // Written as !(seconds >= 0) so that NaN, for which every comparison is false, also gives the
    // placeholder, as does the -1 that ProgressText passes when no speed is known.
    if (!(seconds >= 0) || seconds > LongestDurationSeconds)
        return QStringLiteral("--:--");
    // Rounds to the nearest whole second before splitting: 3723.4 gives 3723, which is 1 hour, 2
    // minutes and 3 seconds, shown as "1:02:03".
    const qint64 total = qint64(seconds + 0.5);
    const qint64 hours = total / 3600;
    const qint64 minutes = (total / 60) % 60;
    const qint64 rest = total % 60;
    const QLatin1Char zero('0');
    if (hours > 0)
        return QStringLiteral("%1:%2:%3").arg(hours).arg(minutes, 2, 10, zero).arg(rest, 2, 10, zero);
    // Under an hour the minutes are not padded: 7.6 seconds rounds to 8 and reads "0:08".
    return QStringLiteral("%1:%2").arg(minutes).arg(rest, 2, 10, zero);
}

QString ProgressText(const QString& name, qint64 received, qint64 total, double bytesPerSecond)
{
    // A total of zero or less counts as complete, so an empty file shows 100% instead of dividing
    // by zero; 512 of 2048 bytes gives 51200 / 2048 = 25.
    const qint64 percent = total > 0 ? received * 100 / total : 100;
    // Without a speed, -1 makes DurationText print "--:--".
    const double left = bytesPerSecond > 0 ? double(total - received) / bytesPerSecond : -1;
    return QStringLiteral("%1  %2%  %3  ETA %4").arg(name).arg(percent).arg(SpeedText(bytesPerSecond), DurationText(left));
}

QString SummaryText(const SyncSummary& summary)
{
    QString text;
    // A dry run words the same counters as intentions: fetched counts files to fetch, failed
    // counts unusable names, and removed counts files that would be removed.
    if (summary.dryRun) {
        text = QStringLiteral("sync (dry run): %1 to fetch, %2 skipped, %3 unusable, %4 to remove")
                   .arg(summary.fetched)
                   .arg(summary.skipped)
                   .arg(summary.failed)
                   .arg(summary.removed);
    } else {
        // "stopped" shows only after a stop, so that the line of every
        // other run reads as it always has.
        const QString stopped =
            summary.stopped > 0 ? QStringLiteral(", %1 stopped").arg(summary.stopped) : QString();
        // The %4 slot takes the stopped text with its own leading comma, so it sits directly after
        // "failed" with no separator in the pattern.
        text = QStringLiteral("sync: %1 new, %2 skipped, %3 failed%4, %5 removed, %6 in %7 s")
                   .arg(summary.fetched)
                   .arg(summary.skipped)
                   .arg(summary.failed)
                   .arg(stopped)
                   .arg(summary.removed)
                   .arg(BytesText(summary.bytes))
                   .arg(summary.seconds, 0, 'f', 2);
    }
    // Added in dry and real runs alike, and only when some files were left out for age.
    if (summary.tooOld > 0)
        text += QStringLiteral(", %1 older than keep-days not fetched").arg(summary.tooOld);
    return text;
}

// Both devices are held by reference, so they must outlive the report; terminal decides whether
// FileProgress draws anything at all.
SyncReport::SyncReport(QIODevice& out, QIODevice& err, bool terminal) : m_Out(out), m_Err(err), m_Terminal(terminal)
{
}

void SyncReport::Line(const QString& text)
{
    // Every full line first erases any progress line, so text never starts beside a
    // half-overwritten progress display.
    ClearProgress();
    m_Out.write(text.toLocal8Bit() + '\n');
}

void SyncReport::ClearProgress()
{
    // Zero means no progress line is on screen, which is always the case off a terminal, where
    // FileProgress never draws.
    if (m_ProgressWidth == 0)
        return;
    // A carriage return, then spaces as wide as the widest progress text drawn, then another
    // carriage return: the cursor ends at the start of a blank line.
    m_Out.write('\r' + QByteArray(m_ProgressWidth, ' ') + '\r');
    m_ProgressWidth = 0;
}

void SyncReport::Planned(const SyncPlan& plan, bool dryRun)
{
    // Unusable names are listed in every run; the would-fetch lines come only in a dry run.
    for (const QString& name : plan.unusable)
        Line(QStringLiteral("cannot fetch %1: its name or listed size is unusable").arg(name));
    if (!dryRun)
        return;
    for (const PlannedFile& file : plan.fetch)
        Line(QStringLiteral("would fetch %1 (%2)").arg(file.name, BytesText(file.size)));
}

void SyncReport::FileStarted(const QString& name)
{
    m_Name = name;
    // -1 marks that no progress report has come yet for this file.
    m_StartedAt = -1;
    // Off a terminal FileProgress returns early, so this start is what FileFetched measures from;
    // on a terminal the first progress report restarts the clock.
    m_FileClock.start();
    // Invalidated so that the first FileProgress of the file draws at once instead of waiting out
    // the redraw interval.
    m_RedrawClock.invalidate();
}

void SyncReport::FileProgress(qint64 received, qint64 total)
{
    if (!m_Terminal)
        return;
    if (m_StartedAt < 0) {
        // The first report counts from here: what came before was on disk.
        m_StartedAt = received;
        m_FileClock.start();
    }
    // Skips redraws closer than 200 ms to the previous one.
    if (m_RedrawClock.isValid() && m_RedrawClock.elapsed() < RedrawIntervalMs)
        return;
    m_RedrawClock.start();
    const double seconds = m_FileClock.elapsed() / 1000.0;
    // Only bytes since the first report count: a file first reported at 1,000,000 bytes that
    // reaches 3,000,000 after 2 s shows 1,000,000 bytes a second.
    const double speed = seconds > 0 ? (received - m_StartedAt) / seconds : 0;
    const QByteArray text = ProgressText(m_Name, received, total, speed).toLocal8Bit();
    const int width = int(text.size());
    // Pads with spaces when the new text is shorter than the widest drawn, so the tail of a longer
    // earlier text is overwritten; there is no newline, and the next draw starts over it with its
    // carriage return.
    m_Out.write('\r' + text + QByteArray(std::max(0, m_ProgressWidth - width), ' '));
    // Only grows between clears, so ClearProgress blanks everything any draw wrote.
    m_ProgressWidth = std::max(m_ProgressWidth, width);
}

void SyncReport::FileFetched(const QString& name, qint64 size, qint64 resumedFrom)
{
    // At least 1 ms, so the speed never divides by zero.
    const double seconds = std::max(m_FileClock.elapsed(), qint64(1)) / 1000.0;
    // The speed counts only the bytes fetched in this try: 10 MB with resumedFrom at 4 MB over 2 s
    // gives 3 MB a second.
    QString text = QStringLiteral("fetched %1 (%2 in %3 s, %4")
                       .arg(name, BytesText(size))
                       .arg(seconds, 0, 'f', 2)
                       .arg(SpeedText((size - resumedFrom) / seconds));
    // The resume offset is named only when the file did not start from byte zero.
    if (resumedFrom > 0)
        text += QStringLiteral(", resumed at byte %1").arg(resumedFrom);
    Line(text + QLatin1Char(')'));
}

void SyncReport::FileRetrying(const QString& name, int attempt, int attempts, const QString& reason)
{
    Line(QStringLiteral("retrying %1 (try %2 of %3): %4").arg(name).arg(attempt).arg(attempts).arg(reason));
}

void SyncReport::FileFailed(const QString& name, const QString& reason)
{
    Line(QStringLiteral("failed %1: %2").arg(name, reason));
}

void SyncReport::Reconnecting()
{
    Line(QStringLiteral("the command link dropped; connecting again"));
}

// A real removal names keepDays; a dry run only names each file.
void SyncReport::Removed(const QStringList& names, int keepDays, bool dryRun)
{
    for (const QString& name : names) {
        Line(dryRun ? QStringLiteral("would remove %1").arg(name)
                    : QStringLiteral("removed %1 (recorded more than %2 days ago)").arg(name).arg(keepDays));
    }
}

void SyncReport::NotRemoved(const QStringList& names)
{
    // Each name that could not be removed becomes its own error line through Problem.
    for (const QString& name : names)
        Problem(QStringLiteral("cannot remove %1").arg(name));
}

void SyncReport::Problem(const QString& message)
{
    // Blanks the output's progress line first, as Line does, before writing to the error stream.
    ClearProgress();
    m_Err.write(QStringLiteral("norva-dvr sync: %1\n").arg(message).toLocal8Bit());
}

void SyncReport::Warning(const QString& message)
{
    Problem(QStringLiteral("warning: ") + message);
}

void SyncReport::Summary(const SyncSummary& summary)
{
    // Stamped with the local date and time to the second, ahead of the summary text.
    Line(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss ")) + SummaryText(summary));
}
