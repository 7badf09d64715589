#include "thumbs/ThumbnailImage.h"

#include "thumbs/ThumbsLog.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace {

QImage Read(QIODevice* device)
{
    QImageReader reader(device);
    const QSize claimed = reader.size();
    if (!claimed.isValid() || claimed.width() > ThumbnailImage::MaxSourceSide ||
        claimed.height() > ThumbnailImage::MaxSourceSide) {
        qCDebug(lcThumbs) << "picture refused, claimed size" << claimed;
        return QImage();
    }
    reader.setScaledSize(ThumbnailImage::FittedSize(claimed));
    QImage image;
    if (!reader.read(&image)) {
        qCDebug(lcThumbs) << "picture not decoded:" << reader.errorString();
        return QImage();
    }
    return ThumbnailImage::Fit(image);
}

}  // namespace

namespace ThumbnailImage {

QSize FittedSize(const QSize& source)
{
    if (source.width() <= MaxSide && source.height() <= MaxSide)
        return source;
    return source.scaled(MaxSide, MaxSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

QImage Fit(const QImage& image)
{
    if (image.isNull())
        return image;
    const QSize fitted = FittedSize(image.size());
    if (fitted == image.size())
        return image;
    return image.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage FromBytes(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return QImage();
    return Read(&buffer);
}

QImage FromFile(const QString& path)
{
    // A FIFO or a device would hold the thread until someone writes to it.
    if (!QFileInfo(path).isFile())
        return QImage();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QImage();
    return Read(&file);
}

}  // namespace ThumbnailImage
