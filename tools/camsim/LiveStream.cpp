#include "tools/camsim/LiveStream.h"

#include "protocol/Protocol.h"

#include <QAbstractEventDispatcher>
#include <QByteArray>
#include <QTime>

#include <gst/gst.h>
#include <gst/rtsp-server/rtsp-server.h>
#include <gst/video/video.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <mutex>

namespace {

constexpr int FramesPerSecond = 25;
// A key frame every 0.4 s: a client that joins late, or a decoder that lost
// a frame, has a whole picture again within that time.
constexpr int KeyFrameInterval = 10;
// Five frames: long enough that a player shows at least one of them.
constexpr qint64 MarkerNs = 200 * 1000 * 1000;
// One emulator serves a handful of local players; far more is a runaway test.
constexpr guint MaxSessions = 64;

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<qint64>(now.tv_sec) * 1000 * 1000 * 1000 + now.tv_nsec;
}

quint32 pack(const YuvColour& colour)
{
    return static_cast<quint32>(colour.y) << 16 | static_cast<quint32>(colour.u) << 8 | colour.v;
}

YuvColour unpack(quint32 packed)
{
    return YuvColour{static_cast<quint8>(packed >> 16), static_cast<quint8>(packed >> 8), static_cast<quint8>(packed)};
}

QByteArray launchLine(const QSize& size)
{
    // The clock, the marker and the freeze are the work of a probe on the
    // encoder's input.
    return QStringLiteral("( videotestsrc is-live=true pattern=smpte horizontal-speed=4 "
                          "! video/x-raw,format=I420,width=%1,height=%2,framerate=%3/1 "
                          "! x264enc name=encoder tune=zerolatency speed-preset=ultrafast key-int-max=%4 "
                          "! rtph264pay name=pay0 pt=96 config-interval=-1 )")
        .arg(size.width())
        .arg(size.height())
        .arg(FramesPerSecond)
        .arg(KeyFrameInterval)
        .toUtf8();
}

GstRTSPFilterResult closeClient(GstRTSPServer*, GstRTSPClient*, gpointer)
{
    return GST_RTSP_FILTER_REMOVE;
}

GstRTSPFilterResult countClient(GstRTSPServer*, GstRTSPClient*, gpointer count)
{
    ++*static_cast<int*>(count);
    return GST_RTSP_FILTER_KEEP;
}

}  // namespace

// What the control channel tells the streaming threads, and what they tell
// it back. Each pipeline's probe holds a share, so a pipeline that is still
// shutting down never reads freed memory.
struct PictureControl {
    std::atomic<bool> frozen{false};
    std::atomic<int> startDelayMs{0};
    std::atomic<quint32> markerColour{0};
    std::atomic<qint64> markerUntilNs{0};
    std::mutex mutex;
    std::condition_variable painted;
    qint64 firstPaintNs = -1; // guarded by mutex

    void notePainted(qint64 when)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (firstPaintNs >= 0)
                return;
            firstPaintNs = when;
        }
        painted.notify_all();
    }
};

namespace {

// One media's view of the control. The server builds a media for each
// DESCRIBE that finds none to share and answers once the encoder's first
// picture has come through, so holding the pictures holds the answer.
struct MediaProbe {
    std::shared_ptr<PictureControl> control;
    qint64 holdUntilNs;
};

GstPadProbeReturn onRawFrame(GstPad* pad, GstPadProbeInfo* info, gpointer data)
{
    MediaProbe& probe = *static_cast<MediaProbe*>(data);
    PictureControl& control = *probe.control;
    if (control.frozen)
        return GST_PAD_PROBE_DROP;
    if (monotonicNs() < probe.holdUntilNs)
        return GST_PAD_PROBE_DROP;
    GstVideoFrame frame;
    if (!FramePainter::mapProbedFrame(pad, info, &frame))
        return GST_PAD_PROBE_OK;
    const bool marked = monotonicNs() < control.markerUntilNs;
    if (marked)
        FramePainter::fill(&frame, unpack(control.markerColour));
    else
        FramePainter::burnClock(&frame, QTime::currentTime());
    gst_video_frame_unmap(&frame);
    if (marked)
        control.notePainted(monotonicNs());
    return GST_PAD_PROBE_OK;
}

void releaseProbe(gpointer data)
{
    delete static_cast<MediaProbe*>(data);
}

}  // namespace

LiveStream::LiveStream(const QSize& frameSize)
    : m_Control(std::make_shared<PictureControl>())
{
    gst_init(nullptr, nullptr);
    m_Server = gst_rtsp_server_new();
    GstRTSPSessionPool* pool = gst_rtsp_server_get_session_pool(m_Server);
    gst_rtsp_session_pool_set_max_sessions(pool, MaxSessions);
    g_object_unref(pool);
    m_Mounts = gst_rtsp_server_get_mount_points(m_Server);
    m_Factory = gst_rtsp_media_factory_new();
    gst_rtsp_media_factory_set_launch(m_Factory, launchLine(frameSize).constData());
    gst_rtsp_media_factory_set_shared(m_Factory, TRUE);
    g_signal_connect(m_Factory, "media-configure", G_CALLBACK(&LiveStream::configureMedia), this);
}

LiveStream::~LiveStream()
{
    if (m_SourceId != 0)
        g_source_remove(m_SourceId);
    stop();
    g_signal_handlers_disconnect_by_data(m_Factory, this);
    g_object_unref(m_Factory);
    g_object_unref(m_Mounts);
    g_object_unref(m_Server);
}

bool LiveStream::listen(quint16 port, QString* error)
{
    const QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (dispatcher == nullptr || !dispatcher->inherits("QEventDispatcherGlib")) {
        *error = QStringLiteral("the stream server needs Qt's glib event loop (is QT_NO_GLIB set?)");
        return false;
    }
    gst_rtsp_server_set_address(m_Server, "127.0.0.1");
    gst_rtsp_server_set_service(m_Server, QByteArray::number(port).constData());
    m_SourceId = gst_rtsp_server_attach(m_Server, nullptr);
    if (m_SourceId == 0) {
        *error = QStringLiteral("port %1 cannot be bound").arg(port);
        return false;
    }
    m_Port = static_cast<quint16>(gst_rtsp_server_get_bound_port(m_Server));
    start();
    return true;
}

void LiveStream::start()
{
    if (m_Serving)
        return;
    g_object_ref(m_Factory);
    gst_rtsp_mount_points_add_factory(m_Mounts, Protocol::StreamPath, m_Factory);
    m_Serving = true;
}

void LiveStream::stop()
{
    if (!m_Serving)
        return;
    m_Serving = false;
    gst_rtsp_mount_points_remove_factory(m_Mounts, Protocol::StreamPath);
    g_list_free(gst_rtsp_server_client_filter(m_Server, closeClient, nullptr));
}

void LiveStream::setFrozen(bool frozen)
{
    m_Control->frozen = frozen;
}

bool LiveStream::isFrozen() const
{
    return m_Control->frozen;
}

void LiveStream::setStartDelay(int delayMs)
{
    m_Control->startDelayMs = qBound(0, delayMs, MaxStartDelayMs);
}

int LiveStream::startDelay() const
{
    return m_Control->startDelayMs;
}

int LiveStream::clientCount() const
{
    int count = 0;
    g_list_free(gst_rtsp_server_client_filter(m_Server, countClient, &count));
    return count;
}

qint64 LiveStream::injectMarker(const YuvColour& colour, int waitMs)
{
    if (!m_Serving || isFrozen() || clientCount() == 0)
        return -1;
    std::unique_lock<std::mutex> lock(m_Control->mutex);
    m_Control->firstPaintNs = -1;
    m_Control->markerColour = pack(colour);
    m_Control->markerUntilNs = monotonicNs() + MarkerNs;
    m_Control->painted.wait_for(lock, std::chrono::milliseconds(waitMs),
                                [this] { return m_Control->firstPaintNs >= 0; });
    return m_Control->firstPaintNs;
}

void LiveStream::configureMedia(GstRTSPMediaFactory*, GstRTSPMedia* media, void* self)
{
    auto* stream = static_cast<LiveStream*>(self);
    GstElement* bin = gst_rtsp_media_get_element(media);
    GstElement* encoder = gst_bin_get_by_name(GST_BIN(bin), "encoder");
    if (encoder != nullptr) {
        GstPad* pad = gst_element_get_static_pad(encoder, "sink");
        const qint64 holdUntilNs = monotonicNs() + qint64(stream->m_Control->startDelayMs) * 1000 * 1000;
        gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, onRawFrame,
                          new MediaProbe{stream->m_Control, holdUntilNs}, releaseProbe);
        gst_object_unref(pad);
        gst_object_unref(encoder);
    }
    gst_object_unref(bin);
}
