/*
 * Makes a photo's thumbnail from bytes already at hand. FromStart tries the EXIF thumbnail in the
 * leading bytes first, and decodes the bytes as the whole photo only when they are all of the
 * file. FromFile reads a local file's head and passes it to FromStart. Only when that gives no
 * picture does it read the rest, and only if the file fits both wholeBytes and MaxEncodedBytes.
 */
#include "thumbs/PhotoPicture.h"

#include "thumbs/ExifThumbnail.h"
#include "thumbs/ThumbnailImage.h"
#include "thumbs/ThumbsLog.h"

#include <QFile>
#include <QFileInfo>

namespace PhotoPicture {

QImage FromStart(const QByteArray& start, bool whole)
{
    const QByteArray exif = ExifThumbnailBytes(start);
    if (!exif.isEmpty()) {
        const QImage image = ThumbnailImage::FromBytes(exif);
        if (!image.isNull())
            return image;
    }
    // An EXIF thumbnail that fails to decode still falls through to the whole picture when whole
    // is set.
    return whole ? ThumbnailImage::FromBytes(start) : QImage();
}

QImage FromFile(const QString& path, qint64 headBytes, qint64 wholeBytes)
{
    // A FIFO or a device would hold the thread until someone writes to it.
    const QFileInfo info(path);
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return QImage();
    const QByteArray head = file.read(headBytes);
    // A file shorter than headBytes is read whole by this one read, so no second read follows.
    const bool whole = head.size() >= info.size();
    QImage image = FromStart(head, whole);
    if (!image.isNull() || whole)
        return image;
    // For example, with a 64 KiB head, a 5 MiB file is refused under a 4 MiB MaxEncodedBytes,
    // whatever wholeBytes is.
    if (info.size() > qMin(wholeBytes, ThumbnailImage::MaxEncodedBytes)) {
        qCDebug(lcThumbs) << path << "has no EXIF thumbnail and is too large to decode:" << info.size() << "bytes";
        return QImage();
    }
    // The second read continues where the head stopped.
    return ThumbnailImage::FromBytes(head + file.read(wholeBytes - head.size()));
}

}  // namespace PhotoPicture
