#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QTimer>

#include "files/CardOperations.h"
#include "files/ResumableDownload.h"
#include "link/CameraSession.h"
#include "sync/SyncOptions.h"
#include "sync/SyncPlan.h"
#include "sync/SyncTimings.h"

class SyncFolder;
class SyncManifest;

// What a run has done so far.
struct SyncTally
{
    int fetched = 0;
    int failed = 0;
    // Left unfetched by a stop: the file being fetched (its part kept) and
    // those the run had not come to.
    int stopped = 0;
    qint64 bytes = 0;  // over the network, resumed parts not counted
};

// One sync run as a state machine on the camera session: connect, wait for
// the camera to identify itself (no login: the run only reads), check the
// card and list it, fetch the planned files one at a time, disconnect. A
// file is tried a few times; a dropped command link is connected again
// before the next try. The folder is claimed (made and locked) before the
// first file. Finished ends every run, with its exit status.
class SyncJob : public QObject
{
    Q_OBJECT
public:
    SyncJob(const SyncOptions& options, SyncManifest& manifest, SyncFolder& folder,
            const SyncTimings& timings = SyncTimings(), QObject* parent = nullptr);

    void Start();
    // Ends the run at once with SYNC_INTERRUPTED; the file being fetched
    // keeps its part for the next run. It and the files not yet come to
    // count as stopped, not failed.
    void Stop();
    const SyncPlan& Plan() const { return m_Plan; }
    const SyncTally& Tally() const { return m_Tally; }
    // keep-days was asked for and the camera's clock can judge ages: a
    // clock more than a day off this computer's, or before 2010, cannot.
    bool KeepDaysInForce() const;
    // Now by the camera's clock, which dated its recordings; by this
    // computer's when the camera did not tell (or keep-days is off).
    QDateTime Now() const;

Q_SIGNALS:
    // The listing is complete and Plan() says what the run will fetch.
    void PlanReady();
    void FileStarted(const QString& name);
    void FileProgress(qint64 received, qint64 total);
    void FileFetched(const QString& name, qint64 size, qint64 resumedFrom);
    // attempt: the try about to begin, of attempts.
    void FileRetrying(const QString& name, int attempt, int attempts, const QString& reason);
    void FileFailed(const QString& name, const QString& reason);
    void Reconnecting();
    // Something the owner should know that does not end the run.
    void Warning(const QString& message);
    // status: a Tag_SyncStatus; message says why a run ended early.
    void Finished(int status, const QString& message);

private:
    enum class State { Idle, Connecting, Identifying, ReadingClock, Listing, Fetching, Pausing, Done };

    void Connect();
    void LinkConnected();
    void Identified();
    void LinkLost();
    void Continue();
    void ReadClock();
    void ClockReported(int year, int month, int day, int hour, int minute, int second);
    void ClockUnknown(const QString& why);
    void WarnAboutRecordingDates();
    void KeepProtectedCopies();
    void StartListing();
    void ListingFinished(bool complete, bool stoppedAtLimit);
    void ListingFailed(const QString& why);
    void FetchCurrent();
    void TransferFinished(DownloadOutcome outcome, const QString& error);
    void NextFile();
    void Pause();
    void Finish(int status, const QString& message);
    QString CameraAddress() const;

    SyncOptions m_Options;
    SyncTimings m_Timings;
    SyncManifest& m_Manifest;
    SyncFolder& m_Folder;
    CameraSession m_Session;
    CardOperations m_Cards;
    // Declared before the download, which holds its replies, so that it
    // outlives it.
    QNetworkAccessManager m_Network;
    ResumableDownload m_Download;
    QTimer m_IdentifyTimer;
    QTimer m_PauseTimer;
    QTimer m_ClockTimer;

    State m_State = State::Idle;
    SyncPlan m_Plan;
    SyncTally m_Tally;
    bool m_Listed = false;
    bool m_ListingCut = false;
    int m_ListingAttempts = 0;
    int m_Index = 0;
    int m_Attempt = 1;
    bool m_ClockAsked = false;
    bool m_ClockWrong = false;
    QDateTime m_CameraClock;
    QElapsedTimer m_SinceCameraClock;
};
