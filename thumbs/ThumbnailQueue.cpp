/*
 * Runs thumbnail requests one at a time. Each job is first looked up in the cache on the worker.
 * It is then made from a local copy, a photo on the worker or a video through VideoThumbnail, or
 * from the camera through PhotoThumbnail or VideoThumbnail. A made picture is stored in the cache,
 * and every result is delivered by ThumbnailDone. m_Running names the running stage, and a result
 * that does not match it is dropped. RunNext is posted at most once per turn of the event loop.
 * While paused, a job whose cache lookup is done runs only if it is local. Jobs are kept unique by
 * name.
 */
#include "thumbs/ThumbnailQueue.h"

#include "thumbs/PhotoPicture.h"
#include "thumbs/ThumbsLog.h"

#include <QFileInfo>
#include <QNetworkAccessManager>

namespace {

bool IsVideo(const QString& name)
{
    // The match ignores case, so ".TS" counts.
    for (const char* suffix : {".mp4", ".mov", ".avi", ".ts", ".mkv"}) {
        if (name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

}  // namespace

ThumbnailQueue::ThumbnailQueue(QNetworkAccessManager* network, QObject* parent)
    : QObject(parent),
      m_Network(network ? network : new QNetworkAccessManager(this)),
      m_Cache(std::make_shared<ThumbnailCache>()),
      m_Photo(m_Network),
      m_Video()
{
    connect(&m_Photo, &PhotoThumbnail::Done, this, &ThumbnailQueue::MadeDone);
    connect(&m_Video, &VideoThumbnail::Done, this, &ThumbnailQueue::MadeDone);
    connect(&m_Work, &ThumbnailWork::Done, this, &ThumbnailQueue::WorkDone);
}

ThumbnailQueue::~ThumbnailQueue()
{
    StopRunning();
}

void ThumbnailQueue::SetCache(const QString& folder, qint64 boundBytes)
{
    // Work already posted holds its own shared pointer, so the old cache lives until that work
    // ends.
    m_Cache = std::make_shared<ThumbnailCache>(folder, boundBytes);
}

void ThumbnailQueue::SetPhotoLimits(const PhotoThumbnail::Limits& limits)
{
    m_PhotoLimits = limits;
    // The limits are kept here too, since local photos are read on the worker and not by m_Photo.
    m_Photo.SetLimits(limits);
}

QImage ThumbnailQueue::Cached(const QString& name, qint64 size) const
{
    // The lookup runs on the caller's thread and reads the file there.
    return m_Cache->Find(ThumbnailCache::Key(m_CameraId, name, size));
}

void ThumbnailQueue::Add(const ThumbnailRequest& request)
{
    // A request for the running name is dropped, even with a new priority.
    if (m_Running != Running::None && m_Current.request.name == request.name)
        return;
    for (Job& job : m_Waiting) {
        if (job.request.name == request.name) {
            // A waiting duplicate takes the new request but keeps its order and whether its cache
            // lookup is done.
            job.request = request;
            job.local = !request.localPath.isEmpty() && QFileInfo(request.localPath).isFile();
            ScheduleNext();
            return;
        }
    }
    Job job;
    job.request = request;
    // The order breaks ties between equal priorities, so those run first come, first served.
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
    if ((m_Running == Running::Photo || m_Running == Running::Video) && !m_Current.local) {
        Job job = m_Current;
        // Cancel emits no Done, so MadeDone never sees the stopped job. Its cache lookup is done,
        // so Pick passes over it until Resume.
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
    // The count includes the running request.
    qCDebug(lcThumbs) << "cancelled:" << m_Waiting.size() + (m_Running != Running::None ? 1 : 0) << "requests";
    StopRunning();
    m_Waiting.clear();
}

void ThumbnailQueue::StopRunning()
{
    m_Photo.Cancel();
    m_Video.Cancel();
    m_Work.Cancel();
    // With no stage running, late signals fall to the guards in WorkDone and MadeDone.
    m_Running = Running::None;
}

void ThumbnailQueue::ScheduleNext()
{
    // One step per turn of the event loop: a long queue of cached
    // thumbnails never holds the thread for long.
    if (m_NextPosted)
        return;
    // The flag clears when RunNext starts, so later calls post again.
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
        // For example, jobs with priority 1 and order 5, priority 2 and order 7, and priority 2
        // and order 3 lead to the last one.
        if (best < 0 || job.request.priority > m_Waiting.at(best).request.priority ||
            (job.request.priority == m_Waiting.at(best).request.priority && job.order < m_Waiting.at(best).order))
            best = i;
    }
    return best;
}

void ThumbnailQueue::RunNext()
{
    m_NextPosted = false;
    // Only one job runs at a time. The next is scheduled when this one is delivered.
    if (m_Running != Running::None)
        return;
    const int next = Pick();
    if (next < 0) {
        // Idle is also emitted when jobs wait but a pause holds them all back.
        Q_EMIT Idle();
        return;
    }
    m_Current = m_Waiting.takeAt(next);
    m_Clock.start();
    // A job whose lookup already missed goes straight to making.
    if (m_Current.cacheChecked) {
        Make();
        return;
    }
    m_Running = Running::Cache;
    // The key is computed now with the current camera id. The cache is held by its shared pointer.
    m_Work.Run([cache = m_Cache, key = CacheKey(m_Current.request)] { return cache->Find(key); });
}

void ThumbnailQueue::Make()
{
    const ThumbnailRequest& request = m_Current.request;
    if (!m_Current.local) {
        StartNetwork(request);
    } else if (IsVideo(request.name)) {
        m_Running = Running::Video;
        m_Video.Start(QUrl::fromLocalFile(QFileInfo(request.localPath).absoluteFilePath()));
    } else {
        m_Running = Running::LocalPhoto;
        // The path and limits are copied, since the worker runs after this returns.
        m_Work.Run([path = request.localPath, limits = m_PhotoLimits] {
            return PhotoPicture::FromFile(path, limits.headBytes, limits.wholeFileBytes);
        });
    }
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

void ThumbnailQueue::WorkDone(const QImage& image)
{
    // A local photo's result goes through MadeDone, so it is cached and delivered like a camera's,
    // with no bytes spent.
    if (m_Running == Running::LocalPhoto) {
        MadeDone(image, 0);
        return;
    }
    // In any other state the result belongs to work already stopped.
    if (m_Running != Running::Cache)
        return;
    m_Running = Running::None;
    if (!image.isNull()) {
        Deliver(m_Current.request, image, 0, "cache");
        return;
    }
    // A miss is remembered, so the job skips the cache when it runs again.
    m_Current.cacheChecked = true;
    if (m_Paused && !m_Current.local) {
        // Back among the rest until the camera may be asked again.
        m_Waiting.append(m_Current);
        ScheduleNext();
        return;
    }
    Make();
}

void ThumbnailQueue::MadeDone(const QImage& image, qint64 bytesSpent)
{
    if (m_Running == Running::None)
        return;
    m_Running = Running::None;
    if (!image.isNull()) {
        // The store is posted to the worker and not waited for, so the disk write stays off this
        // thread.
        ThumbnailWork::Post(
            [cache = m_Cache, key = CacheKey(m_Current.request), image] { cache->Store(key, image); });
    }
    Deliver(m_Current.request, image, bytesSpent, m_Current.local ? "local copy" : "camera");
}

void ThumbnailQueue::Deliver(const ThumbnailRequest& request, const QImage& image, qint64 bytesSpent,
                             const char* source)
{
    qCDebug(lcThumbs).nospace() << request.name << ": " << (image.isNull() ? "failed" : "done") << " from the "
                                << source << ", " << bytesSpent << " bytes of " << request.size << ", "
                                << (m_Clock.isValid() ? m_Clock.elapsed() : 0) << " ms";
    m_Clock.invalidate();
    // The next step is only posted, so it runs after the ThumbnailDone handlers return. RunNext
    // does nothing if one of them started work.
    ScheduleNext();
    Q_EMIT ThumbnailDone(request.name, image, bytesSpent);
}

QString ThumbnailQueue::CacheKey(const ThumbnailRequest& request) const
{
    return ThumbnailCache::Key(m_CameraId, request.name, request.size);
}
