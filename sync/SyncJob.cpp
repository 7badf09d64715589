/*
 * Runs one sync as a state machine over a camera session: the constructor wires session, card,
 * download and timer signals to handlers, and most handlers first check m_State, so a late signal
 * from an earlier step is ignored. Continue is the hub: it reconnects when the link is down, lists
 * the card once, then fetches the plan's files in order, with m_Index marking the current file and
 * m_Attempt its try. A failed try waits on m_PauseTimer and comes back through Continue, and
 * running out of tries counts a failure and moves on. Finish is the only place Finished is
 * emitted: it stops the timers, counts the files not reached, disconnects, and runs once.
 */
#include "sync/SyncJob.h"

#include <QLoggingCategory>
#include <QNetworkProxy>

#include <QSet>

#include "protocol/CameraUrls.h"
#include "protocol/Protocol.h"
#include "sync/RecordingClock.h"
#include "sync/SyncFolder.h"
#include "sync/SyncManifest.h"
#include "sync/SyncStatus.h"

Q_LOGGING_CATEGORY(lcSync, "norva.sync")

namespace {

QString DateText(const QDateTime& time)
{
    // Seconds are enough for the clock and recording dates in the warnings.
    return time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

}  // namespace

// m_Download is given m_Network, which is built before it because it is declared first in the
// class; this list does not set that order.
SyncJob::SyncJob(const SyncOptions& options, SyncManifest& manifest, SyncFolder& folder, const SyncTimings& timings,
                 QObject* parent)
    : QObject(parent),
      m_Options(options),
      m_Timings(timings),
      m_Manifest(manifest),
      m_Folder(folder),
      m_Session(options.endpoint, timings.session),
      m_Cards(m_Session),
      m_Download(m_Network)
{
    // The camera is on the local network; a proxy from the environment
    // would only stand in the way.
    m_Network.setProxy(QNetworkProxy::NoProxy);
    m_Download.SetStallTimeout(timings.stallTimeoutMs);
    // A try that averages below minRate over rateWindowMs is ended with its part kept; per the
    // option's help, 0 turns this off.
    m_Download.SetRateFloor(options.minRate, timings.rateWindowMs);
    // Each timer covers one wait and is started again for the next one.
    m_IdentifyTimer.setSingleShot(true);
    m_PauseTimer.setSingleShot(true);
    m_ClockTimer.setSingleShot(true);

    connect(&m_Session, &CameraSession::LinkConnected, this, &SyncJob::LinkConnected);
    // A camera asking for a login is taken as having identified itself; the run goes on without
    // logging in.
    connect(&m_Session, &CameraSession::LoginWanted, this, &SyncJob::Identified);
    connect(&m_Session, &CameraSession::LinkDisconnected, this, &SyncJob::LinkLost);
    // Connected in every state, so a reconnect between files that times out also ends the run.
    connect(&m_Session, &CameraSession::ConnectTimedOut, this, [this] {
        Finish(SYNC_NO_CAMERA, QStringLiteral("no camera answers at %1").arg(CameraAddress()));
    });
    connect(&m_Session, &CameraSession::DeviceRejected, this, [this] {
        Finish(SYNC_NO_CAMERA, QStringLiteral("the camera at %1 is not a supported model (product id %2)")
                                   .arg(CameraAddress(), m_Session.ProductId().left(32)));
    });
    connect(&m_IdentifyTimer, &QTimer::timeout, this, [this] {
        Finish(SYNC_NO_CAMERA, QStringLiteral("the camera at %1 did not identify itself within %2 s")
                                   .arg(CameraAddress())
                                   .arg(m_Timings.identifyTimeoutMs / 1000.0));
    });
    connect(&m_Session, &CameraSession::OperationTimedOut, this, [this] {
        // Outside the listing a timeout is ignored; a transfer has its own stall timeout.
        if (m_State == State::Listing)
            ListingFailed(QStringLiteral("the camera stopped answering the listing"));
    });
    connect(&m_Cards, &CardOperations::SdError, this, [this] {
        // A card error ends the run as a partial sync, not as a missing camera.
        Finish(SYNC_SOME_FAILED, QStringLiteral("the camera reports an SD card error"));
    });
    connect(&m_Cards, &CardOperations::ListingFinished, this, &SyncJob::ListingFinished);
    connect(&m_Download, &ResumableDownload::Progress, this, &SyncJob::FileProgress);
    connect(&m_Download, &ResumableDownload::Finished, this, &SyncJob::TransferFinished);
    // After a pause the run resumes where it stands: it lists again if the listing failed, and
    // otherwise tries m_Index again.
    connect(&m_PauseTimer, &QTimer::timeout, this, &SyncJob::Continue);
    connect(&m_Session, &CameraSession::CameraClockReported, this, &SyncJob::ClockReported);
    connect(&m_ClockTimer, &QTimer::timeout, this,
            [this] { ClockUnknown(QStringLiteral("the camera did not report its clock")); });
}

void SyncJob::Start()
{
    Connect();
}

void SyncJob::Stop()
{
    if (m_State == State::Done)
        return;
    const bool fetching = m_State == State::Fetching;
    // Not Fetching any more, so the cancellation is not taken for a failure
    // to try again.
    m_State = State::Pausing;
    if (fetching) {
        m_Download.Abort();
        // TransferFinished skips this try, so its bytes are added here.
        m_Tally.bytes += m_Download.BytesFetched();
    }
    // m_Index has not moved on, so Finish counts the current file and all later ones as stopped.
    Finish(SYNC_INTERRUPTED, QStringLiteral("stopped by a signal; the file being fetched is kept as its part"));
}

QString SyncJob::CameraAddress() const
{
    return QStringLiteral("%1:%2").arg(m_Options.endpoint.host).arg(m_Options.endpoint.commandPort);
}

void SyncJob::Connect()
{
    m_State = State::Connecting;
    m_Session.Connect();
}

void SyncJob::LinkConnected()
{
    if (m_State != State::Connecting)
        return;
    m_State = State::Identifying;
    m_IdentifyTimer.start(m_Timings.identifyTimeoutMs);
}

void SyncJob::Identified()
{
    if (m_State != State::Identifying)
        return;
    m_IdentifyTimer.stop();
    // The clock is asked for once per run; after a reconnect between files, Identified goes
    // straight to Continue.
    if (m_Options.keepDays > 0 && !m_ClockAsked) {
        ReadClock();
        return;
    }
    Continue();
}

// keep-days judges age by the recording times, which the camera's clock
// wrote: a computer's clock would call a camera that fell back to 2000
// years behind, and never expire what a camera ahead of time recorded.
void SyncJob::ReadClock()
{
    m_ClockAsked = true;
    m_State = State::ReadingClock;
    m_ClockTimer.start(m_Timings.clockTimeoutMs);
    m_Session.SendCommand(QLatin1String(Protocol::GetCurrentDateTime));
}

void SyncJob::ClockReported(int year, int month, int day, int hour, int minute, int second)
{
    // A report after the timeout, when the run has moved past ReadingClock, is ignored.
    if (m_State != State::ReadingClock)
        return;
    const QDateTime clock(QDate(year, month, day), QTime(hour, minute, second));
    // Parts that form no date, such as month 13, give an invalid QDateTime.
    if (!clock.isValid()) {
        ClockUnknown(QStringLiteral("the camera reported a clock that does not read as a date"));
        return;
    }
    m_ClockTimer.stop();
    m_CameraClock = clock;
    // Started here so Now can advance the camera's reading by the time that has passed since.
    m_SinceCameraClock.start();
    const QDateTime computer = QDateTime::currentDateTime();
    // Ages counted on such a clock are off by as much as the clock: no copy
    // is removed on it, and nothing is left on the card for being "old".
    if (!IsPlausibleCameraClock(clock, computer)) {
        // m_ClockWrong turns KeepDaysInForce off for the rest of the run.
        m_ClockWrong = true;
        Q_EMIT Warning(QStringLiteral("the camera's clock reads %1, this computer's %2: keep-days removes nothing "
                                      "and leaves nothing unfetched until the camera's clock is set (the window's "
                                      "Camera Setup has \"Use this computer's time\")")
                           .arg(DateText(clock), DateText(computer)));
    }
    Continue();
}

void SyncJob::ClockUnknown(const QString& why)
{
    // m_CameraClock stays invalid, so Now uses this computer's clock and keep-days stays in force.
    m_ClockTimer.stop();
    Q_EMIT Warning(why + QStringLiteral("; keep-days counts by this computer's clock"));
    Continue();
}

bool SyncJob::KeepDaysInForce() const
{
    return m_Options.keepDays > 0 && !m_ClockWrong;
}

QDateTime SyncJob::Now() const
{
    if (!m_CameraClock.isValid())
        return QDateTime::currentDateTime();
    // A camera reading of 10:00:00 with 90 s elapsed gives 10:01:30.
    return m_CameraClock.addMSecs(m_SinceCameraClock.elapsed());
}

// Recordings dated where no recording can be say the clock was wrong when
// they were made; keep-days cannot judge their age.
void SyncJob::WarnAboutRecordingDates()
{
    // Anything later than the camera's current time plus ClockToleranceSecs counts as dated in the
    // future.
    const QDateTime latestPossible = Now().addSecs(ClockToleranceSecs);
    int future = 0;
    int ancient = 0;
    for (const CameraFile& file : m_Cards.Files()) {
        const QDateTime& recorded = file.recorded;
        if (!recorded.isValid())
            continue;
        // The future check comes first, so each recording is counted at most once.
        if (recorded > latestPossible)
            future += 1;
        else if (!IsPlausibleRecordingTime(recorded))
            ancient += 1;
    }
    if (future > 0)
        Q_EMIT Warning(QStringLiteral("%1 recording(s) dated more than a day after the camera's clock (%2): "
                                      "keep-days will not remove them until that date")
                           .arg(future)
                           .arg(DateText(Now())));
    if (ancient > 0)
        Q_EMIT Warning(QStringLiteral("%1 recording(s) dated before %2: the camera's clock was not set when they "
                                      "were made; keep-days keeps them")
                           .arg(ancient)
                           .arg(EarliestPlausibleYear));
}

// A recording protected on the camera after sync copied it: its copy is
// kept from now on, as if it had been protected when fetched.
void SyncJob::KeepProtectedCopies()
{
    QSet<QString> protectedNames;
    for (const CameraFile& file : m_Cards.Files()) {
        if (file.type == CameraFileType::Lock)
            protectedNames.insert(file.name);
    }
    // MarkProtected writes only when a mark is added; a failed write is only a warning and the run
    // goes on.
    if (!m_Manifest.MarkProtected(protectedNames))
        Q_EMIT Warning(QStringLiteral("cannot write the manifest: %1").arg(m_Manifest.Error()));
}

void SyncJob::LinkLost()
{
    switch (m_State) {
    case State::Identifying:
        Finish(SYNC_NO_CAMERA,
               QStringLiteral("the camera at %1 closed the link before identifying itself").arg(CameraAddress()));
        break;
    case State::Listing:
        ListingFailed(QStringLiteral("the link dropped during the listing"));
        break;
    case State::Done:
        break;
    default:
        // A transfer goes on over HTTP; the link is connected again before
        // the next one.
        qCDebug(lcSync) << "Command link lost";
        break;
    }
}

// Picks the run up where it stands, connecting first when the link is down.
void SyncJob::Continue()
{
    if (!m_Session.IsConnected()) {
        Q_EMIT Reconnecting();
        Connect();
        return;
    }
    if (!m_Listed) {
        StartListing();
        return;
    }
    FetchCurrent();
}

void SyncJob::StartListing()
{
    m_State = State::Listing;
    // Every listing try counts, against the same attemptsPerFile limit that files use.
    m_ListingAttempts += 1;
    // False means the request was not sent; otherwise the result comes through ListingFinished or
    // SdError.
    if (!m_Cards.CheckSdStatus(CardOperations::Action::FileList))
        ListingFailed(QStringLiteral("the link is down"));
}

void SyncJob::ListingFinished(bool complete, bool stoppedAtLimit)
{
    // A listing that neither completed nor stopped at its limit is left to the operation timeout
    // or a dropped link, which call ListingFailed.
    if (m_State != State::Listing || (!complete && !stoppedAtLimit))
        return;
    m_Listed = true;
    m_ListingCut = stoppedAtLimit;
    // With keep-days 30 this is the camera's now minus 30 days; a null QDateTime tells PlanSync
    // there is no age limit.
    const QDateTime oldestKept = KeepDaysInForce() ? Now().addDays(-m_Options.keepDays) : QDateTime();
    m_Plan = PlanSync(m_Cards.Files(), m_Options.folder, m_Options.selection, oldestKept);
    if (KeepDaysInForce())
        WarnAboutRecordingDates();
    // A dry run writes nothing, the manifest's protected marks included.
    if (!m_Options.dryRun)
        KeepProtectedCopies();
    Q_EMIT PlanReady();
    if (m_Options.dryRun) {
        // A dry run ends after planning; a listing cut at its limit still makes it a partial
        // result.
        Finish(m_ListingCut ? SYNC_SOME_FAILED : SYNC_ALL_SYNCED, QString());
        return;
    }
    FetchCurrent();
}

void SyncJob::ListingFailed(const QString& why)
{
    // With attemptsPerFile 3, the third failed listing ends the run, and the first two each pause
    // before trying again.
    if (m_ListingAttempts >= m_Timings.attemptsPerFile) {
        Finish(SYNC_NO_CAMERA, QStringLiteral("the camera at %1 could not list its card: %2").arg(CameraAddress(), why));
        return;
    }
    qCDebug(lcSync) << "Listing again:" << why;
    Pause();
}

void SyncJob::FetchCurrent()
{
    if (m_Index >= m_Plan.fetch.size()) {
        // The run counts as complete only if no file failed, none was unusable and the listing was
        // not cut short.
        const bool incomplete = m_Tally.failed > 0 || !m_Plan.unusable.isEmpty() || m_ListingCut;
        Finish(incomplete ? SYNC_SOME_FAILED : SYNC_ALL_SYNCED, QString());
        return;
    }
    // A folder that did not exist is made only now that a file is due.
    const int claimed = m_Folder.Claim();
    if (claimed != SYNC_ALL_SYNCED) {
        Finish(claimed, m_Folder.Error());
        return;
    }
    m_State = State::Fetching;
    const PlannedFile& file = m_Plan.fetch.at(m_Index);
    // Only the first try announces the file; later tries were announced by FileRetrying.
    if (m_Attempt == 1)
        Q_EMIT FileStarted(file.name);
    m_Download.Start(CameraFileUrl(m_Options.endpoint, file.name), m_Options.folder, file.name, file.size,
                     file.recorded);
}

void SyncJob::TransferFinished(DownloadOutcome outcome, const QString& error)
{
    const bool ok = outcome == DownloadOutcome::Saved;
    if (m_State != State::Fetching)
        return;
    const PlannedFile& file = m_Plan.fetch.at(m_Index);
    // Bytes are added for every try, whether or not it saved the file.
    m_Tally.bytes += m_Download.BytesFetched();
    if (ok) {
        if (m_Manifest.Add(file.name, file.protectedCopy)) {
            m_Tally.fetched += 1;
            Q_EMIT FileFetched(file.name, file.size, m_Download.ResumedFrom());
        } else {
            // The file is there, but keep-days would never know it as ours.
            m_Tally.failed += 1;
            Q_EMIT FileFailed(file.name, QStringLiteral("fetched, but the manifest cannot be written: %1")
                                             .arg(m_Manifest.Error()));
        }
        NextFile();
        return;
    }
    // m_Attempt counts from 1; with attemptsPerFile 3, tries 1 to 3 run before the file counts as
    // failed.
    if (m_Attempt < m_Timings.attemptsPerFile) {
        m_Attempt += 1;
        Q_EMIT FileRetrying(file.name, m_Attempt, m_Timings.attemptsPerFile, error);
        // After the pause, Continue reconnects if needed and fetches the same m_Index again.
        Pause();
        return;
    }
    m_Tally.failed += 1;
    Q_EMIT FileFailed(file.name, error);
    NextFile();
}

void SyncJob::NextFile()
{
    m_Index += 1;
    // The next file starts at try 1, so FetchCurrent emits FileStarted for it.
    m_Attempt = 1;
    Continue();
}

void SyncJob::Pause()
{
    // While the timer runs, the state is neither Fetching nor Listing, so stray finish signals are
    // ignored.
    m_State = State::Pausing;
    m_PauseTimer.start(m_Timings.retryPauseMs);
}

void SyncJob::Finish(int status, const QString& message)
{
    if (m_State == State::Done)
        return;
    m_State = State::Done;
    m_IdentifyTimer.stop();
    m_PauseTimer.stop();
    m_ClockTimer.stop();
    // Files the run never came to were not synced either; after a stop
    // they, and the one being fetched, wait for the next run.
    if (m_Listed && !m_Options.dryRun)
        (status == SYNC_INTERRUPTED ? m_Tally.stopped : m_Tally.failed) += m_Plan.fetch.size() - m_Index;
    // Any LinkLost this causes is ignored because the state is already Done.
    m_Session.Disconnect();
    Q_EMIT Finished(status, message);
}
