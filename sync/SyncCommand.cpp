#include "sync/SyncCommand.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLoggingCategory>

#include <memory>

#include <unistd.h>

#include "sync/ExpiredDownloads.h"
#include "sync/SyncFolder.h"
#include "sync/SyncJob.h"
#include "sync/SyncManifest.h"
#include "sync/SyncReport.h"
#include "sync/SyncStatus.h"
#include "sync/StopSignals.h"

namespace {

// After a run that synced everything, by a camera clock that can judge
// ages: the downloads older than keep-days go, by the clock that dated
// them. Returns how many went (or would go).
int SweepExpired(const SyncOptions& options, const QDateTime& now, SyncManifest& manifest, SyncReport& report)
{
    const QDateTime oldestKept = now.addDays(-options.keepDays);
    const QStringList expired =
        FindExpiredDownloads(options.folder, manifest.Names() - manifest.ProtectedNames(), oldestKept);
    if (options.dryRun) {
        report.Removed(expired, options.keepDays, true);
        return expired.size();
    }
    const QStringList removed = RemoveDownloads(options.folder, expired);
    report.Removed(removed, options.keepDays, false);
    if (removed.size() < expired.size()) {
        QStringList kept = expired;
        for (const QString& name : removed)
            kept.removeOne(name);
        report.NotRemoved(kept);
    }
    // A manifest that still names them is pruned by the next run anyway.
    if (!removed.isEmpty() && !manifest.Remove(removed))
        report.Problem(QStringLiteral("cannot write the manifest: %1").arg(manifest.Error()));
    return removed.size();
}

}  // namespace

int ExecuteSync(const SyncOptions& options, const SyncTimings& timings, QIODevice& out, QIODevice& err,
                bool terminal, bool stopOnSignals)
{
    QElapsedTimer clock;
    clock.start();
    SyncReport report(out, err, terminal);
    // A dry run changes nothing, so it neither creates the folder nor locks it.
    SyncFolder folder(options.folder);
    const int prepared = options.dryRun ? int(SYNC_ALL_SYNCED) : folder.Prepare();
    if (prepared != SYNC_ALL_SYNCED) {
        report.Problem(folder.Error());
        return prepared;
    }

    SyncManifest manifest(options.folder);
    manifest.Load();
    SyncJob job(options, manifest, folder, timings);
    QObject::connect(&job, &SyncJob::PlanReady, &job, [&] { report.Planned(job.Plan(), options.dryRun); });
    QObject::connect(&job, &SyncJob::FileStarted, &job, [&](const QString& name) { report.FileStarted(name); });
    QObject::connect(&job, &SyncJob::FileProgress, &job,
                     [&](qint64 received, qint64 total) { report.FileProgress(received, total); });
    QObject::connect(&job, &SyncJob::FileFetched, &job, [&](const QString& name, qint64 size, qint64 resumedFrom) {
        report.FileFetched(name, size, resumedFrom);
    });
    QObject::connect(&job, &SyncJob::FileRetrying, &job,
                     [&](const QString& name, int attempt, int attempts, const QString& reason) {
                         report.FileRetrying(name, attempt, attempts, reason);
                     });
    QObject::connect(&job, &SyncJob::FileFailed, &job,
                     [&](const QString& name, const QString& reason) { report.FileFailed(name, reason); });
    QObject::connect(&job, &SyncJob::Reconnecting, &job, [&] { report.Reconnecting(); });
    QObject::connect(&job, &SyncJob::Warning, &job, [&](const QString& message) { report.Warning(message); });

    int status = SYNC_NO_CAMERA;
    bool finished = false;
    QEventLoop loop;
    QObject::connect(&job, &SyncJob::Finished, &loop, [&](int jobStatus, const QString& message) {
        status = jobStatus;
        finished = true;
        if (!message.isEmpty())
            report.Problem(message);
        loop.quit();
    });
    std::unique_ptr<StopSignals> stopSignals;
    if (stopOnSignals) {
        stopSignals = std::make_unique<StopSignals>();
        QObject::connect(stopSignals.get(), &StopSignals::StopRequested, &job, &SyncJob::Stop);
    }
    job.Start();
    if (!finished)
        loop.exec();
    // The folder could not be had when the first file was due: the run
    // ends as one that finds it so at its start would, without a summary.
    if (status == SYNC_BAD_USAGE || status == SYNC_FOLDER_BUSY)
        return status;

    SyncSummary summary;
    summary.dryRun = options.dryRun;
    summary.fetched = options.dryRun ? job.Plan().fetch.size() : job.Tally().fetched;
    summary.skipped = job.Plan().present;
    summary.tooOld = job.Plan().tooOld;
    summary.failed = job.Tally().failed + job.Plan().unusable.size();
    summary.stopped = job.Tally().stopped;
    summary.bytes = job.Tally().bytes;
    if (status == SYNC_ALL_SYNCED && job.KeepDaysInForce())
        summary.removed = SweepExpired(options, job.Now(), manifest, report);
    summary.seconds = clock.elapsed() / 1000.0;
    report.Summary(summary);
    return status;
}

int RunSync(const QStringList& arguments)
{
    QFile out;
    QFile err;
    out.open(STDOUT_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered);
    err.open(STDERR_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered);
    const SyncCommandLine command = ParseSyncOptions(arguments);
    if (command.exitNow) {
        (command.exitCode == SYNC_ALL_SYNCED ? out : err).write(command.output.toLocal8Bit());
        return command.exitCode;
    }
    // The link's traces are for whoever debugs it, not for a cron log; asked
    // for, they show even where the system's logging rules hide debug output.
    const QString debug = command.options.verbose ? QStringLiteral("true") : QStringLiteral("false");
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=%1\nnorva.*.debug=%1").arg(debug));
    return ExecuteSync(command.options, SyncTimings(), out, err, ::isatty(STDOUT_FILENO) == 1, true);
}
