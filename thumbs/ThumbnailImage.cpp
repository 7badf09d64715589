/*
 * Decodes JPEG bytes into thumbnails within a budget. Bytes over MaxEncodedBytes are refused
 * first. JpegCost then reads the markers, and Refusal judges the result against the limits. Qt's
 * jpeg reader must report the same size as the markers. It is told to decode at FittedSize, and
 * Fit brings the result into the box. FromFile checks the file before reading and bounds how much
 * it reads.
 */
#include "thumbs/ThumbnailImage.h"

#include "thumbs/JpegCost.h"
#include "thumbs/ThumbsLog.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace {

// Why a JPEG is no thumbnail before it is decoded, or nullptr.
const char* Refusal(const JpegCost& cost, int maxSourceSide)
{
    using namespace ThumbnailImage;
    // The checks run in order and the first one that fails gives the reason.
    if (!cost.decodable)
        return "not a JPEG libjpeg decodes";
    if (cost.size.width() > maxSourceSide || cost.size.height() > maxSourceSide)
        return "too large";
    if (cost.scans > MaxScans)
        return "too many scans";
    if (cost.blockScans > MaxBlockScans)
        return "too many blocks to decode";
    if (cost.coefficientBytes > MaxCoefficientBytes)
        return "too much memory to decode";
    return nullptr;
}

}  // namespace

namespace ThumbnailImage {

QSize FittedSize(const QSize& source)
{
    if (source.width() <= MaxSide && source.height() <= MaxSide)
        return source;
    // For example, 4000x3000 becomes 320x240. 8192x10 scales to 320x0 and is raised to 320x1.
    return source.scaled(MaxSide, MaxSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

QImage Fit(const QImage& image)
{
    if (image.isNull())
        return image;
    const QSize fitted = FittedSize(image.size());
    if (fitted == image.size())
        return image;
    // The image returns unchanged when the reader already gave it a fitting size.
    return image.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage FromBytes(const QByteArray& bytes, int maxSourceSide)
{
    // The byte count is checked before any markers are walked.
    if (bytes.size() > MaxEncodedBytes) {
        qCDebug(lcThumbs) << "picture refused:" << bytes.size() << "bytes";
        return QImage();
    }
    const JpegCost cost = JpegCost::Of(bytes);
    if (const char* why = Refusal(cost, maxSourceSide)) {
        qCDebug(lcThumbs).nospace() << "picture refused, " << why << ": " << cost.size << ", " << cost.scans
                                    << " scans, " << cost.blockScans << " blocks, " << cost.coefficientBytes
                                    << " bytes of coefficients";
        return QImage();
    }
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return QImage();
    QImageReader reader(&buffer, "jpeg");
    // The format is forced to jpeg and not sniffed, so no other plug-in decodes these bytes.
    reader.setDecideFormatFromContent(false);
    // The plug-in reads the frame header itself; it must be the one judged.
    if (reader.size() != cost.size) {
        qCDebug(lcThumbs) << "picture refused, claimed size" << reader.size() << "against" << cost.size;
        return QImage();
    }
    // The reader is asked to decode straight at thumbnail size instead of at full size.
    reader.setScaledSize(FittedSize(cost.size));
    QImage image;
    if (!reader.read(&image)) {
        qCDebug(lcThumbs) << "picture not decoded:" << reader.errorString();
        return QImage();
    }
    return Fit(image);
}

QImage FromFile(const QString& path, int maxSourceSide)
{
    // A FIFO or a device would hold the thread until someone writes to it.
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > MaxEncodedBytes)
        return QImage();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QImage();
    // One byte over the limit is read, so a file that grew since its size was read is refused by
    // FromBytes.
    return FromBytes(file.read(MaxEncodedBytes + 1), maxSourceSide);
}

}  // namespace ThumbnailImage
