/*
 * Pulls the camera's embedded thumbnail out of the leading bytes of a JPEG by handing them to
 * libexif, which parses the EXIF block and holds any thumbnail in data->data. Those bytes are
 * copied into a QByteArray before the ExifData and the log are released, so the result does not
 * depend on libexif's memory.
 */
#include "thumbs/ExifThumbnail.h"

#include <libexif/exif-data.h>
#include <libexif/exif-log.h>

namespace {

// Broken blocks are the rule on hostile input; libexif's complaints about
// them would only flood the trace.
void IgnoreExifLog(ExifLog*, ExifLogCode, const char*, const char*, va_list, void*) {}

}  // namespace

QByteArray ExifThumbnailBytes(const QByteArray& jpegStart)
{
    if (jpegStart.isEmpty())
        return QByteArray();
    ExifData* data = exif_data_new();
    if (!data)
        return QByteArray();
    ExifLog* log = exif_log_new();
    if (log) {
        exif_log_set_func(log, &IgnoreExifLog, nullptr);
        exif_data_log(data, log);
    }
    exif_data_load_data(data, reinterpret_cast<const unsigned char*>(jpegStart.constData()),
                        static_cast<unsigned int>(jpegStart.size()));
    QByteArray thumbnail;
    // A null pointer or zero size means no thumbnail was found, and the result stays empty.
    if (data->data && data->size > 0)
        thumbnail = QByteArray(reinterpret_cast<const char*>(data->data), static_cast<int>(data->size));
    exif_data_unref(data);
    if (log)
        exif_log_unref(log);
    return thumbnail;
}
