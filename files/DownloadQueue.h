#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include "protocol/CameraEndpoint.h"

class HttpDownload;

// One camera file of a queue: its listed name and size, and the table row
// that shows it.
struct QueuedFile
{
    QString name;
    int row = -1;
    qint64 size = -1;  // as listed; -1 when unknown
};

// Fetches camera files into the video folder one after another over the
// HTTP engine, and fetches a picture into a temporary file to be shown.
// Row texts are the ones the table shows ("Downloading", "Completed", ...);
// what needs a message is reported as a problem for the window to word.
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
    // Where StartPicture puts a picture; the caller removes it.
    static QString TemporaryPicturePath(const QString& folder, const QString& name);
    HttpDownload& Engine() { return *m_Engine; }

Q_SIGNALS:
    void RowStatus(int row, const QString& text);
    void RowProgress(int row, qint64 received, qint64 total);
    // detail names the folder for FolderUnusable.
    void ProblemReported(DownloadQueue::Problem problem, const QString& detail);
    void PictureReady(const QString& path);
    void Finished(bool canceled);

private:
    void StartCurrent(int mode);
    void EngineStatus(int status);
    void EngineProgress(qint64 received, qint64 total);
    void Next();
    void Finish(bool canceled);

    CameraEndpoint m_Endpoint;
    HttpDownload* m_Engine = nullptr;
    QList<QueuedFile> m_Files;
    QString m_Folder;
    QString m_TempPath;
    int m_Index = 0;
    bool m_Running = false;
};
