#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// The pictures the thumbnails are made of, decoded with bounds: a header's
// claimed size is checked before any pixel memory is taken, and pixels are
// decoded at thumbnail size where the format allows it (JPEG does).
namespace ThumbnailImage {

// A thumbnail fits in this box, shape kept, never enlarged. It is what the
// cache keeps and what a hover shows; a table row scales it down further.
constexpr int MaxSide = 320;
// A picture claiming more than this either way is no camera's.
constexpr int MaxSourceSide = 8192;

// The size a picture of size source gets as a thumbnail.
QSize FittedSize(const QSize& source);
// image brought into the box; a null image stays null.
QImage Fit(const QImage& image);

// A thumbnail from encoded bytes or a file; null when they hold no picture
// or one beyond MaxSourceSide.
QImage FromBytes(const QByteArray& bytes);
QImage FromFile(const QString& path);

}  // namespace ThumbnailImage
