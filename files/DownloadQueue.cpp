#include "files/DownloadQueue.h"

#include <QLoggingCategory>

#include "files/HttpDownload.h"
#include "protocol/CameraUrls.h"

Q_LOGGING_CATEGORY(lcQueue, "norva.queue")

DownloadQueue::DownloadQueue(const CameraEndpoint& endpoint, QObject* parent)
    : QObject(parent), m_Endpoint(endpoint), m_Engine(new HttpDownload(this))
{
    connect(m_Engine, &HttpDownload::SendStatusSignal, this, &DownloadQueue::EngineStatus);
    connect(m_Engine, &HttpDownload::SendDownloadProgress, this,
            [this](qint64 received, qint64 total, int) { EngineProgress(received, total); });
}

DownloadQueue::~DownloadQueue()
{
    // Deleting the engine ends a running download without a partial file and
    // without a status for a queue that is going away.
    m_Engine->disconnect(this);
}

void DownloadQueue::Start(const QList<QueuedFile>& files, const QString& folder)
{
    if (files.isEmpty())
        return;
    m_Files = files;
    m_Folder = folder;
    m_Index = 0;
    m_Running = true;
    for (int i = 1; i < m_Files.size(); ++i)
        Q_EMIT RowStatus(m_Files.at(i).row, QStringLiteral("Waiting"));
    StartCurrent(HttpDownload::DL_MODE_SAVE);
}

void DownloadQueue::StartPicture(const QList<QueuedFile>& files, const QString& folder)
{
    if (files.isEmpty())
        return;
    m_Files = files;
    m_Folder = folder;
    m_Index = 0;
    m_Running = true;
    m_TempPath = TemporaryPicturePath(folder, files.first().name);
    Q_EMIT RowStatus(files.first().row, QStringLiteral("Reading"));
    StartCurrent(HttpDownload::DL_MODE_TEMP);
}

QString DownloadQueue::TemporaryPicturePath(const QString& folder, const QString& name)
{
    return folder + QLatin1Char('/') + QLatin1String(TempFilePrefix) + name;
}

void DownloadQueue::StartCurrent(int mode)
{
    const QueuedFile& file = m_Files.at(m_Index);
    m_Engine->SetUrl(CameraFileUrl(m_Endpoint, file.name));
    m_Engine->SetExpectedSize(file.size);
    if (mode == HttpDownload::DL_MODE_SAVE)
        Q_EMIT RowStatus(file.row, QStringLiteral("Downloading"));
    m_Engine->StartDownload(m_Folder, mode);
}

void DownloadQueue::Stop()
{
    if (m_Running)
        m_Engine->Abort();
}

void DownloadQueue::EngineProgress(qint64 received, qint64 total)
{
    if (m_Running && m_Index < m_Files.size())
        Q_EMIT RowProgress(m_Files.at(m_Index).row, received, total);
}

void DownloadQueue::EngineStatus(int status)
{
    if (!m_Running || m_Index >= m_Files.size())
        return;
    const int row = m_Files.at(m_Index).row;
    switch (status) {
    case HttpDownload::DL_SAVED:
        Q_EMIT RowStatus(row, QStringLiteral("Completed"));
        break;
    case HttpDownload::DL_TEMP_SAVED:
        Q_EMIT PictureReady(m_TempPath);
        Q_EMIT RowStatus(row, QStringLiteral("Completed"));
        break;
    case HttpDownload::DL_NO_FILE_NAME:
        Q_EMIT ProblemReported(Problem::NoFileName, QString());
        Q_EMIT RowStatus(row, QStringLiteral("X"));
        break;
    case HttpDownload::DL_NETWORK_ERROR:
        Q_EMIT ProblemReported(Problem::NetworkError, QString());
        Q_EMIT RowStatus(row, QStringLiteral("Fail"));
        break;
    case HttpDownload::DL_CANCELED:
        Q_EMIT ProblemReported(Problem::Canceled, QString());
        for (int i = m_Index; i < m_Files.size(); ++i)
            Q_EMIT RowStatus(m_Files.at(i).row, QStringLiteral("Cancel"));
        Finish(true);
        return;
    case HttpDownload::DL_OPEN_FAILED:
        // Every other file would fail the same way: say why once and stop.
        qCDebug(lcQueue) << "Cannot write into" << m_Folder << m_Engine->ErrorText();
        Q_EMIT RowStatus(row, QStringLiteral("Fail"));
        for (int i = m_Index + 1; i < m_Files.size(); ++i)
            Q_EMIT RowStatus(m_Files.at(i).row, QStringLiteral("Cancel"));
        Q_EMIT ProblemReported(Problem::FolderUnusable, m_Folder);
        Finish(false);
        return;
    default:
        break;
    }
    Next();
}

void DownloadQueue::Next()
{
    m_Index += 1;
    if (m_Index < m_Files.size())
        StartCurrent(HttpDownload::DL_MODE_SAVE);
    else
        Finish(false);
}

void DownloadQueue::Finish(bool canceled)
{
    m_Running = false;
    Q_EMIT Finished(canceled);
}
