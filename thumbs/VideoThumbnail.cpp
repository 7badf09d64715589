#include "thumbs/VideoThumbnail.h"

#include "media/MediaRuntime.h"
#include "media/PipelineTeardown.h"
#include "media/SampleImage.h"
#include "media/StreamLimits.h"
#include "thumbs/ThumbnailImage.h"
#include "thumbs/ThumbsLog.h"

#include <QFile>
#include <QFileInfo>

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <atomic>
#include <mutex>

namespace {

// How often a thumbnail waiting for GStreamer's start looks again.
constexpr int AwaitRuntimeMs = 20;

}  // namespace

// What GStreamer's threads reach the thumbnail through; each callback holds
// a share, and the thumbnail leaves it before its pipeline goes.
struct VideoThumbnail::Link {
    std::mutex mutex;
    VideoThumbnail* owner = nullptr;
    GstElement* decode = nullptr;   // where the demuxer's picture goes
    GstElement* convert = nullptr;  // where the decoded picture goes
    std::atomic<bool> demuxedLinked{false};
    qint64 budgetBytes = 0;
    std::atomic<qint64> bytes{0};
    std::atomic<bool> videoLinked{false};
    std::atomic<bool> reported{false};
};

struct VideoThumbnailCallbacks {
    using Share = std::shared_ptr<VideoThumbnail::Link>;

    static gpointer NewShare(const Share& link) { return new Share(link); }
    static void DeleteShare(gpointer data) { delete static_cast<Share*>(data); }
    static void DeleteShareClosure(gpointer data, GClosure*) { DeleteShare(data); }
    static VideoThumbnail::Link& LinkOf(gpointer data) { return **static_cast<Share*>(data); }

    // The first report wins; the rest come too late to matter.
    static void Report(VideoThumbnail::Link& link, const QImage& image, const QString& why)
    {
        if (link.reported.exchange(true))
            return;
        std::lock_guard<std::mutex> lock(link.mutex);
        if (VideoThumbnail* owner = link.owner) {
            const VideoThumbnail::Link* from = &link;
            QMetaObject::invokeMethod(
                owner, [owner, from, image, why] { owner->Finish(from, image, why); }, Qt::QueuedConnection);
        }
    }

    static GstPadProbeReturn CountBytes(GstPad*, GstPadProbeInfo* info, gpointer data)
    {
        VideoThumbnail::Link& link = LinkOf(data);
        qint64 size = 0;
        if (GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info); buffer && (info->type & GST_PAD_PROBE_TYPE_BUFFER))
            size = static_cast<qint64>(gst_buffer_get_size(buffer));
        else if (GstBufferList* list = GST_PAD_PROBE_INFO_BUFFER_LIST(info); list && (info->type & GST_PAD_PROBE_TYPE_BUFFER_LIST))
            size = static_cast<qint64>(gst_buffer_list_calculate_size(list));
        if (link.bytes.fetch_add(size) + size <= link.budgetBytes)
            return GST_PAD_PROBE_OK;
        Report(link, QImage(), QStringLiteral("byte budget spent"));
        return GST_PAD_PROBE_DROP;
    }

    static GstBusSyncReply OnBusMessage(GstBus*, GstMessage* message, gpointer data)
    {
        VideoThumbnail::Link& link = LinkOf(data);
        if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
            GError* error = nullptr;
            gst_message_parse_error(message, &error, nullptr);
            Report(link, QImage(), QString::fromUtf8(error->message));
            g_error_free(error);
        } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS) {
            Report(link, QImage(), QStringLiteral("ended before a picture"));
        }
        gst_message_unref(message);
        return GST_BUS_DROP;
    }

    static GstFlowReturn OnPreroll(GstAppSink* sink, gpointer data)
    {
        GstSample* sample = gst_app_sink_pull_preroll(sink);
        if (!sample)
            return GST_FLOW_ERROR;
        // A copy: the frame's buffer goes back to the pipeline now.
        const QImage image = ThumbnailImage::Fit(ImageFromSample(sample).copy());
        gst_sample_unref(sample);
        VideoThumbnail::Link& link = LinkOf(data);
        Report(link, image, image.isNull() ? QStringLiteral("no picture in the frame") : QStringLiteral("first picture"));
        return GST_FLOW_OK;
    }

    static bool IsVideoPad(GstPad* pad)
    {
        GstCaps* caps = gst_pad_get_current_caps(pad);
        if (!caps)
            caps = gst_pad_query_caps(pad, nullptr);
        const GstStructure* structure = caps && !gst_caps_is_empty(caps) ? gst_caps_get_structure(caps, 0) : nullptr;
        const bool video = structure && g_str_has_prefix(gst_structure_get_name(structure), "video/");
        if (caps)
            gst_caps_unref(caps);
        return video;
    }

    // Links the first picture pad of element (the demuxer or the decoder) to
    // target's sink. Sound and any further picture stay unlinked: nothing
    // waits for them.
    static void LinkPicture(GstPad* pad, GstElement* target, std::atomic<bool>& linked, VideoThumbnail::Link& link)
    {
        if (!IsVideoPad(pad) || linked.exchange(true))
            return;
        GstPad* sinkPad = gst_element_get_static_pad(target, "sink");
        if (gst_pad_link(pad, sinkPad) != GST_PAD_LINK_OK)
            Report(link, QImage(), QStringLiteral("the picture could not be linked"));
        gst_object_unref(sinkPad);
    }

    static void OnDemuxedPad(GstElement*, GstPad* pad, gpointer data)
    {
        VideoThumbnail::Link& link = LinkOf(data);
        LinkPicture(pad, link.decode, link.demuxedLinked, link);
    }

    static void OnDecodedPad(GstElement*, GstPad* pad, gpointer data)
    {
        VideoThumbnail::Link& link = LinkOf(data);
        LinkPicture(pad, link.convert, link.videoLinked, link);
    }

    static void OnDemuxerDone(GstElement*, gpointer data)
    {
        VideoThumbnail::Link& link = LinkOf(data);
        if (!link.demuxedLinked)
            Report(link, QImage(), QStringLiteral("no picture in the file"));
    }

    static void OnDecoderDone(GstElement*, gpointer data)
    {
        VideoThumbnail::Link& link = LinkOf(data);
        if (!link.videoLinked)
            Report(link, QImage(), QStringLiteral("no picture in the file"));
    }

    static void OnElementAdded(GstBin*, GstBin*, GstElement* element, gpointer)
    {
        StreamLimits::GuardDecoder(element);
        // Frame threads hold the first picture back until as many frames
        // have come in, each costing bytes from the camera; slices do not.
        if (g_object_class_find_property(G_OBJECT_GET_CLASS(element), "thread-type"))
            gst_util_set_object_arg(G_OBJECT(element), "thread-type", "slice");
    }
};

VideoThumbnail::VideoThumbnail(QObject* parent) : QObject(parent)
{
    m_Deadline.setSingleShot(true);
    connect(&m_Deadline, &QTimer::timeout, this, [this] {
        if (!m_AwaitRuntime.isActive()) {
            Finish(m_Link.get(), QImage(), QStringLiteral("time budget spent"));
            return;
        }
        // No pipeline yet to report it.
        qCDebug(lcThumbs) << m_Source.toDisplayString() << "failed: GStreamer did not start within the budget";
        Release();
        Q_EMIT Done(QImage(), 0);
    });
    m_AwaitRuntime.setInterval(AwaitRuntimeMs);
    connect(&m_AwaitRuntime, &QTimer::timeout, this, [this] {
        if (!MediaRuntime::IsReady())
            return;
        m_AwaitRuntime.stop();
        Begin();
    });
}

VideoThumbnail::~VideoThumbnail()
{
    Release();
}

void VideoThumbnail::Start(const QUrl& source)
{
    Release();
    m_Source = source;
    m_Deadline.start(m_Budget.ms);
    // The window lists files while GStreamer may still be starting (a second
    // or more on a cold cache): the picture waits for it within its budget
    // instead of holding the window in Init.
    if (!MediaRuntime::IsReady()) {
        MediaRuntime::StartInBackground();
        m_AwaitRuntime.start();
        return;
    }
    Begin();
}

void VideoThumbnail::Begin()
{
    MediaRuntime::Init();
    if (!Build(m_Source)) {
        // Reported from the event loop, as every other outcome.
        VideoThumbnailCallbacks::Report(*m_Link, QImage(), QStringLiteral("no pipeline for this source"));
        return;
    }
    gst_element_set_state(m_Pipeline, GST_STATE_PAUSED);
}

bool VideoThumbnail::Build(const QUrl& source)
{
    m_Link = std::make_shared<Link>();
    m_Link->owner = this;
    m_Link->budgetBytes = m_Budget.bytes;
    const bool local = source.isLocalFile();
    // A FIFO or a device would hold the source for ever.
    if (local ? !QFileInfo(source.toLocalFile()).isFile() : source.scheme() != QLatin1String("http"))
        return false;
    GstElement* input = gst_element_factory_make(local ? "filesrc" : "souphttpsrc", nullptr);
    // The camera's recordings are MP4: its demuxer from the start asks for
    // the index at once, where finding the type first would let the camera
    // send on meanwhile. Not for a local file: the demuxer would pull from
    // it and push before the decoder, which the pipeline cannot tell is
    // downstream of it, had started; decodebin orders its own elements.
    const QString path = source.path();
    const bool mp4 = !local && (path.endsWith(QLatin1String(".mp4"), Qt::CaseInsensitive) ||
                                path.endsWith(QLatin1String(".mov"), Qt::CaseInsensitive));
    GstElement* demux = mp4 ? gst_element_factory_make("qtdemux", nullptr) : nullptr;
    GstElement* decode = gst_element_factory_make("decodebin", nullptr);
    GstElement* convert = gst_element_factory_make("videoconvert", nullptr);
    GstElement* scale = gst_element_factory_make("videoscale", nullptr);
    GstElement* sink = gst_element_factory_make("appsink", nullptr);
    m_Pipeline = gst_pipeline_new(nullptr);
    if (!input || !decode || !convert || !scale || !sink || (mp4 && !demux)) {
        for (GstElement* element : {input, demux, decode, convert, scale, sink}) {
            if (element)
                gst_object_unref(gst_object_ref_sink(element));
        }
        return false;
    }
    gst_bin_add_many(GST_BIN(m_Pipeline), input, decode, convert, scale, sink, nullptr);
    m_Link->decode = decode;
    m_Link->convert = convert;

    if (local) {
        g_object_set(input, "location", QFile::encodeName(source.toLocalFile()).constData(), nullptr);
    } else {
        // One try: a camera that does not answer within the budget has failed.
        g_object_set(input, "location", source.toEncoded().constData(), "retries", 0, "timeout",
                     static_cast<guint>(qMax(1, (m_Budget.ms + 999) / 1000)), nullptr);
    }
    GstPad* sourcePad = gst_element_get_static_pad(input, "src");
    gst_pad_add_probe(sourcePad, static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST),
                      &VideoThumbnailCallbacks::CountBytes, VideoThumbnailCallbacks::NewShare(m_Link),
                      &VideoThumbnailCallbacks::DeleteShare);
    gst_object_unref(sourcePad);

    GstCaps* caps = gst_caps_from_string(
        QByteArray("video/x-raw,format=") + FrameFormatName() + ",pixel-aspect-ratio=1/1,width=[1," +
        QByteArray::number(ThumbnailImage::MaxSide) + "],height=[1," + QByteArray::number(ThumbnailImage::MaxSide) + "]");
    g_object_set(sink, "caps", caps, "sync", FALSE, "max-buffers", 1u, "drop", TRUE, "enable-last-sample", FALSE, nullptr);
    gst_caps_unref(caps);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_preroll = &VideoThumbnailCallbacks::OnPreroll;
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, VideoThumbnailCallbacks::NewShare(m_Link),
                               &VideoThumbnailCallbacks::DeleteShare);

    if (!gst_element_link_many(convert, scale, sink, nullptr))
        return false;
    if (demux) {
        gst_bin_add(GST_BIN(m_Pipeline), demux);
        if (!gst_element_link(input, demux))
            return false;
        Connect(demux, "pad-added", G_CALLBACK(&VideoThumbnailCallbacks::OnDemuxedPad));
        Connect(demux, "no-more-pads", G_CALLBACK(&VideoThumbnailCallbacks::OnDemuxerDone));
    } else {
        m_Link->demuxedLinked = true;
        if (!gst_element_link(input, decode))
            return false;
    }
    Connect(decode, "pad-added", G_CALLBACK(&VideoThumbnailCallbacks::OnDecodedPad));
    Connect(decode, "no-more-pads", G_CALLBACK(&VideoThumbnailCallbacks::OnDecoderDone));
    g_signal_connect(decode, "deep-element-added", G_CALLBACK(&VideoThumbnailCallbacks::OnElementAdded), nullptr);

    GstBus* bus = gst_element_get_bus(m_Pipeline);
    gst_bus_set_sync_handler(bus, &VideoThumbnailCallbacks::OnBusMessage, VideoThumbnailCallbacks::NewShare(m_Link),
                             &VideoThumbnailCallbacks::DeleteShare);
    gst_object_unref(bus);
    return true;
}

void VideoThumbnail::Connect(GstElement* element, const char* signal, GCallback callback)
{
    g_signal_connect_data(element, signal, callback, VideoThumbnailCallbacks::NewShare(m_Link),
                          &VideoThumbnailCallbacks::DeleteShareClosure, GConnectFlags(0));
}

qint64 VideoThumbnail::BytesSpent() const
{
    return m_Link && !m_Source.isLocalFile() ? m_Link->bytes.load() : 0;
}

void VideoThumbnail::Finish(const Link* from, const QImage& image, const QString& why)
{
    // A report of a pipeline already gone arrives late: it is history.
    if (!m_Link || from != m_Link.get())
        return;
    const qint64 spent = BytesSpent();
    qCDebug(lcThumbs) << m_Source.toDisplayString() << (image.isNull() ? "failed:" : "from the") << why << spent
                      << "bytes";
    Release();
    Q_EMIT Done(image, spent);
}

void VideoThumbnail::Cancel()
{
    Release();
}

void VideoThumbnail::Release()
{
    m_Deadline.stop();
    m_AwaitRuntime.stop();
    if (m_Link) {
        std::lock_guard<std::mutex> lock(m_Link->mutex);
        m_Link->owner = nullptr;
    }
    m_Link.reset();
    if (m_Pipeline) {
        PipelineTeardown::Release(m_Pipeline);
        m_Pipeline = nullptr;
    }
}
