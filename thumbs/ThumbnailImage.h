#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// The pictures the thumbnails are made of, decoded within a budget: what a
// JPEG will cost (JpegCost) is read from its markers before any memory is
// taken for it, and pixels are decoded at thumbnail size (libjpeg scales by
// up to 1/8 as it decodes). Only JPEG is decoded: cameras write their
// photos and thumbnails so, and no other format can be decoded smaller than
// it is. Past the budget a picture is no thumbnail. Within it the costliest
// pictures decode in under a quarter of a second on a busy two-core
// machine; still, callers run these off the window's thread (ThumbnailWork).
namespace ThumbnailImage {

// A thumbnail fits in this box, shape kept, never enlarged. It is what the
// cache keeps and what a hover shows; a table row scales it down further.
constexpr int MaxSide = 320;
// A picture claiming more than this either way is no camera's.
constexpr int MaxSourceSide = 8192;
// The budget of one decode. A photo is fetched or read whole only up to
// MaxEncodedBytes. Encoders write at most about ten scans, and a 24 MP
// progressive photo walks about 5 M blocks.
constexpr qint64 MaxEncodedBytes = 4 * 1024 * 1024;
constexpr int MaxScans = 100;
constexpr qint64 MaxBlockScans = 8 * 1024 * 1024;
constexpr qint64 MaxCoefficientBytes = 64 * 1024 * 1024;

// The size a picture of size source gets as a thumbnail.
QSize FittedSize(const QSize& source);
// image brought into the box; a null image stays null.
QImage Fit(const QImage& image);

// A thumbnail from a JPEG's bytes or file; null when they hold no JPEG or
// one beyond the budget or wider or taller than maxSourceSide.
QImage FromBytes(const QByteArray& bytes, int maxSourceSide = MaxSourceSide);
QImage FromFile(const QString& path, int maxSourceSide = MaxSourceSide);

}  // namespace ThumbnailImage
