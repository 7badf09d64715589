#include "thumbs/ThumbnailQueue.h"

#include "thumbs/ExifThumbnail.h"
#include "thumbs/ThumbnailImage.h"
#include "thumbs/ThumbsLog.h"

#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>

namespace {

bool IsVideo(const QString& name)
{
    for (const char* suffix : {".mp4", ".mov", ".avi", ".ts", ".mkv"}) {
        if (name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// A local photo as a camera's: the EXIF thumbnail when its first bytes hold
// one, the picture decoded at thumbnail size otherwise.
QImage LocalPhoto(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QImage();
    const QByteArray exif = ExifThumbnailBytes(file.read(PhotoThumbnail::Limits().headBytes));
    const QImage image = exif.isEmpty() ? QImage() : ThumbnailImage::FromBytes(exif);
    return image.isNull() ? ThumbnailImage::FromFile(path) : image;
}

}  // namespace

ThumbnailQueue::ThumbnailQueue(QNetworkAccessManager* network, QObject* parent)
    : QObject(parent),
      m_Network(network ? network : new QNetworkAccessManager(this)),
      m_Photo(m_Network),
      m_Video()
{
    connect(&m_Photo, &PhotoThumbnail::Done, this, &ThumbnailQueue::NetworkDone);
    connect(&m_Video, &VideoThumbnail::Done, this, &ThumbnailQueue::NetworkDone);
}

ThumbnailQueue::~ThumbnailQueue()
{
    StopRunning();
}

void ThumbnailQueue::SetCache(const QString& folder, qint64 boundBytes)
{
    m_Cache = ThumbnailCache(folder, boundBytes);
}

void ThumbnailQueue::Add(const ThumbnailRequest& request)
{
    if (m_Running != Running::None && m_Current.request.name == request.name)
        return;
    for (Job& job : m_Waiting) {
        if (job.request.name == request.name) {
            job.request = request;
            job.local = !request.localPath.isEmpty() && QFileInfo(request.localPath).isFile();
            ScheduleNext();
            return;
        }
    }
    Job job;
    job.request = request;
    job.order = m_NextOrder++;
    job.local = !request.localPath.isEmpty() && QFileInfo(request.localPath).isFile();
    m_Waiting.append(job);
    ScheduleNext();
}

void ThumbnailQueue::Pause()
{
    if (m_Paused)
        return;
    m_Paused = true;
    // The link is wanted now: the running request gives way and comes back
    // first when the queue resumes.
    if (m_Running != Running::None && !m_Current.local) {
        Job job = m_Current;
        StopRunning();
        qCDebug(lcThumbs) << "paused; put back:" << job.request.name;
        m_Waiting.prepend(job);
    }
    ScheduleNext();
}

void ThumbnailQueue::Resume()
{
    if (!m_Paused)
        return;
    m_Paused = false;
    ScheduleNext();
}

void ThumbnailQueue::CancelAll()
{
    qCDebug(lcThumbs) << "cancelled:" << m_Waiting.size() + (m_Running != Running::None ? 1 : 0) << "requests";
    StopRunning();
    m_Waiting.clear();
}

void ThumbnailQueue::StopRunning()
{
    m_Photo.Cancel();
    m_Video.Cancel();
    m_Running = Running::None;
}

void ThumbnailQueue::ScheduleNext()
{
    // One step per turn of the event loop: a long queue of cached
    // thumbnails never holds the thread for long.
    if (m_NextPosted)
        return;
    m_NextPosted = true;
    QMetaObject::invokeMethod(this, &ThumbnailQueue::RunNext, Qt::QueuedConnection);
}

int ThumbnailQueue::Pick() const
{
    int best = -1;
    for (int i = 0; i < m_Waiting.size(); ++i) {
        const Job& job = m_Waiting.at(i);
        // Paused, only what needs no camera may run.
        if (m_Paused && job.cacheChecked && !job.local)
            continue;
        if (best < 0 || job.request.priority > m_Waiting.at(best).request.priority ||
            (job.request.priority == m_Waiting.at(best).request.priority && job.order < m_Waiting.at(best).order))
            best = i;
    }
    return best;
}

void ThumbnailQueue::RunNext()
{
    m_NextPosted = false;
    if (m_Running != Running::None)
        return;
    const int next = Pick();
    if (next < 0) {
        Q_EMIT Idle();
        return;
    }
    if (!Serve(next))
        ScheduleNext();
}

// Runs what the job at index can do now; false when it only learnt that its
// thumbnail is not cached, so the next pick looks again.
bool ThumbnailQueue::Serve(int index)
{
    Job& job = m_Waiting[index];
    if (!job.cacheChecked) {
        job.cacheChecked = true;
        const QImage cached = m_Cache.Find(CacheKey(job.request));
        if (cached.isNull())
            return false;
        const ThumbnailRequest request = m_Waiting.takeAt(index).request;
        Deliver(request, cached, 0, "cache");
        return true;
    }
    m_Current = m_Waiting.takeAt(index);
    const ThumbnailRequest& request = m_Current.request;
    m_Clock.start();
    if (!m_Current.local) {
        StartNetwork(request);
        return true;
    }
    if (IsVideo(request.name)) {
        m_Running = Running::Video;
        m_Video.Start(QUrl::fromLocalFile(QFileInfo(request.localPath).absoluteFilePath()));
        return true;
    }
    const QImage image = LocalPhoto(request.localPath);
    m_Cache.Store(CacheKey(request), image);
    Deliver(request, image, 0, "local copy");
    return true;
}

void ThumbnailQueue::StartNetwork(const ThumbnailRequest& request)
{
    if (IsVideo(request.name)) {
        m_Running = Running::Video;
        m_Video.Start(request.url);
    } else {
        m_Running = Running::Photo;
        m_Photo.Start(request.url, request.size);
    }
}

void ThumbnailQueue::NetworkDone(const QImage& image, qint64 bytesSpent)
{
    if (m_Running == Running::None)
        return;
    m_Running = Running::None;
    m_Cache.Store(CacheKey(m_Current.request), image);
    Deliver(m_Current.request, image, bytesSpent, m_Current.local ? "local copy" : "camera");
}

void ThumbnailQueue::Deliver(const ThumbnailRequest& request, const QImage& image, qint64 bytesSpent,
                             const char* source)
{
    qCDebug(lcThumbs).nospace() << request.name << ": " << (image.isNull() ? "failed" : "done") << " from the "
                                << source << ", " << bytesSpent << " bytes of " << request.size << ", "
                                << (m_Clock.isValid() ? m_Clock.elapsed() : 0) << " ms";
    m_Clock.invalidate();
    ScheduleNext();
    Q_EMIT ThumbnailDone(request.name, image, bytesSpent);
}

QString ThumbnailQueue::CacheKey(const ThumbnailRequest& request) const
{
    return ThumbnailCache::Key(m_CameraId, request.name, request.size);
}
