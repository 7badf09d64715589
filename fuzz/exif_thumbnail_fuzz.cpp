// A photo's first bytes as the camera sends them, through the EXIF reader
// and the bounded decoder the thumbnail takes from it.
#include "fuzz/FuzzCheck.h"
#include "thumbs/ExifThumbnail.h"
#include "thumbs/ThumbnailImage.h"

#include <QByteArray>
#include <QImage>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SilenceTraces();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray photo = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
    const QByteArray thumbnail = ExifThumbnailBytes(photo);
    // The thumbnail is a part of what was read, never more.
    FUZZ_CHECK(thumbnail.size() <= photo.size());
    const QImage image = ThumbnailImage::FromBytes(thumbnail);
    FUZZ_CHECK(image.isNull() || (image.width() <= ThumbnailImage::MaxSide && image.height() <= ThumbnailImage::MaxSide));
    return 0;
}
