#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

class QIODevice;
struct SyncPlan;

// The numbers of the closing line.
struct SyncSummary
{
    int fetched = 0;
    int skipped = 0;
    int tooOld = 0;
    int failed = 0;
    int stopped = 0;  // left for the next run by a stop (a signal)
    int removed = 0;
    qint64 bytes = 0;
    double seconds = 0;
    bool dryRun = false;
};

// "0:07", "1:02:03".
QString DurationText(double seconds);
// One refresh of the terminal's progress line.
QString ProgressText(const QString& name, qint64 received, qint64 total, double bytesPerSecond);
QString SummaryText(const SyncSummary& summary);

// What a run tells its owner. On a terminal the file being fetched shows a
// progress line with speed and time left, redrawn in place; otherwise (a
// log, cron) each file gets one plain line when it is done. Problems that
// end the run go to the error stream. Nothing here ever sees a password.
class SyncReport
{
public:
    SyncReport(QIODevice& out, QIODevice& err, bool terminal);

    void Planned(const SyncPlan& plan, bool dryRun);
    void FileStarted(const QString& name);
    void FileProgress(qint64 received, qint64 total);
    void FileFetched(const QString& name, qint64 size, qint64 resumedFrom);
    void FileRetrying(const QString& name, int attempt, int attempts, const QString& reason);
    void FileFailed(const QString& name, const QString& reason);
    void Reconnecting();
    void Removed(const QStringList& names, int keepDays, bool dryRun);
    void NotRemoved(const QStringList& names);
    void Problem(const QString& message);
    void Warning(const QString& message);
    void Summary(const SyncSummary& summary);

private:
    void Line(const QString& text);
    void ClearProgress();

    QIODevice& m_Out;
    QIODevice& m_Err;
    bool m_Terminal;
    QString m_Name;
    qint64 m_StartedAt = 0;  // bytes the file already had when it started
    QElapsedTimer m_FileClock;
    QElapsedTimer m_RedrawClock;
    int m_ProgressWidth = 0;
};
