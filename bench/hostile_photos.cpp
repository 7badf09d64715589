// Writes the hostile photos of the thumbnail-hostile benchmark into DIR,
// with the tests' own generator:
//   exif-thumbnail.jpg  a 640 x 480 photo whose EXIF thumbnail is 632 empty
//                       scans of 8192 x 8192 (70 KB in all, 64 KB of them
//                       the thumbnail)
//   empty-scans.jpg     a photo without one, 2969 empty scans of 8192 x 8192
//                       (300 KB)
// Decoded without a budget, they held the window's thread 5 s and 16 s.
//   make_hostile_photos DIR

#include "tests/thumbs/ExifFixture.h"
#include "tests/thumbs/HostileJpeg.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>

namespace {

bool Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_hostile_photos DIR\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    ExifFixture::Block block;
    block.thumbnail = HostileJpeg::EmptyScans(8192, 8192, 632);
    const QByteArray exifThumbnail =
        ExifFixture::WithExif(ExifFixture::PlainJpeg(QSize(640, 480)), ExifFixture::Tiff(block));
    if (!Write(dir.filePath(QStringLiteral("exif-thumbnail.jpg")), exifThumbnail) ||
        !Write(dir.filePath(QStringLiteral("empty-scans.jpg")), HostileJpeg::EmptyScans(8192, 8192, 2969))) {
        std::fprintf(stderr, "make_hostile_photos: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
