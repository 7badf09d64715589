/*
 * Checks ExifThumbnailBytes and then ThumbnailImage::FromBytes on photos built by ExifFixture.
 * Each row gives a photo, whether any bytes come out, and the decoded size, where an invalid size
 * stands for a null image. A separate test checks the decoding size and a lying frame header with
 * no EXIF involved.
 */
#include "tests/thumbs/ExifFixture.h"
#include "thumbs/ExifThumbnail.h"
#include "thumbs/ThumbnailImage.h"

#include <QtTest>

// What a photo's first bytes yield: the EXIF thumbnail's bytes and the
// picture decoded from them, or nothing for a block that does not hold
// together.
class TestExifThumbnail : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void ExtractsOrRefuses_data();
    void ExtractsOrRefuses();
    void DecodesLargePicturesAtThumbnailSize();
};

void TestExifThumbnail::ExtractsOrRefuses_data()
{
    using namespace ExifFixture;
    QTest::addColumn<QByteArray>("photo");
    QTest::addColumn<bool>("hasBytes");
    QTest::addColumn<QSize>("imageSize");

    const QByteArray picture = PlainJpeg(QSize(640, 480));
    const QByteArray thumbnail = Thumbnail();
    QTest::newRow("thumbnail") << PhotoWithThumbnail(picture) << true << QSize(160, 120);
    // The thumbnail ends thumbnail.size() + 80 bytes into the photo: 2 for the start marker, 10 of
    // segment header and 68 of TIFF before it. This cut keeps it whole plus 120 bytes.
    QTest::newRow("only the first bytes") << PhotoWithThumbnail(picture).left(thumbnail.size() + 200) << true
                                          << QSize(160, 120);
    QTest::newRow("no EXIF") << picture << false << QSize();
    Block pastEnd;
    pastEnd.thumbnail = thumbnail;
    pastEnd.claimedLength = 1 << 20;
    QTest::newRow("length past the end") << WithExif(picture, Tiff(pastEnd)) << false << QSize();
    Block farOffset;
    farOffset.thumbnail = thumbnail;
    // In 32-bit arithmetic this offset plus the thumbnail's length wraps past 2^32; the row
    // expects no bytes.
    farOffset.claimedOffset = 0xfffffff0u;
    QTest::newRow("offset past the end") << WithExif(picture, Tiff(farOffset)) << false << QSize();
    Block loop;
    loop.thumbnail = thumbnail;
    loop.loop = true;
    // IFD0 gives its own offset, 8, as both its next and its EXIF directory, so IFD1 is never
    // reached and a walk that only follows links would not end.
    QTest::newRow("directory loop") << WithExif(picture, Tiff(loop)) << false << QSize();
    Block absurd;
    absurd.thumbnail = ClaimingSize(thumbnail, 65000, 65000);
    QTest::newRow("absurd dimensions") << WithExif(picture, Tiff(absurd)) << true << QSize();
    // 40 bytes stop two bytes into IFD1, after its entry count and before its entries.
    QTest::newRow("cut inside the block") << PhotoWithThumbnail(picture).left(40) << false << QSize();
    QTest::newRow("not a picture") << QByteArray(4096, 'x') << false << QSize();
}

void TestExifThumbnail::ExtractsOrRefuses()
{
    QFETCH(QByteArray, photo);
    QFETCH(bool, hasBytes);
    QFETCH(QSize, imageSize);
    const QByteArray bytes = ExifThumbnailBytes(photo);
    QCOMPARE(!bytes.isEmpty(), hasBytes);
    const QImage image = ThumbnailImage::FromBytes(bytes);
    QCOMPARE(image.size(), imageSize.isValid() ? imageSize : QSize(0, 0));
}

void TestExifThumbnail::DecodesLargePicturesAtThumbnailSize()
{
    const QImage image = ThumbnailImage::FromBytes(ExifFixture::PlainJpeg(QSize(4000, 3000)));
    // 4000 x 3000 comes out as 320 x 240, keeping the 4:3 shape.
    QCOMPARE(image.size(), QSize(320, 240));
    QVERIFY(ThumbnailImage::FromBytes(ExifFixture::ClaimingSize(ExifFixture::PlainJpeg(QSize(64, 64)), 9000, 10))
                .isNull());
}

QTEST_GUILESS_MAIN(TestExifThumbnail)
#include "test_exif_thumbnail.moc"
