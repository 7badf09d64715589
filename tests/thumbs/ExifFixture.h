#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QDataStream>
#include <QImage>
#include <QRandomGenerator>
#include <QSize>

// Photos made by the tests themselves: JPEGs from QImage, and EXIF blocks
// written byte by byte, so a broken block shows exactly the fault it holds.
namespace ExifFixture {

inline QByteArray Jpeg(const QImage& image, int quality = 85)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", quality);
    return bytes;
}

inline QByteArray PlainJpeg(const QSize& size, const QColor& colour = Qt::darkCyan)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return Jpeg(image);
}

// Noise compresses badly, so a photo of a few megabytes is quick to make.
inline QByteArray NoisyJpeg(const QSize& size, int quality = 92)
{
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = 0xff000000u | (random.generate() & 0xffffffu);
    }
    return Jpeg(image, quality);
}

struct Block {
    QByteArray thumbnail;
    // Where IFD1 says the thumbnail is; -1: where it really is.
    qint64 claimedOffset = -1;
    // Its claimed length; -1: its real one.
    qint64 claimedLength = -1;
    // IFD0 names itself as the next directory and as its EXIF directory.
    bool loop = false;
};

// A TIFF structure as the EXIF block holds it: IFD0 with an orientation,
// IFD1 with the thumbnail's place, then the thumbnail.
inline QByteArray Tiff(const Block& block)
{
    QByteArray tiff;
    QDataStream out(&tiff, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    auto entry = [&out](quint16 tag, quint16 type, quint32 value) {
        out << tag << type << quint32(1);
        if (type == 3)
            out << quint16(value) << quint16(0);
        else
            out << value;
    };
    out.writeRawData("II", 2);
    out << quint16(42) << quint32(8);
    const quint16 ifd0Entries = block.loop ? 2 : 1;
    const quint32 ifd1 = 8 + 2 + 12 * ifd0Entries + 4;
    out << ifd0Entries;
    entry(0x0112, 3, 1);
    if (block.loop)
        entry(0x8769, 4, 8);
    out << quint32(block.loop ? 8 : ifd1);
    const quint32 thumbnailAt = ifd1 + 2 + 12 * 3 + 4;
    out << quint16(3);
    entry(0x0103, 3, 6);
    entry(0x0201, 4, block.claimedOffset >= 0 ? quint32(block.claimedOffset) : thumbnailAt);
    entry(0x0202, 4, block.claimedLength >= 0 ? quint32(block.claimedLength) : quint32(block.thumbnail.size()));
    out << quint32(0);
    out.writeRawData(block.thumbnail.constData(), block.thumbnail.size());
    return tiff;
}

// jpeg with an APP1 EXIF segment holding tiff right after its start marker.
inline QByteArray WithExif(const QByteArray& jpeg, const QByteArray& tiff)
{
    const int length = 2 + 6 + tiff.size();
    QByteArray segment("\xff\xe1", 2);
    segment += char(length >> 8);
    segment += char(length & 0xff);
    segment += QByteArray("Exif\0\0", 6);
    segment += tiff;
    return jpeg.left(2) + segment + jpeg.mid(2);
}

inline QByteArray Thumbnail()
{
    return PlainJpeg(QSize(160, 120), Qt::darkRed);
}

inline QByteArray PhotoWithThumbnail(const QByteArray& picture)
{
    Block block;
    block.thumbnail = Thumbnail();
    return WithExif(picture, Tiff(block));
}

// A JPEG whose frame header claims width x height.
inline QByteArray ClaimingSize(QByteArray jpeg, quint16 width, quint16 height)
{
    const int frame = jpeg.indexOf(QByteArray("\xff\xc0", 2));
    if (frame < 0)
        return jpeg;
    jpeg[frame + 5] = char(height >> 8);
    jpeg[frame + 6] = char(height & 0xff);
    jpeg[frame + 7] = char(width >> 8);
    jpeg[frame + 8] = char(width & 0xff);
    return jpeg;
}

}  // namespace ExifFixture
