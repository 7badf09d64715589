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

struct SampleUnref {
    void operator()(GstSample* sample) const { gst_sample_unref(sample); }
};

struct ObjectUnref {
    void operator()(GstElement* element) const { gst_object_unref(element); }
};

// The pictures go to the sink given; MPEG sound (AAC) gets a branch of its
// own, made here because only now is it known: a queue, so that neither
// stream's first buffer waits on the other's while the input prerolls, and a
// sink named "sound" that does not hold up the preroll (a recording may have
// no sound at all).
void LinkPad(GstElement* demuxer, GstPad* pad, gpointer pictures)
{
    gchar* name = gst_pad_get_name(pad);
    const bool video = g_str_has_prefix(name, "video");
    const bool audio = g_str_has_prefix(name, "audio");
    g_free(name);
    if (video) {
        GstPad* sink = gst_element_get_static_pad(GST_ELEMENT(pictures), "sink");
        if (!gst_pad_is_linked(sink))
            gst_pad_link(pad, sink);
        gst_object_unref(sink);
        return;
    }
    GstElement* bin = GST_ELEMENT(gst_element_get_parent(demuxer));
    GstElement* taken = audio && bin != nullptr ? gst_bin_get_by_name(GST_BIN(bin), "sound") : nullptr;
    GstCaps* mpeg = gst_caps_from_string("audio/mpeg");
    GstCaps* caps = gst_pad_query_caps(pad, nullptr);
    if (audio && bin != nullptr && taken == nullptr && gst_caps_can_intersect(caps, mpeg)) {
        GstElement* queue = gst_element_factory_make("queue", nullptr);
        GstElement* sound = gst_element_factory_make("appsink", "sound");
        if (queue != nullptr && sound != nullptr) {
            g_object_set(queue, "max-size-buffers", 0, "max-size-bytes", 0, "max-size-time", guint64(0), nullptr);
            g_object_set(sound, "caps", mpeg, "sync", FALSE, "async", FALSE, nullptr);
            gst_bin_add_many(GST_BIN(bin), queue, sound, nullptr);
            gst_element_link(queue, sound);
            gst_element_sync_state_with_parent(sound);
            gst_element_sync_state_with_parent(queue);
            GstPad* sink = gst_element_get_static_pad(queue, "sink");
            gst_pad_link(pad, sink);
            gst_object_unref(sink);
        } else {
            if (queue != nullptr)
                gst_object_unref(queue);
            if (sound != nullptr)
                gst_object_unref(sound);
        }
    }
    gst_caps_unref(caps);
    gst_caps_unref(mpeg);
    if (taken != nullptr)
        gst_object_unref(taken);
    if (bin != nullptr)
        gst_object_unref(bin);
}

// A buffer time on the recording's own time line: the demuxer's times are
// shifted by the start its edit list gives each stream (the delay of the
// B-frames, the sound's priming), and shifted differently per stream. NONE
// before the stream's start.
GstClockTime StreamTime(GstSample* sample, GstClockTime time)
{
    const GstSegment* segment = gst_sample_get_segment(sample);
    if (!GST_CLOCK_TIME_IS_VALID(time) || segment == nullptr || segment->format != GST_FORMAT_TIME)
        return time;
    return gst_segment_to_stream_time(segment, GST_FORMAT_TIME, time);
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
    // The sound's way in, when the first recording has sound; the output
    // starts once that is known.
    GstElement* soundSource = nullptr;

    // Where the pictures copied so far end in the clip.
    GstClockTime clipEnd = 0;
    // The first piece's; every other piece must have the same.
    std::unique_ptr<GstCaps, CapsUnref> clipCaps;
    std::unique_ptr<GstCaps, CapsUnref> soundCaps;
    for (int index = 0; index < pieces.size(); ++index) {
        const ClipPiece& piece = pieces.at(index);
        const QString pieceName = QFileInfo(piece.path).fileName();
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
        g_signal_connect(demuxer, "pad-added", G_CALLBACK(LinkPad), sink);

        gst_element_set_state(input.element, GST_STATE_PAUSED);
        if (gst_element_get_state(input.element, nullptr, nullptr, OpenTimeout) != GST_STATE_CHANGE_SUCCESS)
            return QStringLiteral("%1: %2").arg(pieceName, input.ErrorText("cannot be read"));
        // The demuxer has shown all its streams by now.
        const std::unique_ptr<GstElement, ObjectUnref> soundSink(gst_bin_get_by_name(GST_BIN(input.element), "sound"));
        if (index == 0) {
            if (soundSink != nullptr) {
                soundSource = output.Add("appsrc");
                if (soundSource == nullptr || !gst_element_link(soundSource, muxer))
                    return QStringLiteral("the GStreamer elements for MP4 sound are missing");
                g_object_set(soundSource, "format", GST_FORMAT_TIME, "block", FALSE, nullptr);
            }
            if (gst_element_set_state(output.element, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
                return output.ErrorText();
        } else if ((soundSink != nullptr) != (soundSource != nullptr)) {
            return QStringLiteral("%1 is recorded in another format").arg(pieceName);
        }
        const GstClockTime startNs = GstClockTime(piece.startMs) * GST_MSECOND;
        const GstClockTime endNs = piece.endMs < 0 ? GST_CLOCK_TIME_NONE : GstClockTime(piece.endMs) * GST_MSECOND;
        if (piece.startMs > 0) {
            // Copied pictures can only start at a key frame: the one at or before the start.
            const auto flags = GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT | GST_SEEK_FLAG_SNAP_BEFORE);
            if (!gst_element_seek(input.element, 1.0, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET, startNs,
                                  GST_SEEK_TYPE_NONE, GST_CLOCK_TIME_NONE)
                || gst_element_get_state(input.element, nullptr, nullptr, OpenTimeout) != GST_STATE_CHANGE_SUCCESS)
                return QStringLiteral("%1: cannot seek").arg(pieceName);
        }
        gst_element_set_state(input.element, GST_STATE_PLAYING);

        // The pictures' times in the clip count from base (the demuxer's);
        // on the recording's time line that is baseAt, and the first
        // picture, a key frame, is at keyAt.
        GstClockTime base = GST_CLOCK_TIME_NONE;
        qint64 baseAt = 0;
        // From base to the clip's time line.
        GstClockTime offset = 0;
        GstClockTime keyAt = GST_CLOCK_TIME_NONE;
        GstClockTime pieceEnd = 0;
        // A sound sample pulled that belongs after the pictures sent so far.
        std::unique_ptr<GstSample, SampleUnref> heldSound;
        // Copies the sound from the clip's start up to (not
        // including) until, on the pictures' time line; waiting, up to the
        // end of the sound, else only what has arrived.
        const auto moveSound = [&](GstClockTime until, bool wait) -> QString {
            if (soundSink == nullptr)
                return QString();
            GstAppSink* from = GST_APP_SINK(soundSink.get());
            while (!cancel) {
                if (heldSound == nullptr) {
                    heldSound.reset(gst_app_sink_try_pull_sample(from, wait ? PollInterval : 0));
                    if (heldSound == nullptr) {
                        if (!wait || gst_app_sink_is_eos(from))
                            return QString();
                        const QString error = input.ErrorText("");
                        if (!error.isEmpty())
                            return QStringLiteral("%1: %2").arg(pieceName, error);
                        continue;
                    }
                }
                GstBuffer* buffer = gst_sample_get_buffer(heldSound.get());
                const GstClockTime at = StreamTime(heldSound.get(), GST_BUFFER_PTS(buffer));
                if (GST_CLOCK_TIME_IS_VALID(at) && GST_CLOCK_TIME_IS_VALID(until) && at >= until)
                    return QString();
                // From where the pictures' decoding starts: mp4mux starts
                // each stream at its first time, and shows the first picture
                // after its decoding delay.
                if (GST_CLOCK_TIME_IS_VALID(at) && qint64(at) >= baseAt) {
                    GstCaps* pieceCaps = gst_sample_get_caps(heldSound.get());
                    if (soundCaps == nullptr) {
                        soundCaps.reset(gst_caps_ref(pieceCaps));
                        gst_app_src_set_caps(GST_APP_SRC(soundSource), soundCaps.get());
                    } else if (!gst_caps_is_equal(soundCaps.get(), pieceCaps)) {
                        return QStringLiteral("%1 is recorded in another format").arg(pieceName);
                    }
                    GstBuffer* copy = gst_buffer_copy(buffer);
                    GST_BUFFER_PTS(copy) = GstClockTime(qint64(at) - baseAt) + offset;
                    GST_BUFFER_DTS(copy) = GST_BUFFER_PTS(copy);
                    if (gst_app_src_push_buffer(GST_APP_SRC(soundSource), copy) != GST_FLOW_OK)
                        return output.ErrorText();
                }
                heldSound.reset();
            }
            return QString();
        };
        for (;;) {
            if (cancel)
                return QString();
            GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(sink), PollInterval);
            if (sample == nullptr) {
                if (gst_app_sink_is_eos(GST_APP_SINK(sink)))
                    break;
                const QString error = input.ErrorText("");
                if (!error.isEmpty())
                    return QStringLiteral("%1: %2").arg(pieceName, error);
                continue;
            }
            GstBuffer* buffer = gst_sample_get_buffer(sample);
            const GstClockTime pts = GST_BUFFER_PTS(buffer);
            const GstClockTime at = StreamTime(sample, pts);
            const bool key = !GST_BUFFER_FLAG_IS_SET(buffer, GST_BUFFER_FLAG_DELTA_UNIT);
            const bool beforeFirstKey = !GST_CLOCK_TIME_IS_VALID(base) && !key;
            if (GST_CLOCK_TIME_IS_VALID(endNs) && GST_CLOCK_TIME_IS_VALID(at) && at >= endNs) {
                gst_sample_unref(sample);
                break;
            }
            if (beforeFirstKey || !GST_CLOCK_TIME_IS_VALID(at)) {
                gst_sample_unref(sample);
                continue;
            }
            if (!GST_CLOCK_TIME_IS_VALID(base)) {
                const GstClockTime dts = GST_BUFFER_DTS(buffer);
                base = GST_CLOCK_TIME_IS_VALID(dts) && dts < pts ? dts : pts;
                keyAt = at;
                // A later piece's first picture follows the pictures before
                // it; its decoding may start earlier (B-frames).
                if (index > 0)
                    offset = clipEnd - qMin(clipEnd, pts - base);
                baseAt = qint64(at) - qint64(pts - base);
                if (index == 0) {
                    const qint64 startMs = qint64(at / GST_MSECOND);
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
                return QStringLiteral("%1 is recorded in another format").arg(pieceName);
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
            // The muxer interleaves: it takes pictures only as far as it has sound.
            QString error = moveSound(at, false);
            while (error.isEmpty() && gst_app_src_get_current_level_bytes(GST_APP_SRC(source)) > QueueBytes) {
                if (cancel)
                    return QString();
                error = output.ErrorText("");
                if (error.isEmpty())
                    error = moveSound(at, false);
                g_usleep(QueueWaitUs);
            }
            if (!error.isEmpty())
                return error;
            if (GST_CLOCK_TIME_IS_VALID(endNs) && endNs > keyAt) {
                const double done = double(at - keyAt) / double(endNs - keyAt);
                const int percent = int(100.0 * (index + qBound(0.0, done, 1.0)) / pieces.size());
                QMetaObject::invokeMethod(exporter, [exporter, percent] { Q_EMIT exporter->Progress(percent); },
                                          Qt::QueuedConnection);
            }
        }
        if (GST_CLOCK_TIME_IS_VALID(base)) {
            // The sound as far as the pictures go, so the next piece's follows on.
            const GstClockTime picturesEnd = GstClockTime(baseAt + qint64(pieceEnd));
            const QString error =
                moveSound(GST_CLOCK_TIME_IS_VALID(endNs) ? qMin(endNs, picturesEnd) : picturesEnd, true);
            if (!error.isEmpty())
                return error;
        }
        clipEnd = offset + pieceEnd;
    }
    if (clipCaps == nullptr)
        return QStringLiteral("no picture in the range");

    gst_app_src_end_of_stream(GST_APP_SRC(source));
    if (soundSource != nullptr)
        gst_app_src_end_of_stream(GST_APP_SRC(soundSource));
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
