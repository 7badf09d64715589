#include "tests/thumbs/HostileJpeg.h"
#include "thumbs/JpegCost.h"
#include "thumbs/ThumbnailImage.h"

#include <QBuffer>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QtTest>

// The decoding budget: what a JPEG will cost is read from its markers, and
// one past the budget is refused before it is decoded, however few bytes it
// has; pictures as encoders write them stay within it.
class TestThumbnailImage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void CostIsReadFromTheMarkers();
    void PicturesPastTheBudgetAreRefused_data();
    void PicturesPastTheBudgetAreRefused();
    void PicturesWithinTheBudgetAreDecoded_data();
    void PicturesWithinTheBudgetAreDecoded();
};

namespace {

QByteArray ProgressivePhoto(const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, Qt::darkBlue);
    gradient.setColorAt(1, Qt::yellow);
    painter.fillRect(image.rect(), gradient);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    writer.write(image);
    return bytes;
}

}  // namespace

void TestThumbnailImage::CostIsReadFromTheMarkers()
{
    const JpegCost hostile = JpegCost::Of(HostileJpeg::EmptyScans(8192, 8192, 632));
    QVERIFY(hostile.decodable);
    QCOMPARE(hostile.size, QSize(8192, 8192));
    QCOMPARE(hostile.scans, 632);
    QCOMPARE(hostile.blockScans, 632LL * 1024 * 1024);
    QCOMPARE(hostile.coefficientBytes, 1024LL * 1024 * 128);

    // libjpeg's progression for colour: ten scans, four of them of the
    // luminance's AC coefficients, two DC scans of all three components.
    const JpegCost photo = JpegCost::Of(ProgressivePhoto(QSize(64, 32)));
    QVERIFY(photo.decodable);
    QCOMPARE(photo.size, QSize(64, 32));
    QCOMPARE(photo.scans, 10);
    QCOMPARE(photo.blockScans, 2 * (32 + 8 + 8) + 4 * 32 + 4 * 8);
    QCOMPARE(photo.coefficientBytes, (32 + 8 + 8) * 128LL);

    QVERIFY(!JpegCost::Of(QByteArray("\xff\xd8\xff\xd9", 4)).decodable);
    QVERIFY(!JpegCost::Of(QByteArray(4096, 'x')).decodable);
}

void TestThumbnailImage::PicturesPastTheBudgetAreRefused_data()
{
    QTest::addColumn<QByteArray>("jpeg");
    // A camera's EXIF thumbnail of 64 KB; decoded, 5 s and 130 MB.
    QTest::newRow("632 empty scans of 8192 x 8192") << HostileJpeg::EmptyScans(8192, 8192, 632);
    // A photo without one, of 300 KB; decoded, 16 s.
    QTest::newRow("2969 empty scans of 8192 x 8192") << HostileJpeg::EmptyScans(8192, 8192, 2969);
    QTest::newRow("5000 empty scans of 256 x 256") << HostileJpeg::EmptyScans(256, 256, 5000);
    QTest::newRow("60 empty scans of 4096 x 4096") << HostileJpeg::EmptyScans(4096, 4096, 60);
    QTest::newRow("one scan of 8192 x 8192, progressive") << HostileJpeg::EmptyScans(8192, 8192, 1);
}

void TestThumbnailImage::PicturesPastTheBudgetAreRefused()
{
    QFETCH(QByteArray, jpeg);
    QVERIFY(ThumbnailImage::FromBytes(jpeg).isNull());
}

void TestThumbnailImage::PicturesWithinTheBudgetAreDecoded_data()
{
    QTest::addColumn<QByteArray>("jpeg");
    QTest::addColumn<QSize>("thumbnail");
    QTest::newRow("progressive 12 MP photo") << ProgressivePhoto(QSize(4000, 3000)) << QSize(320, 240);
    QTest::newRow("10 empty scans of 1024 x 768") << HostileJpeg::EmptyScans(1024, 768, 10) << QSize(320, 240);
}

void TestThumbnailImage::PicturesWithinTheBudgetAreDecoded()
{
    QFETCH(QByteArray, jpeg);
    QFETCH(QSize, thumbnail);
    QCOMPARE(ThumbnailImage::FromBytes(jpeg).size(), thumbnail);
}

QTEST_GUILESS_MAIN(TestThumbnailImage)
#include "test_thumbnail_image.moc"
