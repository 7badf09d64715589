#pragma once

#include "thumbs/PhotoThumbnail.h"
#include "thumbs/ThumbnailCache.h"
#include "thumbs/ThumbnailWork.h"
#include "thumbs/VideoThumbnail.h"

#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

class QNetworkAccessManager;

// One file whose thumbnail is wanted.
struct ThumbnailRequest {
    QString name;
    qint64 size = -1;      // as listed
    QUrl url;              // the file on the camera
    QString localPath;     // a complete local copy, or empty
    int priority = 0;      // higher first (rows in view); equal ones in the order added
};

// Makes thumbnails one file at a time, so the camera serves one request at a
// time: from the cache first, then from a local copy (no network), then from
// the camera. Paused (while downloads, online play or live view need the
// link), nothing goes to the camera, and a request that was running goes
// back to the queue; cached and local thumbnails go on. Every outcome is one
// ThumbnailDone, from the event loop. Pictures are decoded, and the cache
// read, written and trimmed, on the thumbnails' worker (ThumbnailWork): the
// queue's thread only hands out the work and its outcomes.
class ThumbnailQueue : public QObject
{
    Q_OBJECT
public:
    // Without a manager of the caller's, the queue makes its own.
    explicit ThumbnailQueue(QNetworkAccessManager* network = nullptr, QObject* parent = nullptr);
    ~ThumbnailQueue() override;

    // Part of the cache's key: the same name on another camera is another file.
    void SetCameraId(const QString& productId) { m_CameraId = productId; }
    void SetCache(const QString& folder, qint64 boundBytes = ThumbnailCache::DefaultBoundBytes);
    // For the camera's photos and their local copies alike.
    void SetPhotoLimits(const PhotoThumbnail::Limits& limits);
    void SetVideoBudget(const VideoThumbnail::Budget& budget) { m_Video.SetBudget(budget); }

    // A name already waiting takes the new request's values (a row that
    // scrolled into view asks again with a higher priority); one being made
    // is left to finish.
    void Add(const ThumbnailRequest& request);
    void Pause();
    void Resume();
    bool IsPaused() const { return m_Paused; }
    // Drops every waiting request and stops the running one, without a
    // ThumbnailDone for any of them: the camera went away or lists again.
    void CancelAll();
    int Waiting() const { return m_Waiting.size(); }
    // The thumbnail the cache keeps of a listed file, read now on the
    // caller's thread (one small JPEG: a hover's larger picture); null when
    // there is none.
    QImage Cached(const QString& name, qint64 size) const;

Q_SIGNALS:
    // A null image is a failure: the row keeps its placeholder. bytesSpent
    // is what the camera sent for it, 0 from the cache or a local copy.
    void ThumbnailDone(const QString& name, const QImage& image, qint64 bytesSpent);
    // Nothing waits and nothing runs; also when paused with only camera
    // requests left.
    void Idle();

private:
    struct Job {
        ThumbnailRequest request;
        quint64 order = 0;
        bool cacheChecked = false;
        bool local = false;  // the local copy is a regular file
    };
    // What the current job waits for: the cache or a local photo on the
    // worker, or a fetch (or a local recording) through the camera's link.
    enum class Running { None, Cache, LocalPhoto, Photo, Video };

    void ScheduleNext();
    void RunNext();
    // Index of the next job to look at, -1 when none may run.
    int Pick() const;
    // The current job, its thumbnail not cached: from the local copy or
    // the camera.
    void Make();
    void StartNetwork(const ThumbnailRequest& request);
    void WorkDone(const QImage& image);
    void Deliver(const ThumbnailRequest& request, const QImage& image, qint64 bytesSpent, const char* source);
    void MadeDone(const QImage& image, qint64 bytesSpent);
    void StopRunning();
    QString CacheKey(const ThumbnailRequest& request) const;

    QNetworkAccessManager* m_Network;
    // Shared with the work on the worker, which may outlive a SetCache.
    std::shared_ptr<ThumbnailCache> m_Cache;
    PhotoThumbnail::Limits m_PhotoLimits;
    ThumbnailWork m_Work;
    QString m_CameraId;
    PhotoThumbnail m_Photo;
    VideoThumbnail m_Video;
    QList<Job> m_Waiting;
    Job m_Current;
    Running m_Running = Running::None;
    QElapsedTimer m_Clock;
    quint64 m_NextOrder = 0;
    bool m_Paused = false;
    bool m_NextPosted = false;
};
