#pragma once

#include <QImage>
#include <QObject>

#include <functional>

template <typename T>
class QFutureWatcher;

// The thumbnails' heavy work (decoding pictures, the cache's files) on a
// thread of its own, so the window's thread never waits for it. One thread
// for the whole process: pieces run one at a time, in the order given, so a
// cache entry written is there for any look at it asked for later, and a run
// of hostile pictures costs one processor at most.
class ThumbnailWork : public QObject
{
    Q_OBJECT
public:
    explicit ThumbnailWork(QObject* parent = nullptr);
    ~ThumbnailWork() override;

    // Runs work on the thread; Done follows on this object's thread, unless
    // Cancel or another Run comes first. work must not touch this object.
    void Run(std::function<QImage()> work);
    // The outcome of the work running is dropped (the work itself ends
    // within its budget).
    void Cancel();

    // Runs work on the thread with no outcome to hand back.
    static void Post(std::function<void()> work);

Q_SIGNALS:
    void Done(const QImage& image);

private:
    QFutureWatcher<QImage>* m_Watcher = nullptr;
};
