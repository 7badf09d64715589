/*
 * Helpers for the live-view benchmarks, which time the client's live window against a bare
 * GStreamer pipeline reading the same local RTSP stream. LiveClient builds the real main window
 * with a GStreamer player and attaches a PaintProbe to its live view, which reports each paint's
 * time and the frame's centre pixel. BareRtspPipeline decodes the stream straight into an appsink
 * and reports its first sample, and, while watching is armed, the first sample whose centre pixel
 * has the marker colour. Both sides stamp their events with MonotonicNs, so the times can be
 * compared directly.
 */
#include "bench/LiveBenchSupport.h"

#include "media/GstMediaPlayer.h"
#include "media/SampleImage.h"
#include "media/widgets/VideoView.h"
#include "protocol/Protocol.h"

#include <QEvent>
#include <QEventLoop>
#include <QTimer>

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <algorithm>
#include <cstring>
#include <ctime>

qint64 MonotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // The seconds are widened before multiplying: 2 s and 500 ns give 2000000500.
    return static_cast<qint64>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

QString LiveStreamUrl(quint16 rtspPort)
{
    return QStringLiteral("rtsp://127.0.0.1:%1%2").arg(rtspPort).arg(QLatin1String(Protocol::StreamPath));
}

const char MarkerColourName[] = "#ff8000";

bool IsMarkerColour(QRgb pixel)
{
    // Wide margins: the colour went through I420, H.264 and back.
    return qRed(pixel) > 200 && qGreen(pixel) > 80 && qGreen(pixel) < 180 && qBlue(pixel) < 80;
}

void Pause(int ms)
{
    // A nested event loop keeps queued signals and paints flowing during the wait, which a sleep
    // would block.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

double Median(std::vector<double> values)
{
    // values is taken by value, so sorting leaves the caller's list alone: {3,1,2} gives 2, and
    // {4,1,3,2} gives (2+3)/2 = 2.5.
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

LiveClient::LiveClient()
    : window([] { return std::unique_ptr<MediaPlayer>(new GstMediaPlayer); }),
      probe(window.findChild<VideoView*>(QStringLiteral("LiveVideo")))
{
}

PaintProbe::PaintProbe(VideoView* view) : m_View(view)
{
    // The probe looks up the view by the object name "LiveVideo" inside the window.
    m_View->installEventFilter(this);
}

bool PaintProbe::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_View && event->type() == QEvent::Paint) {
        const QImage& frame = m_View->CurrentFrame();
        if (!frame.isNull())
            Q_EMIT Painted(MonotonicNs(), frame.pixel(frame.width() / 2, frame.height() / 2));
    }
    // Returning false lets the paint reach the view, so the timestamp is taken just before the
    // view paints itself.
    return false;
}

BareRtspPipeline::BareRtspPipeline(const QString& url)
{
    // The pipeline uses rtspsrc over TCP with 180 ms latency, then decodebin, then conversion to
    // the client's pixel format; emit-signals is required for the new-preroll and new-sample
    // signals.
    const QString description =
        QStringLiteral("rtspsrc name=source protocols=tcp latency=180 buffer-mode=none drop-on-latency=true "
                       "location=%1 ! decodebin ! videoconvert ! video/x-raw,format=%2 "
                       "! appsink name=sink emit-signals=true")
            .arg(url, QLatin1String(FrameFormatName()));
    GError* error = nullptr;
    m_Pipeline = gst_parse_launch(description.toUtf8().constData(), &error);
    // A parse error can still leave a partial pipeline, so it is released and m_Pipeline stays
    // null, which makes Play return false.
    if (error != nullptr) {
        g_error_free(error);
        if (m_Pipeline != nullptr)
            gst_object_unref(m_Pipeline);
        m_Pipeline = nullptr;
        return;
    }
    GstElement* sink = gst_bin_get_by_name(GST_BIN(m_Pipeline), "sink");
    g_signal_connect(sink, "new-preroll", G_CALLBACK(&BareRtspPipeline::OnPreroll), this);
    g_signal_connect(sink, "new-sample", G_CALLBACK(&BareRtspPipeline::OnSample), this);
    // gst_bin_get_by_name returned a reference, which is dropped once the signals are connected.
    gst_object_unref(sink);
}

BareRtspPipeline::~BareRtspPipeline()
{
    if (m_Pipeline == nullptr)
        return;
    // The pipeline is moved to the NULL state before the last reference goes, so its streaming
    // threads stop first.
    gst_element_set_state(m_Pipeline, GST_STATE_NULL);
    gst_object_unref(m_Pipeline);
}

bool BareRtspPipeline::Play()
{
    return m_Pipeline != nullptr && gst_element_set_state(m_Pipeline, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
}

// The first picture reaches the sink as its preroll, before the sink's clock
// lets it be rendered; the client shows that one too.
int BareRtspPipeline::OnPreroll(GstElement* sink, void* data)
{
    auto* self = static_cast<BareRtspPipeline*>(data);
    const qint64 now = MonotonicNs();
    GstSample* sample = gst_app_sink_pull_preroll(GST_APP_SINK(sink));
    if (sample == nullptr)
        return GST_FLOW_OK;
    // The exchange makes FirstSample fire only once, whichever of the preroll and sample callbacks
    // comes first.
    if (!self->m_FirstSent.exchange(true))
        Q_EMIT self->FirstSample(now);
    gst_sample_unref(sample);
    return GST_FLOW_OK;
}

int BareRtspPipeline::OnSample(GstElement* sink, void* data)
{
    auto* self = static_cast<BareRtspPipeline*>(data);
    const qint64 now = MonotonicNs();
    GstSample* sample = gst_app_sink_pull_sample(GST_APP_SINK(sink));
    if (sample == nullptr)
        return GST_FLOW_OK;
    ++self->m_Samples;
    if (!self->m_FirstSent.exchange(true))
        Q_EMIT self->FirstSample(now);
    if (self->m_Watching) {
        GstVideoInfo info;
        GstMapInfo map;
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        if (gst_video_info_from_caps(&info, gst_sample_get_caps(sample)) && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            // The centre pixel is at half the height times the row stride plus half the width
            // times 4 bytes: for 1280 by 720 with a 5120-byte stride, 360*5120 + 640*4 = 1845760.
            const gsize offset = static_cast<gsize>(GST_VIDEO_INFO_HEIGHT(&info) / 2) * GST_VIDEO_INFO_PLANE_STRIDE(&info, 0) +
                                 static_cast<gsize>(GST_VIDEO_INFO_WIDTH(&info) / 2) * 4;
            if (offset + 4 <= map.size) {
                quint32 pixel = 0;
                memcpy(&pixel, map.data + offset, sizeof pixel);
                // Clearing m_Watching with exchange makes MarkerSeen fire once each time watching
                // is armed.
                if (IsMarkerColour(pixel) && self->m_Watching.exchange(false))
                    Q_EMIT self->MarkerSeen(now);
            }
            gst_buffer_unmap(buffer, &map);
        }
    }
    gst_sample_unref(sample);
    return GST_FLOW_OK;
}
