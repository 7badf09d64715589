/*
 * Wraps a GStreamer sample's picture in a QImage that points into the mapped buffer. The caps must
 * give the platform's RGB32 byte order and a size within MaxPictureSide on both sides. The frame
 * is then mapped for reading, and ReleaseFrame unmaps and frees it once the last image sharing
 * those pixels goes.
 */
#include "media/SampleImage.h"

#include "media/StreamLimits.h"

#include <QtGlobal>

#include <gst/gst.h>
#include <gst/video/video.h>

namespace {

// The mapping holds a reference to the buffer until the image lets go.
void ReleaseFrame(void* data)
{
    auto* frame = static_cast<GstVideoFrame*>(data);
    gst_video_frame_unmap(frame);
    delete frame;
}

}  // namespace

const char* FrameFormatName()
{
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    // QImage::Format_RGB32 is a 32-bit 0xffRRGGBB word, which sits in memory as the bytes B, G, R,
    // x on a little-endian machine.
    return "BGRx";
#else
    return "xRGB";
#endif
}

QImage ImageFromSample(GstSample* sample)
{
    GstVideoInfo info;
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    GstCaps* caps = gst_sample_get_caps(sample);
    // Any failure gives a null image, never a partly built one.
    if (!buffer || !caps || !gst_video_info_from_caps(&info, caps))
        return QImage();
    if (GST_VIDEO_INFO_FORMAT(&info) != gst_video_format_from_string(FrameFormatName()))
        return QImage();
    const int width = GST_VIDEO_INFO_WIDTH(&info);
    const int height = GST_VIDEO_INFO_HEIGHT(&info);
    if (width <= 0 || height <= 0 || width > StreamLimits::MaxPictureSide ||
        height > StreamLimits::MaxPictureSide)
        return QImage();
    auto* frame = new GstVideoFrame;
    if (!gst_video_frame_map(frame, &info, buffer, GST_MAP_READ)) {
        // Nothing is mapped yet, so the frame is only freed and not unmapped.
        delete frame;
        return QImage();
    }
    const auto* pixels = static_cast<const uchar*>(GST_VIDEO_FRAME_PLANE_DATA(frame, 0));
    // The mapped plane's stride is passed on, since rows may be padded past width times four
    // bytes.
    const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(frame, 0);
    return QImage(pixels, width, height, stride, QImage::Format_RGB32, ReleaseFrame, frame);
}
