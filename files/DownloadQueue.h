#pragma once

#include <QDateTime>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>

#include "files/FileRowState.h"
#include "files/ResumableDownload.h"
#include "protocol/CameraEndpoint.h"

// One camera file of a queue: its listed name, size and recording time, and
// the table row that shows it.
struct QueuedFile
{
    QString name;
    int row = -1;
    qint64 size = -1;     // as listed; -1 when unknown
    QDateTime recorded;  // invalid when the listing's date does not read
};

// Fetches camera files into the video folder one after another over the
// resumable engine, and fetches a picture into a temporary file to be shown.
// Rows are told their state, which the table words in the interface's
// language; what needs a message is reported as a problem for the window to
// word.
class DownloadQueue : public QObject
{
    Q_OBJECT
public:
    enum class Problem { NoFileName, NetworkError, Canceled, FolderUnusable };

    explicit DownloadQueue(const CameraEndpoint& endpoint, QObject* parent = nullptr);
    ~DownloadQueue() override;

    // Downloads the files into the folder, in this order.
    void Start(const QList<QueuedFile>& files, const QString& folder);
    // Fetches the first file (a picture) into a temporary file to be shown,
    // then downloads the others into the folder.
    void StartPicture(const QList<QueuedFile>& files, const QString& folder);
    // Stops the queue: the current and the waiting files are cancelled.
    void Stop();
    bool IsRunning() const { return m_Running; }
    // How long a transfer may bring nothing before it fails; tests shorten it.
    void SetStallTimeout(int ms) { m_Engine.SetStallTimeout(ms); }
    // What the last queue saved and what failed or was cancelled.
    int SavedCount() const { return m_Saved; }
    int FailedCount() const { return m_Failed; }
    // Where StartPicture puts a picture; the caller removes it.
    static QString TemporaryPicturePath(const QString& folder, const QString& name);

Q_SIGNALS:
    void RowStatus(int row, FileRowState state);
    // received counts the whole file, what an earlier try left included;
    // resumedFrom is that part: what this transfer did not bring. total <= 0
    // when the size is unknown.
    void RowProgress(int row, qint64 received, qint64 total, qint64 resumedFrom);
    // A file was queued: what of it is in the folder already (0: nothing).
    void RowQueued(int row, qint64 received, qint64 total);
    // detail names the folder for FolderUnusable.
    void ProblemReported(DownloadQueue::Problem problem, const QString& detail);
    void PictureReady(const QString& path);
    void Finished(bool canceled);

private:
    void Begin(const QList<QueuedFile>& files, const QString& folder);
    void StartCurrent();
    void EngineFinished(DownloadOutcome outcome, const QString& error);
    void EngineProgress(qint64 received, qint64 total);
    void Next();
    void Finish(bool canceled);

    CameraEndpoint m_Endpoint;
    // Declared before the engine, which holds its replies, so that it
    // outlives it.
    QNetworkAccessManager m_Network;
    ResumableDownload m_Engine;
    QList<QueuedFile> m_Files;
    QString m_Folder;
    QString m_TempPath;
    int m_Index = 0;
    bool m_Picture = false;  // the current file is the picture to be shown
    bool m_Running = false;
    int m_Saved = 0;
    int m_Failed = 0;
};
