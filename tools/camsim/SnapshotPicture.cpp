/*
 * Builds a one-shot GStreamer pipeline on each call that makes a single 320x180 test frame. A
 * buffer probe on the encoder's input stamps the current time on the frame, which is then encoded
 * as JPEG. The result is pulled from an appsink, and the pipeline is torn down.
 */
#include "tools/camsim/SnapshotPicture.h"

#include "tools/camsim/FramePainter.h"

#include <QDebug>

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

namespace {

// Runs on the raw frame just before jpegenc. Returning OK lets the buffer go on whether or not it
// could be mapped.
GstPadProbeReturn stampTime(GstPad* pad, GstPadProbeInfo* info, gpointer)
{
    GstVideoFrame frame;
    if (FramePainter::mapProbedFrame(pad, info, &frame)) {
        FramePainter::burnClock(&frame, QTime::currentTime());
        gst_video_frame_unmap(&frame);
    }
    return GST_PAD_PROBE_OK;
}

}  // namespace

namespace SnapshotPicture {

QByteArray take(int waitMs)
{
    gst_init(nullptr, nullptr);
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch("videotestsrc num-buffers=1 pattern=smpte "
                                            "! video/x-raw,format=I420,width=320,height=180 "
                                            "! jpegenc name=encoder ! appsink name=picture sync=false",
                                            &error);
    // gst_parse_launch can report an error and still return a partial pipeline, so both are
    // released.
    if (error != nullptr) {
        qDebug().noquote() << "camsim: no picture encoder:" << error->message;
        g_clear_error(&error);
        if (pipeline != nullptr)
            gst_object_unref(pipeline);
        return QByteArray();
    }
    GstElement* encoder = gst_bin_get_by_name(GST_BIN(pipeline), "encoder");
    GstPad* raw = gst_element_get_static_pad(encoder, "sink");
    gst_pad_add_probe(raw, GST_PAD_PROBE_TYPE_BUFFER, stampTime, nullptr, nullptr);
    gst_object_unref(raw);
    gst_object_unref(encoder);
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "picture");
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    // With sync=false the sample arrives as soon as it is encoded. The wait is waitMs in
    // nanoseconds, so 500 becomes 500,000,000.
    GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(sink), static_cast<GstClockTime>(waitMs) * GST_MSECOND);
    QByteArray jpeg;
    if (sample != nullptr) {
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        GstMapInfo map;
        if (buffer != nullptr && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            jpeg = QByteArray(reinterpret_cast<const char*>(map.data), static_cast<int>(map.size));
            gst_buffer_unmap(buffer, &map);
        }
        gst_sample_unref(sample);
    }
    // Going to NULL before the last unref stops the pipeline's streaming thread.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(sink);
    gst_object_unref(pipeline);
    return jpeg;
}

}  // namespace SnapshotPicture
