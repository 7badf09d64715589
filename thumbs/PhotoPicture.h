#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// A photo's thumbnail from its bytes, as a camera's photos hold it: the
// thumbnail in the EXIF block of its first bytes, or the photo itself at
// thumbnail size when all of it is there and it has none. Decoding is the
// heavy part of a thumbnail: these run on the worker (ThumbnailWork).
namespace PhotoPicture {

// start: the file's first bytes; whole: they are all of it. Null when
// neither picture is there within the decoding budget.
QImage FromStart(const QByteArray& start, bool whole);
// A local copy: its first headBytes, then, only when they hold no
// thumbnail, the whole file if it is at most wholeBytes.
QImage FromFile(const QString& path, qint64 headBytes, qint64 wholeBytes);

}  // namespace PhotoPicture
