#include "media/ClipExporter.h"

#include "media/MediaLog.h"
#include "media/MediaRuntime.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include <memory>

namespace {

// Long enough for any local file to open or a muxer to finish its index;
// a worker that waits longer is stuck, not slow.
constexpr GstClockTime OpenTimeout = 10 * GST_SECOND;
constexpr GstClockTime PollInterval = 100 * GST_MSECOND;
constexpr int FinishPolls = 600;
constexpr guint64 QueueBytes = 4 * 1024 * 1024;
constexpr gulong QueueWaitUs = 2000;

// Owns a pipeline: NULL and released at the end of the scope, on the worker.
struct Pipeline {
    GstElement* element = gst_pipeline_new(nullptr);
    Pipeline() = default;
    Pipeline(const Pipeline&) = delete;
    Pipeline& operator=(const Pipeline&) = delete;
    ~Pipeline()
    {
        gst_element_set_state(element, GST_STATE_NULL);
        gst_object_unref(element);
    }
    GstElement* Add(const char* factory)
    {
        GstElement* made = gst_element_factory_make(factory, nullptr);
        if (made != nullptr)
            gst_bin_add(GST_BIN(element), made);
        return made;
    }
    // The first error posted, or fallback when there is none (yet).
    QString ErrorText(const char* fallback = "the pipeline stopped") const
    {
        GstBus* bus = gst_element_get_bus(element);
        GstMessage* message = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR);
        gst_object_unref(bus);
        if (message == nullptr)
            return QLatin1String(fallback);
        GError* error = nullptr;
        gst_message_parse_error(message, &error, nullptr);
        const QString text = QString::fromUtf8(error->message);
        g_error_free(error);
        gst_message_unref(message);
        return text;
    }
};

struct CapsUnref {
    void operator()(GstCaps* caps) const { gst_caps_unref(caps); }
};

void LinkVideoPad(GstElement*, GstPad* pad, gpointer next)
{
    GstPad* sink = gst_element_get_static_pad(GST_ELEMENT(next), "sink");
    gchar* name = gst_pad_get_name(pad);
    if (g_str_has_prefix(name, "video") && !gst_pad_is_linked(sink))
        gst_pad_link(pad, sink);
    g_free(name);
    gst_object_unref(sink);
}

}  // namespace

struct ClipExporter::Job {
    QVector<ClipPiece> pieces;
    QString temporary;
    std::atomic<bool> cancel{false};
    // Set by the worker, read once it has ended.
    QString failure;
    bool cancelled = false;

    // Returns a failure's reason, empty when the clip was written.
    QString Run(ClipExporter* exporter);
};

QString ClipExporter::Job::Run(ClipExporter* exporter)
{
    MediaRuntime::Init();
    Pipeline output;
    // The pictures stay in the demuxer's format all the way: the
    // recordings of one drive share their parameter sets, so the parser
    // only tells the muxer what it needs and rewrites nothing.
    GstElement* source = output.Add("appsrc");
    GstElement* parser = output.Add("h264parse");
    GstElement* muxer = output.Add("mp4mux");
    GstElement* file = output.Add("filesink");
    if (source == nullptr || parser == nullptr || muxer == nullptr || file == nullptr
        || !gst_element_link_many(source, parser, muxer, file, nullptr))
        return QStringLiteral("the GStreamer elements for MP4 are missing");
    // Never blocked in a push: a muxer that stops taking pictures would hold
    // the worker, and a cancel, for ever. The worker keeps the queue short.
    g_object_set(source, "format", GST_FORMAT_TIME, "block", FALSE, nullptr);
    g_object_set(file, "location", QFile::encodeName(temporary).constData(), nullptr);
    if (gst_element_set_state(output.element, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
        return output.ErrorText();

    GstClockTime offset = 0;
    // The first piece's; every other piece must have the same.
    std::unique_ptr<GstCaps, CapsUnref> clipCaps;
    for (int index = 0; index < pieces.size(); ++index) {
        const ClipPiece& piece = pieces.at(index);
        Pipeline input;
        GstElement* reader = input.Add("filesrc");
        GstElement* demuxer = input.Add("qtdemux");
        GstElement* sink = input.Add("appsink");
        if (reader == nullptr || demuxer == nullptr || sink == nullptr || !gst_element_link(reader, demuxer))
            return QStringLiteral("the GStreamer elements for MP4 are missing");
        g_object_set(reader, "location", QFile::encodeName(piece.path).constData(), nullptr);
        GstCaps* caps = gst_caps_from_string("video/x-h264,stream-format=avc,alignment=au");
        g_object_set(sink, "caps", caps, "sync", FALSE, nullptr);
        gst_caps_unref(caps);
        g_signal_connect(demuxer, "pad-added", G_CALLBACK(LinkVideoPad), sink);

        gst_element_set_state(input.element, GST_STATE_PAUSED);
        if (gst_element_get_state(input.element, nullptr, nullptr, OpenTimeout) != GST_STATE_CHANGE_SUCCESS)
            return QStringLiteral("%1: %2").arg(QFileInfo(piece.path).fileName(), input.ErrorText("cannot be read"));
        const GstClockTime startNs = GstClockTime(piece.startMs) * GST_MSECOND;
        const GstClockTime endNs = piece.endMs < 0 ? GST_CLOCK_TIME_NONE : GstClockTime(piece.endMs) * GST_MSECOND;
        if (piece.startMs > 0) {
            // Copied pictures can only start at a key frame: the one at or before the start.
            const auto flags = GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT | GST_SEEK_FLAG_SNAP_BEFORE);
            if (!gst_element_seek(input.element, 1.0, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET, startNs,
                                  GST_SEEK_TYPE_NONE, GST_CLOCK_TIME_NONE)
                || gst_element_get_state(input.element, nullptr, nullptr, OpenTimeout) != GST_STATE_CHANGE_SUCCESS)
                return QStringLiteral("%1: cannot seek").arg(QFileInfo(piece.path).fileName());
        }
        gst_element_set_state(input.element, GST_STATE_PLAYING);

        GstClockTime base = GST_CLOCK_TIME_NONE;
        GstClockTime pieceEnd = 0;
        for (;;) {
            if (cancel)
                return QString();
            GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(sink), PollInterval);
            if (sample == nullptr) {
                if (gst_app_sink_is_eos(GST_APP_SINK(sink)))
                    break;
                const QString error = input.ErrorText("");
                if (!error.isEmpty())
                    return QStringLiteral("%1: %2").arg(QFileInfo(piece.path).fileName(), error);
                continue;
            }
            GstBuffer* buffer = gst_sample_get_buffer(sample);
            const GstClockTime pts = GST_BUFFER_PTS(buffer);
            const bool key = !GST_BUFFER_FLAG_IS_SET(buffer, GST_BUFFER_FLAG_DELTA_UNIT);
            const bool beforeFirstKey = !GST_CLOCK_TIME_IS_VALID(base) && !key;
            if (GST_CLOCK_TIME_IS_VALID(endNs) && GST_CLOCK_TIME_IS_VALID(pts) && pts >= endNs) {
                gst_sample_unref(sample);
                break;
            }
            if (beforeFirstKey || !GST_CLOCK_TIME_IS_VALID(pts)) {
                gst_sample_unref(sample);
                continue;
            }
            if (!GST_CLOCK_TIME_IS_VALID(base)) {
                const GstClockTime dts = GST_BUFFER_DTS(buffer);
                base = GST_CLOCK_TIME_IS_VALID(dts) && dts < pts ? dts : pts;
                if (index == 0) {
                    const qint64 startMs = qint64(pts / GST_MSECOND);
                    QMetaObject::invokeMethod(exporter, [exporter, startMs] { Q_EMIT exporter->StartFound(startMs); },
                                              Qt::QueuedConnection);
                }
            }
            GstCaps* pieceCaps = gst_sample_get_caps(sample);
            if (clipCaps == nullptr) {
                clipCaps.reset(gst_caps_ref(pieceCaps));
                gst_app_src_set_caps(GST_APP_SRC(source), clipCaps.get());
            } else if (!gst_caps_is_equal(clipCaps.get(), pieceCaps)) {
                gst_sample_unref(sample);
                return QStringLiteral("%1 is recorded in another format").arg(QFileInfo(piece.path).fileName());
            }
            GstBuffer* copy = gst_buffer_copy(buffer);
            GST_BUFFER_PTS(copy) = pts - base + offset;
            if (GST_BUFFER_DTS_IS_VALID(copy))
                GST_BUFFER_DTS(copy) = GST_BUFFER_DTS(copy) - base + offset;
            const GstClockTime duration = GST_BUFFER_DURATION_IS_VALID(buffer) ? GST_BUFFER_DURATION(buffer) : 0;
            pieceEnd = qMax(pieceEnd, pts - base + duration);
            gst_sample_unref(sample);
            if (gst_app_src_push_buffer(GST_APP_SRC(source), copy) != GST_FLOW_OK)
                return output.ErrorText();
            while (gst_app_src_get_current_level_bytes(GST_APP_SRC(source)) > QueueBytes) {
                if (cancel)
                    return QString();
                const QString error = output.ErrorText("");
                if (!error.isEmpty())
                    return error;
                g_usleep(QueueWaitUs);
            }
            if (GST_CLOCK_TIME_IS_VALID(endNs) && endNs > base) {
                const double done = double(pts - base) / double(endNs - base);
                const int percent = int(100.0 * (index + qBound(0.0, done, 1.0)) / pieces.size());
                QMetaObject::invokeMethod(exporter, [exporter, percent] { Q_EMIT exporter->Progress(percent); },
                                          Qt::QueuedConnection);
            }
        }
        offset += pieceEnd;
    }
    if (clipCaps == nullptr)
        return QStringLiteral("no picture in the range");

    gst_app_src_end_of_stream(GST_APP_SRC(source));
    GstBus* bus = gst_element_get_bus(output.element);
    QString failure = QStringLiteral("the MP4 was not finished in time");
    for (int poll = 0; poll < FinishPolls && !cancel; ++poll) {
        GstMessage* message =
            gst_bus_timed_pop_filtered(bus, PollInterval, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
        if (message == nullptr)
            continue;
        const bool finished = GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
        if (!finished) {
            GError* error = nullptr;
            gst_message_parse_error(message, &error, nullptr);
            failure = QString::fromUtf8(error->message);
            g_error_free(error);
        }
        gst_message_unref(message);
        if (finished)
            failure.clear();
        break;
    }
    gst_object_unref(bus);
    return failure;
}

ClipExporter::ClipExporter(QObject* parent) : QObject(parent)
{
}

ClipExporter::~ClipExporter()
{
    if (m_Worker.joinable()) {
        m_Job->cancel = true;
        m_Worker.join();
        QFile::remove(m_Job->temporary);
    }
}

QString ClipExporter::TemporaryPath(const QString& target)
{
    const QFileInfo info(target);
    return info.dir().filePath(QStringLiteral(".") + info.fileName() + QStringLiteral(".part"));
}

void ClipExporter::Start(const QVector<ClipPiece>& pieces, const QString& target)
{
    if (Running())
        return;
    m_Target = target;
    m_Job = std::make_shared<Job>();
    m_Job->pieces = pieces;
    m_Job->temporary = TemporaryPath(target);
    qCDebug(lcMedia).noquote() << "clip export of" << pieces.size() << "pieces to" << target;
    std::shared_ptr<Job> job = m_Job;
    m_Worker = std::thread([this, job] {
        job->failure = job->Run(this);
        job->cancelled = job->cancel;
        QMetaObject::invokeMethod(this, &ClipExporter::Conclude, Qt::QueuedConnection);
    });
}

void ClipExporter::Cancel()
{
    if (Running())
        m_Job->cancel = true;
}

void ClipExporter::Conclude()
{
    m_Worker.join();
    const QString failure = m_Job->failure;
    const QString temporary = m_Job->temporary;
    if (m_Job->cancelled) {
        QFile::remove(temporary);
        qCDebug(lcMedia) << "clip export cancelled";
        Q_EMIT Cancelled();
        return;
    }
    if (failure.isEmpty()) {
        QFile::remove(m_Target);
        if (QFile::rename(temporary, m_Target)) {
            qCDebug(lcMedia).noquote() << "clip written:" << m_Target;
            Q_EMIT Finished(m_Target);
            return;
        }
    }
    QFile::remove(temporary);
    const QString reason = failure.isEmpty() ? QStringLiteral("cannot rename to %1").arg(m_Target) : failure;
    qCDebug(lcMedia).noquote() << "clip export failed:" << reason;
    Q_EMIT Failed(reason);
}
