/*
 * Drives a ThumbnailQueue against a camsim process serving a temporary card and checks its
 * ThumbnailDone emissions against camsim's logged HTTP requests. initTestCase builds the card and
 * the local folder once and starts camsim for the whole case. init gives each test a fresh
 * numbered cache folder, and NewQueue points every queue at it, so two queues in one test share a
 * cache but tests never do. HttpLog reads camsim's stderr since its start, so counts grow across
 * tests: most tests take a baseline first, and the absolute count of 3 in the first test holds
 * only because QtTest runs slots in declaration order.
 */
#include "protocol/CameraUrls.h"
#include "tests/common/CamsimProcess.h"
#include "tests/common/FakeHttpServer.h"
#include "tests/thumbs/ExifFixture.h"
#include "tests/thumbs/HostileJpeg.h"
#include "thumbs/ThumbnailQueue.h"

#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QtTest>

// The queue over camsim: one camera request at a time in priority order, the
// cache and local copies without traffic, pause and cancel, and the heavy
// work (decoding, the cache's files) off the queue's thread.
class TestThumbnailQueue : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void HigherPriorityFirstThenTheCache();
    void LocalCopiesCostNoTraffic();
    void PauseHoldsOnlyCameraRequests();
    void CancelAllStopsTheRunningRequest();
    void DecodingAndTheCacheLeaveTheQueuesThread();

private:
    ThumbnailRequest Request(const QString& name, int priority = 0) const;
    std::unique_ptr<ThumbnailQueue> NewQueue() const;
    // camsim's log lines of HTTP requests so far.
    QStringList HttpLog() const;

    // The card camsim serves, with VIDEO and PHOTO folders, shared by all tests.
    QTemporaryDir m_Card;
    // Local copies, named by a request's localPath.
    QTemporaryDir m_Local;
    // Parent of the per-test cache folders; init creates no folder here itself.
    QTemporaryDir m_CacheRoot;
    // Set by init to m_CacheRoot/<m_Round>, so the first test uses "1", the second "2", and so on.
    QString m_CacheFolder;
    std::unique_ptr<CamsimProcess> m_Camsim;
    int m_Round = 0;
};

namespace {

// Request picks the VIDEO folder by this .mp4 suffix; any other name is looked up under PHOTO.
const QString Video = QStringLiteral("20240101_000000_001.mp4");
const QStringList Photos{QStringLiteral("20240101_000100_002.jpg"), QStringLiteral("20240101_000200_003.jpg"),
                         QStringLiteral("20240101_000300_004.jpg")};
// On the card: a photo of 400 empty scans of 2048 x 2048 whose EXIF
// thumbnail is 632 empty scans of 8192 x 8192, 70 KB in all. In the local
// folder: the same photo without the EXIF block.
const QString HostilePhoto = QStringLiteral("20240101_000400_005.jpg");
// Written only to the local folder, so Request finds no card file and gives it size 0.
const QString HostileLocalPhoto = QStringLiteral("20240101_000500_006.jpg");

// The norva.thumbs traces, and whether each came from the test's own thread.
struct TraceLine {
    // The message text, compared with plain substring matching.
    QString text;
    // True when the message was raised on the application's main thread.
    bool fromTestThread = false;
};
// KeepTrace may run on worker threads, so every append and every read of g_Traces locks this.
QMutex g_TracesMutex;
QList<TraceLine> g_Traces;

// Message handler that keeps only the norva.thumbs category. It never forwards to the previous
// handler, so while it is installed all other output is dropped.
void KeepTrace(QtMsgType, const QMessageLogContext& context, const QString& text)
{
    if (QLatin1String(context.category) != QLatin1String("norva.thumbs"))
        return;
    const QMutexLocker lock(&g_TracesMutex);
    // The thread is checked when the message is raised, which is what lets the test tell worker
    // traces from main-thread ones.
    g_Traces << TraceLine{text, QThread::currentThread() == QCoreApplication::instance()->thread()};
}

// The traces containing part, from the test's thread or from others.
QStringList TracesWith(const QString& part, bool fromTestThread)
{
    // Copies under the lock, so the result stays stable while workers keep tracing.
    const QMutexLocker lock(&g_TracesMutex);
    QStringList found;
    for (const TraceLine& line : qAsConst(g_Traces)) {
        if (line.text.contains(part) && line.fromTestThread == fromTestThread)
            found << line.text;
    }
    return found;
}

// QVERIFY only returns from this helper: the failure is recorded, but the calling test goes on.
void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Argument 0 of each emission is the file name, kept in emission order; the tests read argument 1
// as the image and argument 2 as the bytes spent.
QStringList Names(const QSignalSpy& spy)
{
    QStringList names;
    for (const QList<QVariant>& done : spy)
        names << done.at(0).toString();
    return names;
}

}  // namespace

// All three Photos share one file: a noisy 800 x 600 picture carrying an EXIF thumbnail.
void TestThumbnailQueue::initTestCase()
{
    QDir card(m_Card.path());
    QVERIFY(card.mkpath(QStringLiteral("VIDEO")) && card.mkpath(QStringLiteral("PHOTO")));
    QVERIFY(QFile::copy(QStringLiteral(THUMB_FIXTURES "/index_at_end.mp4"), card.filePath(QStringLiteral("VIDEO/") + Video)));
    const QByteArray photo = ExifFixture::PhotoWithThumbnail(ExifFixture::NoisyJpeg(QSize(800, 600)));
    for (const QString& name : Photos)
        Write(card.filePath(QStringLiteral("PHOTO/") + name), photo);
    ExifFixture::Block hostile;
    hostile.thumbnail = HostileJpeg::EmptyScans(8192, 8192, 632);
    const QByteArray hostilePicture = HostileJpeg::EmptyScans(2048, 2048, 400);
    Write(card.filePath(QStringLiteral("PHOTO/") + HostilePhoto),
          ExifFixture::WithExif(hostilePicture, ExifFixture::Tiff(hostile)));
    Write(m_Local.filePath(HostileLocalPhoto), hostilePicture);
    // Local copies: the same video, and a photo without EXIF.
    QVERIFY(QFile::copy(QStringLiteral(THUMB_FIXTURES "/index_at_end.mp4"), m_Local.filePath(Video)));
    Write(m_Local.filePath(Photos.at(0)), ExifFixture::PlainJpeg(QSize(640, 480)));
    // Started once for the whole case, so its stderr log keeps every test's requests.
    m_Camsim = std::make_unique<CamsimProcess>(QStringList{QStringLiteral("--sd"), m_Card.path()});
    QVERIFY(m_Camsim->start());
}

// Runs before every test slot.
void TestThumbnailQueue::init()
{
    // A cache of its own for every test.
    m_CacheFolder = m_CacheRoot.filePath(QString::number(++m_Round));
}

// The size comes from the card's copy, and QFileInfo gives 0 for a name the card lacks. The
// priority defaults to 0.
ThumbnailRequest TestThumbnailQueue::Request(const QString& name, int priority) const
{
    ThumbnailRequest request;
    request.name = name;
    const QString folder = name.endsWith(QLatin1String(".mp4")) ? QStringLiteral("VIDEO/") : QStringLiteral("PHOTO/");
    request.size = QFileInfo(m_Card.filePath(folder + name)).size();
    request.url = CameraFileUrl(m_Camsim->endpoint(), name);
    request.priority = priority;
    return request;
}

// SetCache here uses the current test's folder; a test may call SetCache again to add a bound.
std::unique_ptr<ThumbnailQueue> TestThumbnailQueue::NewQueue() const
{
    auto queue = std::make_unique<ThumbnailQueue>();
    queue->SetCameraId(QStringLiteral("NV1234"));
    queue->SetCache(m_CacheFolder);
    return queue;
}

QStringList TestThumbnailQueue::HttpLog() const
{
    // Keeps only the request lines camsim prints, one per HTTP request.
    return m_Camsim->stderrText().split(QLatin1Char('\n')).filter(QStringLiteral("camsim: http "));
}

void TestThumbnailQueue::HigherPriorityFirstThenTheCache()
{
    {
        // Scoped so this queue is destroyed before the second queue reads the same cache folder.
        auto queue = NewQueue();
        QSignalSpy done(queue.get(), &ThumbnailQueue::ThumbnailDone);
        queue->Add(Request(Photos.at(0)));
        queue->Add(Request(Video));
        queue->Add(Request(Photos.at(1)));
        // Scrolled into view: asked again, now first.
        queue->Add(Request(Photos.at(1), 5));
        QTRY_COMPARE_WITH_TIMEOUT(done.size(), 3, CamsimProcess::scaledTimeout(15000));
        QCOMPARE(Names(done), (QStringList{Photos.at(1), Photos.at(0), Video}));
        for (const QList<QVariant>& result : done) {
            QVERIFY(!result.at(1).value<QImage>().isNull());
            QVERIFY(result.at(2).toLongLong() > 0);
        }
        // The photos' EXIF thumbnails come out 160 x 120; the recording's first picture comes out
        // 320 x 180.
        QCOMPARE(done.at(0).at(1).value<QImage>().size(), QSize(160, 120));
        QCOMPARE(done.at(2).at(1).value<QImage>().size(), QSize(320, 180));
    }
    // The next listing: every thumbnail from the cache, nothing asked of the camera.
    QTRY_COMPARE(HttpLog().size(), 3);
    auto queue = NewQueue();
    QSignalSpy done(queue.get(), &ThumbnailQueue::ThumbnailDone);
    for (const QString& name : {Photos.at(0), Photos.at(1), Video})
        queue->Add(Request(name));
    QTRY_COMPARE(done.size(), 3);
    for (const QList<QVariant>& result : done) {
        QVERIFY(!result.at(1).value<QImage>().isNull());
        // Zero bytes spent marks a thumbnail taken from the cache.
        QCOMPARE(result.at(2).toLongLong(), qint64(0));
    }
    QCOMPARE(HttpLog().size(), 3);
}

void TestThumbnailQueue::LocalCopiesCostNoTraffic()
{
    // Baseline, since earlier tests have already added lines to camsim's log.
    const int before = HttpLog().size();
    auto queue = NewQueue();
    QSignalSpy done(queue.get(), &ThumbnailQueue::ThumbnailDone);
    for (const QString& name : {Video, Photos.at(0)}) {
        ThumbnailRequest request = Request(name);
        request.localPath = m_Local.filePath(name);
        queue->Add(request);
    }
    QTRY_COMPARE_WITH_TIMEOUT(done.size(), 2, CamsimProcess::scaledTimeout(10000));
    QCOMPARE(done.at(0).at(1).value<QImage>().size(), QSize(320, 180));
    // The local photo has no EXIF thumbnail: the picture itself, scaled.
    QCOMPARE(done.at(1).at(1).value<QImage>().size(), QSize(320, 240));
    // Both requests must spend nothing, as a local file costs no camera bytes.
    QCOMPARE(done.at(0).at(2).toLongLong() + done.at(1).at(2).toLongLong(), qint64(0));
    QCOMPARE(HttpLog().size(), before);
}

void TestThumbnailQueue::PauseHoldsOnlyCameraRequests()
{
    auto queue = NewQueue();
    QSignalSpy done(queue.get(), &ThumbnailQueue::ThumbnailDone);
    QSignalSpy idle(queue.get(), &ThumbnailQueue::Idle);
    // Paused before any Add, so the camera request never starts.
    queue->Pause();
    QVERIFY(queue->IsPaused());
    queue->Add(Request(Photos.at(2)));
    ThumbnailRequest local = Request(Photos.at(0));
    local.localPath = m_Local.filePath(Photos.at(0));
    queue->Add(local);
    // Idle fires with the camera request still held, once the local one is done.
    QVERIFY(idle.wait());
    QCOMPARE(Names(done), QStringList{Photos.at(0)});
    // Waiting counts the held camera request.
    QCOMPARE(queue->Waiting(), 1);
    queue->Resume();
    QVERIFY(!queue->IsPaused());
    QTRY_COMPARE_WITH_TIMEOUT(done.size(), 2, CamsimProcess::scaledTimeout(10000));
    QCOMPARE(done.at(1).at(0).toString(), Photos.at(2));
    QVERIFY(!done.at(1).at(1).value<QImage>().isNull());
}

void TestThumbnailQueue::CancelAllStopsTheRunningRequest()
{
    // A camera that sends a photo slowly, so its request is still running
    // when the user disconnects.
    FakeHttpServer camera;
    QVERIFY(camera.listen());
    FakeHttpResponse slow;
    // A 206 partial reply whose Content-Range claims 3000000 bytes in all, matching request.size
    // below. The 64 KiB body trickles out, so the transfer is still running when CancelAll comes.
    slow.status = 206;
    slow.body = QByteArray(64 * 1024, 'x');
    slow.extraHeaders = "Content-Range: bytes 0-65535/3000000\r\n";
    slow.trickleMs = 50;
    auto queue = NewQueue();
    QSignalSpy done(queue.get(), &ThumbnailQueue::ThumbnailDone);
    QSignalSpy gone(&camera, &FakeHttpServer::ClientGone);
    // All three photos point at the slow server instead of camsim.
    for (const QString& name : Photos) {
        camera.setResponse(QStringLiteral("/PHOTO/") + name, slow);
        ThumbnailRequest request = Request(name);
        request.url = camera.url(QStringLiteral("/PHOTO/") + name);
        request.size = 3000000;
        queue->Add(request);
    }
    // Exactly one path requested: the queue asks the camera for one request at a time.
    QTRY_COMPARE(camera.requestedPaths().size(), 1);
    queue->CancelAll();
    // Waiting is already 0 right after CancelAll returns, before the connection has closed.
    QCOMPARE(queue->Waiting(), 0);
    // The server sees the client drop the running transfer.
    QVERIFY(gone.wait());
    // What comes next is only what is asked next.
    ThumbnailRequest local = Request(Video);
    local.localPath = m_Local.filePath(Video);
    queue->Add(local);
    QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, CamsimProcess::scaledTimeout(10000));
    QCOMPARE(Names(done), QStringList{Video});
    // Still one path: none of the cancelled photos was asked for afterwards.
    QCOMPARE(camera.requestedPaths().size(), 1);
}

void TestThumbnailQueue::DecodingAndTheCacheLeaveTheQueuesThread()
{
    auto queue = NewQueue();
    // A bound every thumbnail passes: each store trims the cache.
    queue->SetCache(m_CacheFolder, 1);
    QSignalSpy done(queue.get(), &ThumbnailQueue::ThumbnailDone);
    // Turns on the category's debug output that KeepTrace collects.
    QLoggingCategory::setFilterRules(QStringLiteral("norva.thumbs.debug=true"));
    g_Traces.clear();
    // Saved and restored below, so later tests get the previous handler back.
    const QtMessageHandler previous = qInstallMessageHandler(KeepTrace);
    queue->Add(Request(HostilePhoto));
    ThumbnailRequest hostileLocal = Request(HostileLocalPhoto);
    hostileLocal.localPath = m_Local.filePath(HostileLocalPhoto);
    queue->Add(hostileLocal);
    queue->Add(Request(Photos.at(0)));
    queue->Add(Request(Photos.at(1)));
    QTRY_COMPARE_WITH_TIMEOUT(done.size(), 4, CamsimProcess::scaledTimeout(15000));
    // The stores follow the photos, traced as they trim.
    const QString trimmed = QStringLiteral("cache over its bound");
    // Trims may trace after the last ThumbnailDone, so this waits for one from a worker thread.
    QTRY_VERIFY(!TracesWith(trimmed, false).isEmpty());
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());

    // All four share priority 0, so they finish in the order they were added.
    QCOMPARE(Names(done), (QStringList{HostilePhoto, HostileLocalPhoto, Photos.at(0), Photos.at(1)}));
    QVERIFY(done.at(0).at(1).value<QImage>().isNull());
    QVERIFY(done.at(1).at(1).value<QImage>().isNull());
    // The queue goes on after both hostile pictures, which give null images.
    QCOMPARE(done.at(2).at(1).value<QImage>().size(), QSize(160, 120));
    const QString refused = QStringLiteral("picture refused");
    // Three refusals, each traced off the test's thread; none of the refusals or trims runs on the
    // test's thread.
    QCOMPARE(TracesWith(refused, false).size(), 3);
    QCOMPARE(TracesWith(refused, true), QStringList());
    QCOMPARE(TracesWith(trimmed, true), QStringList());
}

QTEST_GUILESS_MAIN(TestThumbnailQueue)
#include "test_thumbnail_queue.moc"
