/*
 * Drives ThumbnailCache on real folders. Key turns camera, file name and size into a hex name,
 * Store writes the image as that name plus .jpg, and Find reads it back or gives a null image.
 * Fresh caches on the same folder show that the state lives on disk. Age sets file modification
 * times to fix an order of use.
 */
#include "thumbs/ThumbnailCache.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

// The cache on disk: keyed by camera, name and size, kept under its bound by
// dropping what was used longest ago.
class TestThumbnailCache : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void KeysTellCamerasNamesAndSizesApart();
    void StoredThumbnailIsFoundByANewCache();
    void BoundDropsTheLeastRecentlyUsed_data();
    void BoundDropsTheLeastRecentlyUsed();
    void UnreadableEntryIsAMiss_data();
    void UnreadableEntryIsAMiss();
};

namespace {

QImage Picture(const QColor& colour, int noiseSeed = 0)
{
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(colour);
    // Noise makes each entry some kilobytes, so a small bound is reached.
    QRandomGenerator random(noiseSeed);
    // Seed 0 skips the loop and leaves one flat colour, used where entry size does not matter.
    for (int i = 0; noiseSeed && i < 20000; ++i)
        image.setPixel(random.bounded(320), random.bounded(240), random.generate());
    return image;
}

void Age(const QString& folder, const QString& key, int secondsAgo)
{
    QFile file(folder + QLatin1Char('/') + key + QStringLiteral(".jpg"));
    QVERIFY(file.open(QIODevice::ReadWrite));
    // setFileTime works only on an open file, so the file is opened first.
    QVERIFY(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-secondsAgo), QFileDevice::FileModificationTime));
}

}  // namespace

void TestThumbnailCache::KeysTellCamerasNamesAndSizesApart()
{
    const QString key = ThumbnailCache::Key(QStringLiteral("NV1234"), QStringLiteral("a.mp4"), 10);
    QCOMPARE(key, ThumbnailCache::Key(QStringLiteral("NV1234"), QStringLiteral("a.mp4"), 10));
    QVERIFY(key != ThumbnailCache::Key(QStringLiteral("NV9999"), QStringLiteral("a.mp4"), 10));
    QVERIFY(key != ThumbnailCache::Key(QStringLiteral("NV1234"), QStringLiteral("b.mp4"), 10));
    QVERIFY(key != ThumbnailCache::Key(QStringLiteral("NV1234"), QStringLiteral("a.mp4"), 11));
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]+$")).match(key).hasMatch());
}

void TestThumbnailCache::StoredThumbnailIsFoundByANewCache()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("thumbnails"));
    QVERIFY(ThumbnailCache(folder).Store(QStringLiteral("k"), Picture(Qt::red)));
    const QImage found = ThumbnailCache(folder).Find(QStringLiteral("k"));
    QCOMPARE(found.size(), QSize(320, 240));
    // JPEG is lossy, so red is only checked to within 8 of 255.
    QVERIFY(qAbs(qRed(found.pixel(10, 10)) - 255) < 8);
    QVERIFY(ThumbnailCache(folder).Find(QStringLiteral("other")).isNull());
}

void TestThumbnailCache::BoundDropsTheLeastRecentlyUsed_data()
{
    QTest::addColumn<bool>("restarted");
    // The order of use kept in memory, and the one a new cache reads from
    // the folder (the modification times a use sets).
    QTest::newRow("one cache") << false;
    QTest::newRow("a new cache on the folder") << true;
}

void TestThumbnailCache::BoundDropsTheLeastRecentlyUsed()
{
    QFETCH(bool, restarted);
    QTemporaryDir dir;
    ThumbnailCache probe(dir.path());
    QVERIFY(probe.Store(QStringLiteral("probe"), Picture(Qt::blue, 1)));
    // One noisy entry's size is measured and the probe removed, so the bound below counts in real
    // entries; other seeds give sizes close to this one, not equal.
    const qint64 entryBytes = QFileInfo(dir.filePath(QStringLiteral("probe.jpg"))).size();
    QVERIFY(QFile::remove(dir.filePath(QStringLiteral("probe.jpg"))));

    // Room for three entries, not four.
    ThumbnailCache cache(dir.path(), entryBytes * 7 / 2);
    for (int i = 0; i < 3; ++i)
        QVERIFY(cache.Store(QStringLiteral("k%1").arg(i), Picture(Qt::blue, i + 1)));
    // Oldest first, the order is k0, k1, k2 until the Find below moves k0 to the end.
    Age(dir.path(), QStringLiteral("k0"), 300);
    Age(dir.path(), QStringLiteral("k1"), 200);
    Age(dir.path(), QStringLiteral("k2"), 100);
    QVERIFY(!cache.Find(QStringLiteral("k0")).isNull());  // now the most recent

    // next is built after that Find, so in the restarted row it knows the order only from the
    // folder's times; both rows check through cache.
    ThumbnailCache next(dir.path(), entryBytes * 7 / 2);
    QVERIFY((restarted ? next : cache).Store(QStringLiteral("k3"), Picture(Qt::blue, 4)));
    QVERIFY(!cache.Find(QStringLiteral("k0")).isNull());
    // With k0 refreshed, k1 is the least recently used, so it is the entry dropped to make room
    // for k3.
    QVERIFY(cache.Find(QStringLiteral("k1")).isNull());
    QVERIFY(!cache.Find(QStringLiteral("k3")).isNull());
    qint64 total = 0;
    for (const QFileInfo& entry : QDir(dir.path()).entryInfoList(QDir::Files))
        total += entry.size();
    // Summing every file in the folder checks the bound on disk itself.
    QVERIFY(total <= entryBytes * 7 / 2);
}

void TestThumbnailCache::UnreadableEntryIsAMiss_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::newRow("not a picture") << QByteArray("not a picture");
    // No thumbnail of ours; a hover would decode it on the window's thread.
    QByteArray large;
    QBuffer buffer(&large);
    buffer.open(QIODevice::WriteOnly);
    Picture(Qt::green).scaled(640, 480).save(&buffer, "JPEG");
    QTest::newRow("larger than a thumbnail") << large;
}

void TestThumbnailCache::UnreadableEntryIsAMiss()
{
    QFETCH(QByteArray, entry);
    QTemporaryDir dir;
    QFile junk(dir.filePath(QStringLiteral("k.jpg")));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write(entry);
    junk.close();
    // Find treats the entry as a miss and deletes the file.
    QVERIFY(ThumbnailCache(dir.path()).Find(QStringLiteral("k")).isNull());
    QVERIFY(!junk.exists());
}

QTEST_GUILESS_MAIN(TestThumbnailCache)
#include "test_thumbnail_cache.moc"
