#pragma once

#include <QByteArray>

// The thumbnail a camera stores in a photo's EXIF block, as the bytes of a
// small JPEG; empty when there is none or the block does not hold together
// (an offset past the data, a loop of directories). jpegStart is the start
// of the file: the EXIF block sits in its first 64 KiB, so a part is enough.
QByteArray ExifThumbnailBytes(const QByteArray& jpegStart);
