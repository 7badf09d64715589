/*
 * Downloads a list of camera files one at a time through one resumable engine, with m_Index as the
 * current position. Start and StartPicture reset the queue and report each row's partial file.
 * StartCurrent then hands the current file to the engine, whose outcome arrives in EngineFinished;
 * that updates counts and rows and either goes on or ends. Stop only asks the engine to abort;
 * rows change once it reports back.
 */
#include "files/DownloadQueue.h"

#include <QLoggingCategory>
#include <QNetworkProxy>

#include "protocol/CameraUrls.h"

Q_LOGGING_CATEGORY(lcQueue, "norva.queue")

DownloadQueue::DownloadQueue(const CameraEndpoint& endpoint, QObject* parent)
    : QObject(parent), m_Endpoint(endpoint), m_Engine(m_Network)
{
    // The camera is on the local network; a proxy from the environment
    // would only stand in the way.
    m_Network.setProxy(QNetworkProxy::NoProxy);
    connect(&m_Engine, &ResumableDownload::Finished, this, &DownloadQueue::EngineFinished);
    connect(&m_Engine, &ResumableDownload::Progress, this, &DownloadQueue::EngineProgress);
}

DownloadQueue::~DownloadQueue()
{
    // A queue that is going away reports nothing more; the engine's part
    // stays for the next download.
    m_Engine.disconnect(this);
}

// Shared by both starts: a new list replaces the old one and the counts start over.
void DownloadQueue::Begin(const QList<QueuedFile>& files, const QString& folder)
{
    m_Files = files;
    m_Folder = folder;
    m_Index = 0;
    m_Saved = 0;
    m_Failed = 0;
    m_Running = true;
    // What a row showed from an earlier queue no longer holds: it shows what
    // is in the folder now.
    for (const QueuedFile& file : m_Files)
        Q_EMIT RowQueued(file.row, ResumableDownload::PartBytes(folder, file.name), file.size);
}

void DownloadQueue::Start(const QList<QueuedFile>& files, const QString& folder)
{
    if (files.isEmpty())
        return;
    Begin(files, folder);
    m_Picture = false;
    // From 1: the first row turns Downloading at once in StartCurrent.
    for (int i = 1; i < m_Files.size(); ++i)
        Q_EMIT RowStatus(m_Files.at(i).row, FileRowState::Waiting);
    StartCurrent();
}

void DownloadQueue::StartPicture(const QList<QueuedFile>& files, const QString& folder)
{
    if (files.isEmpty())
        return;
    Begin(files, folder);
    m_Picture = true;
    // Built from the same prefix and name that StartCurrent gives the engine, so PictureReady
    // names the file just saved.
    m_TempPath = TemporaryPicturePath(folder, files.first().name);
    Q_EMIT RowStatus(files.first().row, FileRowState::Reading);
    StartCurrent();
}

QString DownloadQueue::TemporaryPicturePath(const QString& folder, const QString& name)
{
    return folder + QLatin1Char('/') + QLatin1String(TempFilePrefix) + name;
}

void DownloadQueue::StartCurrent()
{
    const QueuedFile& file = m_Files.at(m_Index);
    if (!m_Picture)
        Q_EMIT RowStatus(file.row, FileRowState::Downloading);
    // The picture is saved under the prefixed name and without a recording time; every other file
    // under its own name with its listed time.
    const QString localName = m_Picture ? QLatin1String(TempFilePrefix) + file.name : file.name;
    m_Engine.Start(CameraFileUrl(m_Endpoint, file.name), m_Folder, localName, file.size,
                   m_Picture ? QDateTime() : file.recorded);
}

void DownloadQueue::Stop()
{
    if (m_Running)
        m_Engine.Abort();
}

void DownloadQueue::EngineProgress(qint64 received, qint64 total)
{
    // Progress that arrives after the queue ended or ran past its list is dropped.
    if (m_Running && !m_Picture && m_Index < m_Files.size())
        Q_EMIT RowProgress(m_Files.at(m_Index).row, received, total, m_Engine.ResumedFrom());
}

void DownloadQueue::EngineFinished(DownloadOutcome outcome, const QString& error)
{
    if (!m_Running || m_Index >= m_Files.size())
        return;
    const int row = m_Files.at(m_Index).row;
    // NoFileName, Failed and FolderUnusable each count the current file once here.
    if (outcome != DownloadOutcome::Saved && outcome != DownloadOutcome::Canceled)
        m_Failed += 1;
    switch (outcome) {
    case DownloadOutcome::Saved:
        // The picture is not counted as saved; only files for the folder are.
        if (m_Picture)
            Q_EMIT PictureReady(m_TempPath);
        else
            m_Saved += 1;
        Q_EMIT RowStatus(row, FileRowState::Completed);
        break;
    case DownloadOutcome::NoFileName:
        Q_EMIT ProblemReported(Problem::NoFileName, QString());
        Q_EMIT RowStatus(row, FileRowState::NotFound);
        break;
    case DownloadOutcome::Failed:
        qCDebug(lcQueue).noquote() << m_Files.at(m_Index).name << error;
        Q_EMIT ProblemReported(Problem::NetworkError, QString());
        Q_EMIT RowStatus(row, FileRowState::Failed);
        break;
    case DownloadOutcome::Canceled:
        Q_EMIT ProblemReported(Problem::Canceled, QString());
        // The current and all waiting rows are cancelled, and the queue ends without Next.
        for (int i = m_Index; i < m_Files.size(); ++i)
            Q_EMIT RowStatus(m_Files.at(i).row, FileRowState::Canceled);
        Finish(true);
        return;
    case DownloadOutcome::FolderUnusable:
        // Every other file would fail the same way: say why once and stop.
        qCDebug(lcQueue).noquote() << m_Files.at(m_Index).name << error;
        // The untried files are counted failed too: with 5 files failing at m_Index 1, the current
        // one was counted above and these 3 here, though their rows show cancelled.
        m_Failed += m_Files.size() - m_Index - 1;
        Q_EMIT RowStatus(row, FileRowState::Failed);
        for (int i = m_Index + 1; i < m_Files.size(); ++i)
            Q_EMIT RowStatus(m_Files.at(i).row, FileRowState::Canceled);
        Q_EMIT ProblemReported(Problem::FolderUnusable, m_Folder);
        Finish(false);
        return;
    }
    Next();
}

void DownloadQueue::Next()
{
    m_Index += 1;
    // Only the first file of StartPicture is the picture; the rest go to the folder as usual.
    m_Picture = false;
    if (m_Index < m_Files.size())
        StartCurrent();
    else
        Finish(false);
}

void DownloadQueue::Finish(bool canceled)
{
    // Cleared before the signal, so a handler sees the queue stopped and may start another.
    m_Running = false;
    Q_EMIT Finished(canceled);
}
