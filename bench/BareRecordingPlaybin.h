#pragma once

#include "media/SampleImage.h"

#include <QByteArray>
#include <QFileInfo>
#include <QString>
#include <QUrl>

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

// The references of the player benchmarks play a recording the way the
// client does, so that both sides do the same work: playbin3 (which keeps
// its decoder across the files of a drive) with video and sound only (no
// subtitles, soft volume, deinterlacing or colour balance), its own audio
// sink, and an appsink asking for the client's pixel format, one picture
// held at most, no quality-of-service skipping, late pictures dropped after
// a second. Only what the client does with a picture afterwards (handing it
// to the event loop) is left out. nullptr when GStreamer lacks an element.
inline GstElement* MakeBareRecordingPlaybin(const QString& file, GstAppSinkCallbacks callbacks, void* data)
{
    GstElement* playbin = gst_element_factory_make("playbin3", nullptr);
    GstElement* sink = gst_element_factory_make("appsink", nullptr);
    if (!playbin || !sink) {
        if (playbin)
            gst_object_unref(playbin);
        if (sink)
            gst_object_unref(sink);
        return nullptr;
    }
    GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, FrameFormatName(), nullptr);
    g_object_set(sink, "caps", caps, "max-buffers", 1u, "drop", TRUE, "qos", FALSE, "enable-last-sample", FALSE,
                 "max-lateness", gint64(1000 * GST_MSECOND), nullptr);
    gst_caps_unref(caps);
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, data, nullptr);
    const QByteArray uri = QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toEncoded();
    g_object_set(playbin, "uri", uri.constData(), "video-sink", sink, nullptr);
    gst_util_set_object_arg(G_OBJECT(playbin), "flags", "video+audio");
    return playbin;
}
