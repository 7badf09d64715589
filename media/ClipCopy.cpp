#include "media/ClipCopy.h"

#include "media/GstOwned.h"
#include "media/MediaRuntime.h"

#include <QFile>
#include <QFileInfo>

#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>

#include <atomic>
#include <deque>
#include <memory>

namespace {

// Long enough for any local file to open or a muxer to finish its index;
// a worker that waits longer is stuck, not slow.
constexpr GstClockTime OpenTimeout = 10 * GST_SECOND;
constexpr GstClockTime PollInterval = 100 * GST_MSECOND;
constexpr int FinishPolls = 600;
constexpr guint64 QueueBytes = 4 * 1024 * 1024;
constexpr gulong QueueWaitUs = 2000;
// A recording's pictures end where its index says to within rounding; a cut
// costs more, and less would not show in a length given to a tenth of a
// second.
constexpr GstClockTime CutTolerance = 100 * GST_MSECOND;
// Pictures kept back from the muxer until the clip's end is known: more than
// the pictures a camera decodes ahead of the one shown (B-frames).
constexpr size_t HeldPictures = 16;
// The decoding times of the pictures kept back are fitted under the clip's
// end this far apart, in pictures' lengths: a few units of any frame rate's
// MP4 time scale.
constexpr GstClockTime SqueezedPictureParts = 32;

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

// Where the pictures' stream ends on the recording's time line as the
// recording's index tells, from the segment the demuxer gave the sink before
// its first picture (also when there is none: a file cut before it). NONE
// when it does not say.
GstClockTime IndexedEnd(GstElement* sink)
{
    GstPad* pad = gst_element_get_static_pad(sink, "sink");
    GstEvent* event = gst_pad_get_sticky_event(pad, GST_EVENT_SEGMENT, 0);
    gst_object_unref(pad);
    if (event == nullptr)
        return GST_CLOCK_TIME_NONE;
    const GstSegment* segment = nullptr;
    gst_event_parse_segment(event, &segment);
    GstClockTime end = GST_CLOCK_TIME_NONE;
    if (segment->format == GST_FORMAT_TIME && GST_CLOCK_TIME_IS_VALID(segment->stop))
        end = gst_segment_to_stream_time(segment, GST_FORMAT_TIME, segment->stop);
    gst_event_unref(event);
    return end;
}

QString OtherFormat(const QString& name)
{
    return QStringLiteral("%1 is recorded in another format").arg(name);
}

// The first sample's format is the stream's in the clip, given to its way
// in (an appsrc); every later sample must have the same.
bool SameFormatAsFirst(std::unique_ptr<GstCaps, CapsUnref>& first, GstCaps* caps, GstElement* wayIn)
{
    if (first == nullptr) {
        first.reset(gst_caps_ref(caps));
        gst_app_src_set_caps(GST_APP_SRC(wayIn), first.get());
        return true;
    }
    return gst_caps_is_equal(first.get(), caps);
}

// The clip's last picture, once known, with the duration it needs: the
// parser sets every picture's from the frame rate, and the muxer makes its
// last sample last that long.
struct LastPicture {
    std::atomic<GstClockTime> duration{GST_CLOCK_TIME_NONE};
    // Set after duration.
    std::atomic<GstClockTime> pts{GST_CLOCK_TIME_NONE};
};

// On the parser's way out, on the output's streaming thread.
GstPadProbeReturn SetLastDuration(GstPad*, GstPadProbeInfo* info, gpointer data)
{
    const auto* last = static_cast<const LastPicture*>(data);
    const GstClockTime pts = last->pts;
    GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    if (GST_CLOCK_TIME_IS_VALID(pts) && GST_BUFFER_PTS(buffer) == pts) {
        buffer = gst_buffer_make_writable(buffer);
        GST_BUFFER_DURATION(buffer) = last->duration;
        GST_PAD_PROBE_INFO_DATA(info) = buffer;
    }
    return GST_PAD_PROBE_OK;
}

// One recording's part of the clip while it is copied. Times are on the
// recording's time line.
struct PieceCopy {
    QString name;
    // Where the end mark's picture starts: in the millisecond the mark
    // gives, so no later than lastShownNs. NONE without an end mark.
    GstClockTime endMarkNs = GST_CLOCK_TIME_NONE;
    GstClockTime lastShownNs = GST_CLOCK_TIME_NONE;
    // Where the recording's pictures end as its index tells.
    GstClockTime indexedEndNs = GST_CLOCK_TIME_NONE;
    // Its pictures reached the end mark (else the recording ran out).
    bool reachedEndMark = false;
    OwnedPipeline input;
    // Both in input.
    GstElement* pictures = nullptr;
    std::unique_ptr<GstElement, ObjectUnref> sound;
    // The pictures' times in the clip count from base (the demuxer's); on
    // the recording's time line that is baseAt, and the first picture, a
    // key frame, is at keyAt.
    GstClockTime base = GST_CLOCK_TIME_NONE;
    qint64 baseAt = 0;
    GstClockTime keyAt = GST_CLOCK_TIME_NONE;
    // From base to the clip's time line.
    GstClockTime offset = 0;
    // Where the pictures copied so far that the clip shows end, from base.
    GstClockTime picturesEnd = 0;
    // A sound sample pulled that belongs after the pictures sent so far.
    std::unique_ptr<GstSample, SampleUnref> heldSound;

    QString Failure(const QString& what) const { return QStringLiteral("%1: %2").arg(name, what); }
};

class Copier
{
public:
    Copier(const QVector<ClipPiece>& pieces, const QString& path, const std::atomic<bool>& cancel,
           const ClipCopy::Reports& reports)
        : m_Pieces(pieces), m_Path(path), m_Cancel(cancel), m_Reports(reports)
    {
    }

    ClipCopy::Result Run()
    {
        ClipCopy::Result result;
        result.failure = OpenOutput();
        for (int index = 0; result.failure.isEmpty() && !m_Cancel && index < m_Pieces.size(); ++index)
            result.failure = CopyPiece(index);
        if (!result.failure.isEmpty() || m_Cancel)
            return result;
        if (m_PictureCaps == nullptr) {
            result.failure = QStringLiteral("no picture in the range");
            return result;
        }
        result.failure = Finish();
        result.length = m_Length;
        result.length.writtenMs = qint64((m_ClipEnd - m_ClipStart) / GST_MSECOND);
        result.length.askedMs = qint64((m_ClipEnd - m_ClipStart + m_Missing) / GST_MSECOND);
        return result;
    }

private:
    QString OpenOutput();
    QString StartOutput(bool withSound);
    QString OpenPiece(PieceCopy& piece, int index);
    QString CopyPiece(int index);
    QString CopyPicture(PieceCopy& piece, GstSample* sample, int index, bool& ended);
    void StartPiece(PieceCopy& piece, GstBuffer* first, GstClockTime at, int index);
    QString MoveSound(PieceCopy& piece, GstClockTime until, bool wait);
    void ReportProgress(const PieceCopy& piece, GstClockTime at, int index);
    void NoteCut(const PieceCopy& piece, int index);
    bool PushPicture(GstBuffer* picture);
    bool PushHeldPictures();
    QString Finish();

    const QVector<ClipPiece>& m_Pieces;
    const QString& m_Path;
    const std::atomic<bool>& m_Cancel;
    const ClipCopy::Reports& m_Reports;
    // Read by m_Output's streaming thread: outlives it.
    LastPicture m_LastPicture;
    OwnedPipeline m_Output;
    GstElement* m_Muxer = nullptr;
    // The ways into the output: pictures, and sound when the first piece
    // has sound.
    GstElement* m_Pictures = nullptr;
    GstElement* m_Sound = nullptr;
    // The pictures copied last, not yet pushed, oldest first.
    std::deque<std::unique_ptr<GstBuffer, BufferUnref>> m_HeldPictures;
    // How long a picture of the recordings lasts, as the last one told.
    GstClockTime m_PictureNs = 0;
    // Where the first picture shows in the clip, and where the pictures
    // copied so far end.
    GstClockTime m_ClipStart = GST_CLOCK_TIME_NONE;
    GstClockTime m_ClipEnd = 0;
    // What the recordings that ended early left out, and which they are.
    GstClockTime m_Missing = 0;
    ClipLength m_Length;
    // The first piece's; every other piece must have the same.
    std::unique_ptr<GstCaps, CapsUnref> m_PictureCaps;
    std::unique_ptr<GstCaps, CapsUnref> m_SoundCaps;
};

QString Copier::OpenOutput()
{
    // The pictures stay in the demuxer's format all the way: the recordings
    // of one drive share their parameter sets, so the parser only tells the
    // muxer what it needs and rewrites nothing.
    m_Pictures = m_Output.Add("appsrc");
    GstElement* parser = m_Output.Add("h264parse");
    m_Muxer = m_Output.Add("mp4mux");
    GstElement* file = m_Output.Add("filesink");
    if (m_Pictures == nullptr || parser == nullptr || m_Muxer == nullptr || file == nullptr
        || !gst_element_link_many(m_Pictures, parser, m_Muxer, file, nullptr))
        return QStringLiteral("the GStreamer elements for MP4 are missing");
    GstPad* parsed = gst_element_get_static_pad(parser, "src");
    gst_pad_add_probe(parsed, GST_PAD_PROBE_TYPE_BUFFER, SetLastDuration, &m_LastPicture, nullptr);
    gst_object_unref(parsed);
    // Never blocked in a push: a muxer that stops taking pictures would hold
    // the worker, and a cancel, for ever. The worker keeps the queue short.
    g_object_set(m_Pictures, "format", GST_FORMAT_TIME, "block", FALSE, nullptr);
    g_object_set(file, "location", QFile::encodeName(m_Path).constData(), nullptr);
    return QString();
}

// The output starts once the first piece has told whether there is sound.
QString Copier::StartOutput(bool withSound)
{
    if (withSound) {
        m_Sound = m_Output.Add("appsrc");
        if (m_Sound == nullptr || !gst_element_link(m_Sound, m_Muxer))
            return QStringLiteral("the GStreamer elements for MP4 sound are missing");
        g_object_set(m_Sound, "format", GST_FORMAT_TIME, "block", FALSE, nullptr);
    }
    if (gst_element_set_state(m_Output.element, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
        return m_Output.ErrorText();
    return QString();
}

QString Copier::OpenPiece(PieceCopy& piece, int index)
{
    const ClipPiece& from = m_Pieces.at(index);
    piece.name = QFileInfo(from.path).fileName();
    GstElement* reader = piece.input.Add("filesrc");
    GstElement* demuxer = piece.input.Add("qtdemux");
    piece.pictures = piece.input.Add("appsink");
    if (reader == nullptr || demuxer == nullptr || piece.pictures == nullptr || !gst_element_link(reader, demuxer))
        return QStringLiteral("the GStreamer elements for MP4 are missing");
    g_object_set(reader, "location", QFile::encodeName(from.path).constData(), nullptr);
    GstCaps* caps = gst_caps_from_string("video/x-h264,stream-format=avc,alignment=au");
    g_object_set(piece.pictures, "caps", caps, "sync", FALSE, nullptr);
    gst_caps_unref(caps);
    g_signal_connect(demuxer, "pad-added", G_CALLBACK(LinkPad), piece.pictures);

    gst_element_set_state(piece.input.element, GST_STATE_PAUSED);
    if (gst_element_get_state(piece.input.element, nullptr, nullptr, OpenTimeout) != GST_STATE_CHANGE_SUCCESS)
        return piece.Failure(piece.input.ErrorText("cannot be read"));
    // The demuxer has shown all its streams by now.
    piece.sound.reset(gst_bin_get_by_name(GST_BIN(piece.input.element), "sound"));
    if (index == 0) {
        const QString failure = StartOutput(piece.sound != nullptr);
        if (!failure.isEmpty())
            return failure;
    } else if ((piece.sound != nullptr) != (m_Sound != nullptr)) {
        return OtherFormat(piece.name);
    }
    // A mark is the millisecond a picture starts in: the picture itself
    // starts at most a millisecond later.
    if (from.endMs >= 0) {
        piece.endMarkNs = GstClockTime(from.endMs) * GST_MSECOND;
        piece.lastShownNs = piece.endMarkNs + GST_MSECOND - 1;
    }
    if (from.startMs > 0) {
        // Copied pictures can only start at a key frame: the one at or before the start.
        const auto flags = GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT | GST_SEEK_FLAG_SNAP_BEFORE);
        if (!gst_element_seek(piece.input.element, 1.0, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET,
                              GstClockTime(from.startMs) * GST_MSECOND + GST_MSECOND - 1, GST_SEEK_TYPE_NONE,
                              GST_CLOCK_TIME_NONE)
            || gst_element_get_state(piece.input.element, nullptr, nullptr, OpenTimeout) != GST_STATE_CHANGE_SUCCESS)
            return piece.Failure(QStringLiteral("cannot seek"));
    }
    piece.indexedEndNs = IndexedEnd(piece.pictures);
    gst_element_set_state(piece.input.element, GST_STATE_PLAYING);
    return QString();
}

QString Copier::CopyPiece(int index)
{
    PieceCopy piece;
    QString failure = OpenPiece(piece, index);
    if (!failure.isEmpty())
        return failure;
    GstAppSink* pictures = GST_APP_SINK(piece.pictures);
    for (bool ended = false; !ended;) {
        if (m_Cancel)
            return QString();
        GstSample* sample = gst_app_sink_try_pull_sample(pictures, PollInterval);
        if (sample == nullptr) {
            if (gst_app_sink_is_eos(pictures))
                break;
            const QString error = piece.input.ErrorText("");
            if (!error.isEmpty())
                return piece.Failure(error);
            continue;
        }
        failure = CopyPicture(piece, sample, index, ended);
        if (!failure.isEmpty())
            return failure;
    }
    if (GST_CLOCK_TIME_IS_VALID(piece.base)) {
        // The sound as far as the pictures shown go, so the next piece's
        // follows on.
        failure = MoveSound(piece, GstClockTime(piece.baseAt + qint64(piece.picturesEnd)), true);
        if (!failure.isEmpty())
            return failure;
        // A piece without pictures (its recording ends before it) leaves
        // the clip's end where it was.
        m_ClipEnd = piece.offset + piece.picturesEnd;
    }
    NoteCut(piece, index);
    return QString();
}

// Takes the sample over. Sets ended at the first picture decoded after the
// end mark's picture is shown: no picture from there on is shown before it.
QString Copier::CopyPicture(PieceCopy& piece, GstSample* pulled, int index, bool& ended)
{
    const std::unique_ptr<GstSample, SampleUnref> sample(pulled);
    GstBuffer* buffer = gst_sample_get_buffer(sample.get());
    const GstClockTime pts = GST_BUFFER_PTS(buffer);
    const GstClockTime dts = GST_BUFFER_DTS(buffer);
    const GstClockTime at = StreamTime(sample.get(), pts);
    // A picture shown after others is decoded before them (B-frames).
    const GstClockTime decodedAt = GST_CLOCK_TIME_IS_VALID(at) && GST_CLOCK_TIME_IS_VALID(dts) && dts < pts
                                       ? at - qMin(at, pts - dts)
                                       : at;
    const bool key = !GST_BUFFER_FLAG_IS_SET(buffer, GST_BUFFER_FLAG_DELTA_UNIT);
    if (GST_CLOCK_TIME_IS_VALID(decodedAt) && decodedAt > piece.lastShownNs) {
        ended = true;
        piece.reachedEndMark = true;
        return QString();
    }
    const bool beforeFirstKey = !GST_CLOCK_TIME_IS_VALID(piece.base) && !key;
    if (beforeFirstKey || !GST_CLOCK_TIME_IS_VALID(at))
        return QString();
    if (!GST_CLOCK_TIME_IS_VALID(piece.base))
        StartPiece(piece, buffer, at, index);
    if (!SameFormatAsFirst(m_PictureCaps, gst_sample_get_caps(sample.get()), m_Pictures))
        return OtherFormat(piece.name);
    GstBuffer* copy = gst_buffer_copy(buffer);
    GST_BUFFER_PTS(copy) = pts - piece.base + piece.offset;
    if (GST_BUFFER_DTS_IS_VALID(copy))
        GST_BUFFER_DTS(copy) = GST_BUFFER_DTS(copy) - piece.base + piece.offset;
    const GstClockTime duration = GST_BUFFER_DURATION_IS_VALID(buffer) ? GST_BUFFER_DURATION(buffer) : 0;
    if (duration > 0)
        m_PictureNs = duration;
    // A picture after the end mark's is copied only for the decoding of
    // those before it; the clip does not show it.
    if (at <= piece.lastShownNs)
        piece.picturesEnd = qMax(piece.picturesEnd, pts - piece.base + duration);
    if (!PushPicture(copy))
        return m_Output.ErrorText();
    // The muxer interleaves: it takes pictures only as far as it has sound.
    const GstClockTime soundUntil = qMin(at, piece.lastShownNs);
    QString error = MoveSound(piece, soundUntil, false);
    while (error.isEmpty() && gst_app_src_get_current_level_bytes(GST_APP_SRC(m_Pictures)) > QueueBytes) {
        if (m_Cancel)
            return QString();
        error = m_Output.ErrorText("");
        if (error.isEmpty())
            error = MoveSound(piece, soundUntil, false);
        g_usleep(QueueWaitUs);
    }
    if (error.isEmpty())
        ReportProgress(piece, at, index);
    return error;
}

// The piece's first picture, a key frame at "at" on the recording's time line.
void Copier::StartPiece(PieceCopy& piece, GstBuffer* first, GstClockTime at, int index)
{
    const GstClockTime pts = GST_BUFFER_PTS(first);
    const GstClockTime dts = GST_BUFFER_DTS(first);
    piece.base = GST_CLOCK_TIME_IS_VALID(dts) && dts < pts ? dts : pts;
    piece.keyAt = at;
    piece.baseAt = qint64(at) - qint64(pts - piece.base);
    // A later piece's first picture follows the pictures before it; its
    // decoding may start earlier (B-frames).
    if (index > 0)
        piece.offset = m_ClipEnd - qMin(m_ClipEnd, pts - piece.base);
    else
        m_Reports.startFound(qint64(at / GST_MSECOND));
    if (!GST_CLOCK_TIME_IS_VALID(m_ClipStart))
        m_ClipStart = pts - piece.base + piece.offset;
}

// Copies the piece's sound from the clip's start up to (not including)
// until, on the pictures' time line; waiting, up to the end of the sound,
// else only what has arrived.
QString Copier::MoveSound(PieceCopy& piece, GstClockTime until, bool wait)
{
    if (piece.sound == nullptr)
        return QString();
    GstAppSink* from = GST_APP_SINK(piece.sound.get());
    while (!m_Cancel) {
        if (piece.heldSound == nullptr) {
            piece.heldSound.reset(gst_app_sink_try_pull_sample(from, wait ? PollInterval : 0));
            if (piece.heldSound == nullptr) {
                if (!wait || gst_app_sink_is_eos(from))
                    return QString();
                const QString error = piece.input.ErrorText("");
                if (!error.isEmpty())
                    return piece.Failure(error);
                continue;
            }
        }
        GstBuffer* buffer = gst_sample_get_buffer(piece.heldSound.get());
        const GstClockTime at = StreamTime(piece.heldSound.get(), GST_BUFFER_PTS(buffer));
        if (GST_CLOCK_TIME_IS_VALID(at) && GST_CLOCK_TIME_IS_VALID(until) && at >= until)
            return QString();
        // From where the pictures' decoding starts: mp4mux starts each stream
        // at its first time, and shows the first picture after its decoding
        // delay.
        if (GST_CLOCK_TIME_IS_VALID(at) && qint64(at) >= piece.baseAt) {
            if (!SameFormatAsFirst(m_SoundCaps, gst_sample_get_caps(piece.heldSound.get()), m_Sound))
                return OtherFormat(piece.name);
            GstBuffer* copy = gst_buffer_copy(buffer);
            GST_BUFFER_PTS(copy) = GstClockTime(qint64(at) - piece.baseAt) + piece.offset;
            GST_BUFFER_DTS(copy) = GST_BUFFER_PTS(copy);
            if (gst_app_src_push_buffer(GST_APP_SRC(m_Sound), copy) != GST_FLOW_OK)
                return m_Output.ErrorText();
        }
        piece.heldSound.reset();
    }
    return QString();
}

// A recording that runs out before its part of the clip ends. One stopped
// at its end mark is whole, though its pictures may end a little before the
// mark: those that need a picture decoded after the mark are not copied.
void Copier::NoteCut(const PieceCopy& piece, int index)
{
    // Where its part should end: the end of the end mark's picture, or the
    // recording's end. NONE is the largest time: the one known, or NONE.
    const GstClockTime markedEnd =
        GST_CLOCK_TIME_IS_VALID(piece.endMarkNs) ? piece.endMarkNs + m_PictureNs : GST_CLOCK_TIME_NONE;
    const GstClockTime dueNs = qMin(markedEnd, piece.indexedEndNs);
    if (piece.reachedEndMark || !GST_CLOCK_TIME_IS_VALID(dueNs))
        return;
    // Without a picture the recording ends before the piece's start.
    const GstClockTime reached = GST_CLOCK_TIME_IS_VALID(piece.base)
                                     ? GstClockTime(piece.baseAt + qint64(piece.picturesEnd))
                                     : GstClockTime(m_Pieces.at(index).startMs) * GST_MSECOND;
    if (reached + CutTolerance >= dueNs)
        return;
    m_Missing += dueNs - reached;
    m_Length.cuts.append({piece.name, qint64(reached / GST_MSECOND)});
}

void Copier::ReportProgress(const PieceCopy& piece, GstClockTime at, int index)
{
    if (!GST_CLOCK_TIME_IS_VALID(piece.endMarkNs) || piece.endMarkNs <= piece.keyAt)
        return;
    const double done = double(at - piece.keyAt) / double(piece.endMarkNs - piece.keyAt);
    m_Reports.progress(int(100.0 * (index + qBound(0.0, done, 1.0)) / m_Pieces.size()));
}

// Takes the picture over. The last pictures are held back until the clip's
// end is known (PushHeldPictures).
bool Copier::PushPicture(GstBuffer* picture)
{
    m_HeldPictures.emplace_back(picture);
    if (m_HeldPictures.size() <= HeldPictures)
        return true;
    GstBuffer* oldest = m_HeldPictures.front().release();
    m_HeldPictures.pop_front();
    return gst_app_src_push_buffer(GST_APP_SRC(m_Pictures), oldest) == GST_FLOW_OK;
}

// The MP4 shows its pictures for as long as its samples' decoding times
// last (from the first, each sample until the next one's, the last for its
// duration), and its edit list hides what is decoded past that. So the
// pictures held back are fitted under the clip's length: their decoding
// times brought below it where they lie later (never later than they were,
// in order), the last one lasting up to it. The clip then ends with the end
// mark's picture even when pictures after it were copied for its decoding
// (B-frames), and a recording cut short still shows its last picture to
// the end.
bool Copier::PushHeldPictures()
{
    const GstClockTime shown = m_ClipEnd - m_ClipStart;
    const GstClockTime step = qMax<GstClockTime>(1, m_PictureNs / SqueezedPictureParts);
    const size_t count = m_HeldPictures.size();
    for (size_t i = 0; i < count; ++i) {
        GstBuffer* picture = m_HeldPictures[i].get();
        const GstClockTime before = (count - i) * step;
        const GstClockTime latest = shown > before ? shown - before : 0;
        // Copies of the demuxer's buffers: this thread's own.
        if (GST_BUFFER_DTS_IS_VALID(picture) && GST_BUFFER_DTS(picture) > latest)
            GST_BUFFER_DTS(picture) = latest;
    }
    if (count > 0) {
        GstBuffer* last = m_HeldPictures.back().get();
        const GstClockTime decoded = GST_BUFFER_DTS_IS_VALID(last) ? GST_BUFFER_DTS(last) : GST_BUFFER_PTS(last);
        if (decoded < shown) {
            m_LastPicture.duration = shown - decoded;
            m_LastPicture.pts = GST_BUFFER_PTS(last);
        }
    }
    for (; !m_HeldPictures.empty(); m_HeldPictures.pop_front()) {
        if (gst_app_src_push_buffer(GST_APP_SRC(m_Pictures), m_HeldPictures.front().release()) != GST_FLOW_OK)
            return false;
    }
    return true;
}

// Ends the streams and waits for the muxer to write its index.
QString Copier::Finish()
{
    if (!PushHeldPictures())
        return m_Output.ErrorText();
    gst_app_src_end_of_stream(GST_APP_SRC(m_Pictures));
    if (m_Sound != nullptr)
        gst_app_src_end_of_stream(GST_APP_SRC(m_Sound));
    GstBus* bus = gst_element_get_bus(m_Output.element);
    QString failure = QStringLiteral("the MP4 was not finished in time");
    for (int poll = 0; poll < FinishPolls && !m_Cancel; ++poll) {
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

}  // namespace

namespace ClipCopy {

Result Run(const QVector<ClipPiece>& pieces, const QString& path, const std::atomic<bool>& cancel,
           const Reports& reports)
{
    MediaRuntime::Init();
    Copier copier(pieces, path, cancel, reports);
    return copier.Run();
}

}  // namespace ClipCopy
