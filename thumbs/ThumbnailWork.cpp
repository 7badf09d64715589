/*
 * Runs the thumbnails' work on a single thread shared by the whole process, one piece at a time in
 * the order given. Run follows each piece with a watcher and turns its finish into Done only while
 * that watcher is still the current one. Cancel, or a later Run, forgets the watcher, so the
 * outcome of the piece that was running is dropped.
 */
#include "thumbs/ThumbnailWork.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace {

QThreadPool& Pool()
{
    static QThreadPool pool;
    // Set up only on the first call; a function-local static makes that setup happen once even
    // across threads.
    static const bool prepared = [] {
        pool.setMaxThreadCount(1);
        // The piece running (its budget bounds it) ends while the
        // application and everything it uses still stand.
        qAddPostRoutine([] { pool.waitForDone(); });
        return true;
    }();
    Q_UNUSED(prepared)
    return pool;
}

}  // namespace

ThumbnailWork::ThumbnailWork(QObject* parent) : QObject(parent)
{
}

ThumbnailWork::~ThumbnailWork()
{
    Cancel();
}

void ThumbnailWork::Run(std::function<QImage()> work)
{
    Cancel();
    auto* watcher = new QFutureWatcher<QImage>(this);
    m_Watcher = watcher;
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        // A watcher that a later Run replaced only deletes itself; only the newest one emits Done.
        if (watcher != m_Watcher)
            return;
        m_Watcher = nullptr;
        Q_EMIT Done(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(&Pool(), std::move(work)));
}

void ThumbnailWork::Cancel()
{
    if (m_Watcher == nullptr)
        return;
    m_Watcher->disconnect(this);
    m_Watcher->deleteLater();
    m_Watcher = nullptr;
}

void ThumbnailWork::Post(std::function<void()> work)
{
    Pool().start(std::move(work));
}
