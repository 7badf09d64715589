#include "media/GstMediaPlayer.h"

#include "media/MediaLog.h"
#include "media/MediaRuntime.h"
#include "media/PipelineTeardown.h"
#include "media/SampleImage.h"
#include "media/StreamLimits.h"

#include <QFileInfo>
#include <QUrl>

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <chrono>
#include <mutex>

namespace {

qint64 ToMs(gint64 nanoseconds)
{
    return nanoseconds / GST_MSECOND;
}

// Playbin makes an autoaudiosink of its own, and only for a source with
// sound: a silent stream (the camera's live picture) never probes the sound
// devices, which costs processor time at every rebuild. Without a sound
// device (a server, a test machine) autoaudiosink falls back to a fakesink
// that still keeps time, so a recording with sound plays at its pace either
// way; a plain fakesink stands in should autoaudiosink be missing, and
// nullptr means playbin's own will do.
GstElement* MakeAudioSinkIfNeeded()
{
    if (GstElementFactory* factory = gst_element_factory_find("autoaudiosink")) {
        gst_object_unref(factory);
        return nullptr;
    }
    GstElement* sink = gst_element_factory_make("fakesink", nullptr);
    if (sink)
        g_object_set(sink, "sync", TRUE, nullptr);
    return sink;
}

// A recording plays every picture a little late rather than lose one: the
// decoder's quality-of-service skipping dropped a picture at each hand-over
// to the next file of a drive, where the first pictures come a few
// milliseconds late. Pictures later than this are still dropped by the sink,
// so a machine too slow for the recording catches up; a tighter bound made
// the sink drop the picture a frame step asks for.
const gint64 RecordingMaxLatenessNs = 1000 * GST_MSECOND;

// A picture's duration from the container and the one reckoned from the
// frame rate differ by a rounding at most; a cut picture lacks far more.
const qint64 CutToleranceNs = 1000;

GstElement* MakeVideoSink(MediaPlayer::Source source)
{
    GstElement* sink = gst_element_factory_make("appsink", nullptr);
    if (!sink)
        return nullptr;
    GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, FrameFormatName(), nullptr);
    // One frame held back at most: when the window falls behind, older
    // pictures are dropped rather than queued. The live stream lets the
    // decoder skip late pictures (qos), so its delay never grows.
    const bool live = source == MediaPlayer::Source::Rtsp;
    g_object_set(sink, "caps", caps, "max-buffers", 1u, "drop", TRUE, "qos", live ? TRUE : FALSE,
                 "enable-last-sample", FALSE, nullptr);
    if (!live)
        g_object_set(sink, "max-lateness", RecordingMaxLatenessNs, nullptr);
    gst_caps_unref(caps);
    return sink;
}

QByteArray UriOf(const QString& location, MediaPlayer::Source source)
{
    if (source == MediaPlayer::Source::LocalFile)
        return QUrl::fromLocalFile(QFileInfo(location).absoluteFilePath()).toEncoded();
    const QUrl url(location, QUrl::StrictMode);
    const QString wanted = source == MediaPlayer::Source::Rtsp ? QStringLiteral("rtsp") : QStringLiteral("http");
    if (!url.isValid() || url.host().isEmpty() || !url.scheme().startsWith(wanted))
        return QByteArray();
    return url.toEncoded();
}

}  // namespace

// What GStreamer's threads reach the player through. The pipeline's
// callbacks each hold a share of it, so it lives as long as the last of them;
// the player leaves it (under the mutex) before the pipeline goes to its
// teardown thread, and a callback that runs after that finds nobody.
struct GstMediaPlayer::Link {
    std::mutex mutex;
    GstMediaPlayer* player = nullptr;
    // Copies for the source's set-up, which runs on whichever thread builds it.
    MediaPlayer::Source source = MediaPlayer::Source::LocalFile;
    MediaPlayer::LiveOptions live;
    int networkTimeoutSeconds = 0;
    // The source to go on with, and the one handed to playbin whose start
    // is still to be reported.
    QString nextLocation;
    QByteArray nextUri;
    QString switchedTo;
};

namespace {

qint64 SteadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

struct GstPlayerCallbacks {
    using LinkShare = std::shared_ptr<GstMediaPlayer::Link>;

    static gpointer NewShare(const LinkShare& link) { return new LinkShare(link); }
    static void DeleteShare(gpointer data) { delete static_cast<LinkShare*>(data); }
    static void DeleteShareClosure(gpointer data, GClosure*) { DeleteShare(data); }
    static GstMediaPlayer::Link& LinkOf(gpointer data) { return **static_cast<LinkShare*>(data); }

    static GstBusSyncReply OnBusMessage(GstBus*, GstMessage* message, gpointer data)
    {
        // Dropping a message here is letting go of it: the handler owns it.
        switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_EOS:
        case GST_MESSAGE_ERROR:
        case GST_MESSAGE_WARNING:
        case GST_MESSAGE_BUFFERING:
        case GST_MESSAGE_ASYNC_DONE:
        case GST_MESSAGE_DURATION_CHANGED:
        case GST_MESSAGE_STREAM_START:
            break;
        case GST_MESSAGE_STATE_CHANGED:
            // Only the pipeline's own, the one element without a parent.
            if (GST_OBJECT_PARENT(GST_MESSAGE_SRC(message)) == nullptr)
                break;
            gst_message_unref(message);
            return GST_BUS_DROP;
        default:
            gst_message_unref(message);
            return GST_BUS_DROP;
        }
        // The message goes with the queued call; a call that never runs
        // (the player was deleted first) still lets go of it.
        const GstMediaPlayer::MessagePtr held(message, gst_message_unref);
        GstMediaPlayer::Link& link = LinkOf(data);
        std::lock_guard<std::mutex> lock(link.mutex);
        if (GstMediaPlayer* player = link.player) {
            const quint64 generation = player->m_Generation;
            QMetaObject::invokeMethod(
                player, [player, held, generation] { player->HandleMessage(held, generation); },
                Qt::QueuedConnection);
        }
        return GST_BUS_DROP;
    }

    static GstFlowReturn OnNewSample(GstAppSink* sink, gpointer data)
    {
        Deliver(gst_app_sink_pull_sample(sink), LinkOf(data));
        return GST_FLOW_OK;
    }

    static GstFlowReturn OnNewPreroll(GstAppSink* sink, gpointer data)
    {
        Deliver(gst_app_sink_pull_preroll(sink), LinkOf(data));
        return GST_FLOW_OK;
    }

    static void Deliver(GstSample* sample, GstMediaPlayer::Link& link)
    {
        std::lock_guard<std::mutex> lock(link.mutex);
        if (link.player)
            link.player->KeepFrame(sample);
        else if (sample)
            gst_sample_unref(sample);
    }

    static void OnSourceSetup(GstElement*, GstElement* source, gpointer data)
    {
        const GstMediaPlayer::Link& link = LinkOf(data);
        const GstMediaPlayer::LiveOptions& live = link.live;
        if (link.source == MediaPlayer::Source::Rtsp) {
            // No skew correction in the jitter buffer: packets are played by
            // their RTP times, and it never holds more than the latency,
            // dropping the oldest packets rather than holding the picture back.
            if (live.overTcp)
                gst_util_set_object_arg(G_OBJECT(source), "protocols", "tcp");
            gst_util_set_object_arg(G_OBJECT(source), "buffer-mode", "none");
            g_object_set(source, "latency", static_cast<guint>(qMax(0, live.latencyMs)), "drop-on-latency", TRUE,
                         nullptr);
            // The session description is read on the source's own connection
            // only: rtspsrc offers no hook to bound it there, and a second
            // connection to look at it first would ask a camera that answers
            // one request at a time for its stream twice. GStreamer refuses
            // a description that claims 4 GiB or more; any other it reads to
            // its end, even while the pipeline is taken down.
        } else if (link.source == MediaPlayer::Source::Http) {
            // As for downloads: a camera that sends nothing for the time-out
            // has failed, at once rather than after rounds of retries that
            // leave the picture frozen.
            if (g_object_class_find_property(G_OBJECT_GET_CLASS(source), "timeout"))
                g_object_set(source, "timeout", static_cast<guint>(link.networkTimeoutSeconds), nullptr);
            if (g_object_class_find_property(G_OBJECT_GET_CLASS(source), "retries"))
                g_object_set(source, "retries", 0, nullptr);
        }
    }

    static void OnAboutToFinish(GstElement* playbin, gpointer data)
    {
        GstMediaPlayer::Link& link = LinkOf(data);
        std::lock_guard<std::mutex> lock(link.mutex);
        if (link.nextUri.isEmpty())
            return;
        g_object_set(playbin, "uri", link.nextUri.constData(), nullptr);
        link.switchedTo = link.nextLocation;
        link.nextUri.clear();
        link.nextLocation.clear();
    }

    static void OnElementSetup(GstElement*, GstElement* element, gpointer)
    {
        StreamLimits::GuardDecoder(element);
    }
};

GstMediaPlayer::GstMediaPlayer(QObject* parent) : MediaPlayer(parent)
{
    MediaRuntime::Init();
    m_StateRetry.setSingleShot(true);
    m_StateRetry.setInterval(20);
    connect(&m_StateRetry, &QTimer::timeout, this, [this] {
        if (m_Pipeline != nullptr)
            CarryOn();
    });
    m_StallCheck.setInterval(250);
    connect(&m_StallCheck, &QTimer::timeout, this, &GstMediaPlayer::CheckForStall);
}

GstMediaPlayer::~GstMediaPlayer()
{
    Release();
}

void GstMediaPlayer::SetNetworkTimeout(int seconds)
{
    m_NetworkTimeoutSeconds = qMax(1, seconds);
}

void GstMediaPlayer::Open(const QString& location, Source source, const LiveOptions& live)
{
    Release();
    m_Location = location;
    m_Source = source;
    m_Live = live;
    SetSourceRefused(false);
    SetSourceBroke(false);
    SetState(State::Opening);

    const QByteArray uri = UriOf(location, source);
    if (uri.isEmpty()) {
        FailSoon(QStringLiteral("not a location this player opens: ") + location);
        return;
    }
    // Opening a FIFO or a device waits for a writer, on this thread.
    if (source == Source::LocalFile && QFileInfo::exists(location) && !QFileInfo(location).isFile()) {
        FailSoon(QStringLiteral("not a regular file: ") + location);
        return;
    }
    // A recording may be followed by the next file of its drive: playbin3
    // keeps its decoder across the change of uri, where playbin builds a new
    // one when the file ends and the picture stalls for half a second; with
    // sound over HTTP, playbin's hand-over locked up its own threads (and a
    // position query with them). The live stream keeps playbin and its
    // jitter buffer.
    GstElement* playbin =
        gst_element_factory_make(source == Source::Rtsp ? "playbin" : "playbin3", nullptr);
    GstElement* videoSink = MakeVideoSink(source);
    GstElement* audioSink = MakeAudioSinkIfNeeded();
    if (!playbin || !videoSink) {
        for (GstElement* element : {playbin, videoSink, audioSink}) {
            if (element)
                gst_object_unref(gst_object_ref_sink(element));
        }
        FailSoon(QStringLiteral("GStreamer's playbin or appsink is not installed"));
        return;
    }
    m_Link = std::make_shared<Link>();
    m_Link->player = this;
    m_Link->source = source;
    m_Link->live = live;
    m_Link->networkTimeoutSeconds = m_NetworkTimeoutSeconds;
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = &GstPlayerCallbacks::OnNewSample;
    callbacks.new_preroll = &GstPlayerCallbacks::OnNewPreroll;
    gst_app_sink_set_callbacks(GST_APP_SINK(videoSink), &callbacks, GstPlayerCallbacks::NewShare(m_Link), &GstPlayerCallbacks::DeleteShare);
    g_object_set(playbin, "uri", uri.constData(), "video-sink", videoSink, nullptr);
    if (audioSink)
        g_object_set(playbin, "audio-sink", audioSink, nullptr);
    // Picture and sound only: no subtitles, deinterlacer, colour balance or
    // software volume, which the windows never use and which would each
    // put an element more into the pipeline before its first picture.
    gst_util_set_object_arg(G_OBJECT(playbin), "flags", "video+audio");
    g_object_set(playbin, "mute", qFuzzyCompare(m_Rate, 1.0) ? FALSE : TRUE, nullptr);
    g_signal_connect_data(playbin, "source-setup", G_CALLBACK(&GstPlayerCallbacks::OnSourceSetup), GstPlayerCallbacks::NewShare(m_Link),
                          &GstPlayerCallbacks::DeleteShareClosure, GConnectFlags(0));
    g_signal_connect(playbin, "element-setup", G_CALLBACK(&GstPlayerCallbacks::OnElementSetup), nullptr);
    g_signal_connect_data(playbin, "about-to-finish", G_CALLBACK(&GstPlayerCallbacks::OnAboutToFinish),
                          GstPlayerCallbacks::NewShare(m_Link), &GstPlayerCallbacks::DeleteShareClosure, GConnectFlags(0));

    m_Pipeline = playbin;
    GstBus* bus = gst_element_get_bus(m_Pipeline);
    gst_bus_set_sync_handler(bus, &GstPlayerCallbacks::OnBusMessage, GstPlayerCallbacks::NewShare(m_Link), &GstPlayerCallbacks::DeleteShare);
    gst_object_unref(bus);

    m_WantPlaying = true;
    if (source == Source::Http) {
        m_ProgressAtMs = SteadyMs();
        m_StallCheck.start();
    }
    qCDebug(lcMedia) << "opening" << uri;
    // A failure here also posts an error on the bus, which reports it.
    gst_element_set_state(m_Pipeline, GST_STATE_PLAYING);
}

void GstMediaPlayer::Pause()
{
    if (!m_Pipeline || CurrentState() == State::Ended || CurrentState() == State::Failed)
        return;
    m_WantPlaying = false;
    ApplyWantedState();
    SetState(State::Paused);
}

void GstMediaPlayer::Resume()
{
    if (!m_Pipeline || CurrentState() != State::Paused)
        return;
    // A speed chosen while paused starts here, with the picture shown.
    if (m_Prerolled && !qFuzzyCompare(m_SegmentRate, m_Rate))
        SeekNs(ShownOrDueNs());
    m_WantPlaying = true;
    ApplyWantedState();
    // While buffering, the pipeline reports PLAYING when it gets there.
    if (!m_Buffering)
        SetState(State::Playing);
}

void GstMediaPlayer::ApplyWantedState()
{
    GstState current = GST_STATE_VOID_PENDING;
    // A state set while GStreamer still finishes an asynchronous change (the
    // first preroll, a seek) can leave the pipeline waiting for ever; the
    // wanted state is applied again once it has settled (HandleMessage).
    if (gst_element_get_state(m_Pipeline, &current, nullptr, 0) == GST_STATE_CHANGE_ASYNC) {
        // The message that ends the change may have been handled already on
        // a busy machine: look again shortly rather than wait for one.
        if (!m_StateRetry.isActive())
            m_StateRetry.start();
        return;
    }
    const GstState wanted = PlayingWanted() ? GST_STATE_PLAYING : GST_STATE_PAUSED;
    if (current != wanted)
        gst_element_set_state(m_Pipeline, wanted);
}

void GstMediaPlayer::CarryOn()
{
    ApplyWantedState();
    SendPendingSeek();
    SendPendingSteps();
}

void GstMediaPlayer::Stop()
{
    Release();
    SetState(State::Idle);
}

void GstMediaPlayer::Restart()
{
    // A fresh pipeline rather than a seek to zero: it also recovers from an
    // error or a lost source, and reports the first picture and the length
    // again, as for a new source.
    if (!m_Location.isEmpty())
        Open(m_Location, m_Source, m_Live);
}

qint64 GstMediaPlayer::Position() const
{
    // After a failure the position it reached is kept: it tells how far the
    // source got. A seek that waits to be sent is where the source goes.
    if (!m_Pipeline || m_PendingSeekNs >= 0)
        return m_LastPositionMs;
    // Paused, the picture on screen is where the user stands, to the frame.
    if (CurrentState() == State::Paused && m_FrameNs >= 0)
        return m_LastPositionMs = ToMs(m_FrameNs);
    gint64 position = 0;
    // Between a flushing seek and its preroll the query fails; the last
    // answer is still the best one.
    if (gst_element_query_position(m_Pipeline, GST_FORMAT_TIME, &position) && position >= 0)
        m_LastPositionMs = ToMs(position);
    return m_LastPositionMs;
}

qint64 GstMediaPlayer::Length() const
{
    return m_LengthMs;
}

void GstMediaPlayer::Seek(qint64 positionMs)
{
    SeekNs(qMax<qint64>(0, positionMs) * GST_MSECOND);
}

void GstMediaPlayer::SeekNs(qint64 targetNs)
{
    // After an error only Restart brings the source back; after the end the
    // pipeline still holds its last picture and seeks like a paused one.
    if (!m_Pipeline || CurrentState() == State::Failed)
        return;
    if (CurrentState() == State::Ended) {
        m_WantPlaying = false;
        ApplyWantedState();
        SetState(State::Paused);
    }
    targetNs = qMax<qint64>(0, targetNs);
    if (m_LengthMs > 0)
        targetNs = qMin(targetNs, m_LengthMs * GST_MSECOND);
    m_FrameNs = -1;
    m_PendingSteps = 0;
    m_SeekNs = targetNs;
    m_LastPositionMs = ToMs(targetNs);
    m_PendingSeekNs = targetNs;
    SendPendingSeek();
    Q_EMIT PositionJumped();
}

void GstMediaPlayer::SendPendingSeek()
{
    // Sent while the pipeline still heads for a state other than the one
    // wanted (a pause that waits for a running change to end), a flushing
    // seek raced with that change: the pipeline said PAUSED while its
    // picture sink played on. It waits until the pipeline heads where it
    // should (HandleMessage, the state retry).
    if (m_PendingSeekNs < 0 || !m_Prerolled)
        return;
    GST_OBJECT_LOCK(m_Pipeline);
    const GstState target = GST_STATE_TARGET(m_Pipeline);
    GST_OBJECT_UNLOCK(m_Pipeline);
    if (target != (PlayingWanted() ? GST_STATE_PLAYING : GST_STATE_PAUSED)) {
        if (!m_StateRetry.isActive())
            m_StateRetry.start();
        return;
    }
    qint64 targetNs = m_PendingSeekNs;
    m_PendingSeekNs = -1;
    // The length may have come since the seek was asked for.
    if (m_LengthMs > 0)
        targetNs = qMin(targetNs, m_LengthMs * GST_MSECOND);
    const auto flags = static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
    if (gst_element_seek(m_Pipeline, m_Rate, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET, targetNs, GST_SEEK_TYPE_SET,
                         GST_CLOCK_TIME_NONE))
        m_SegmentRate = m_Rate;
    else
        qCDebug(lcMedia) << "seek to" << ToMs(targetNs) << "ms refused";
}

qint64 GstMediaPlayer::ShownOrDueNs() const
{
    return m_FrameNs >= 0 ? m_FrameNs : m_SeekNs;
}

void GstMediaPlayer::StepFrame(bool forward)
{
    // Before the first preroll has been handled too: the step waits for it.
    if (!m_Pipeline || CurrentState() != State::Paused)
        return;
    if (!forward) {
        // The frame rate's rounding may put the start of the picture before
        // a nanosecond either side of where it is reckoned: the seek aims a
        // little inside it (the picture comes with its own start all the same).
        const qint64 previousNs = qMax<qint64>(0, ShownOrDueNs() - m_FrameDurationNs);
        SeekNs(previousNs + m_FrameDurationNs / 4);
        return;
    }
    ++m_PendingSteps;
    SendPendingSteps();
    Q_EMIT PositionJumped();
}

void GstMediaPlayer::SendPendingSteps()
{
    // Sent while a pause or a seek still takes hold, a step would skip a
    // picture of a pipeline that plays on, or be lost in the flush: it waits
    // until the pipeline has settled (HandleMessage).
    GstState current = GST_STATE_VOID_PENDING;
    if (m_PendingSteps == 0 || !m_Prerolled || m_PendingSeekNs >= 0 || CurrentState() != State::Paused ||
        gst_element_get_state(m_Pipeline, &current, nullptr, 0) != GST_STATE_CHANGE_SUCCESS ||
        current != GST_STATE_PAUSED)
        return;
    // The pictures after the one shown are the sink's next prerolls; the
    // sound stays where it is.
    const guint64 amount = static_cast<guint64>(m_PendingSteps);
    m_PendingSteps = 0;
    if (!gst_element_send_event(m_Pipeline, gst_event_new_step(GST_FORMAT_BUFFERS, amount, 1.0, TRUE, FALSE)))
        qCDebug(lcMedia) << "frame step refused";
}

void GstMediaPlayer::SetNext(const QString& location)
{
    if (!m_Link)
        return;
    const QByteArray uri = location.isEmpty() ? QByteArray() : UriOf(location, m_Source);
    std::lock_guard<std::mutex> lock(m_Link->mutex);
    m_Link->nextLocation = uri.isEmpty() ? QString() : location;
    m_Link->nextUri = uri;
}

void GstMediaPlayer::TakeOverNext()
{
    QString location;
    {
        std::lock_guard<std::mutex> lock(m_Link->mutex);
        location.swap(m_Link->switchedTo);
    }
    if (location.isEmpty())
        return;
    m_Location = location;
    m_LengthMs = -1;
    m_FrameNs = -1;
    UpdateLength();
    Q_EMIT SourceChanged(location);
}

void GstMediaPlayer::SetRate(double rate)
{
    if (rate <= 0 || qFuzzyCompare(rate, m_Rate))
        return;
    m_Rate = rate;
    if (!m_Pipeline)
        return;
    g_object_set(m_Pipeline, "mute", qFuzzyCompare(m_Rate, 1.0) ? FALSE : TRUE, nullptr);
    // A new segment at the same place carries the speed. Paused, it waits
    // for Resume: a seek per key press, each to a place that an earlier one
    // had not reached yet, moved the picture shown.
    if (m_Prerolled && CurrentState() == State::Playing)
        SeekNs(ShownOrDueNs());
}

void GstMediaPlayer::Release()
{
    ReleasePipeline();
    m_LengthMs = -1;
    m_LastPositionMs = -1;
    m_PendingSeekNs = -1;
    m_FrameNs = -1;
    m_SeekNs = 0;
    m_SegmentRate = 1.0;
    m_PendingSteps = 0;
    m_Prerolled = false;
    m_WantPlaying = false;
    m_Buffering = false;
    m_FirstFrameSent = false;
}

void GstMediaPlayer::ReleasePipeline()
{
    if (m_Pipeline) {
        {
            std::lock_guard<std::mutex> lock(m_Link->mutex);
            m_Link->player = nullptr;
        }
        m_Link.reset();
        m_StateRetry.stop();
        m_StallCheck.stop();
        PipelineTeardown::Release(m_Pipeline);
        m_Pipeline = nullptr;
    }
    DropQueuedReports();
}

void GstMediaPlayer::DropQueuedReports()
{
    ++m_Generation;
    QMutexLocker lock(&m_FrameMutex);
    if (m_NewestFrame)
        gst_sample_unref(m_NewestFrame);
    m_NewestFrame = nullptr;
    m_FrameDeliveryPosted = false;
}

void GstMediaPlayer::FailSoon(const QString& reason)
{
    // Reported from the event loop, as a failure inside GStreamer would be,
    // so the caller of Open never sees the signal before Open returns.
    const quint64 generation = m_Generation;
    QMetaObject::invokeMethod(
        this,
        [this, reason, generation] {
            if (generation != m_Generation)
                return;
            SetState(State::Failed);
            Q_EMIT Failed(reason);
        },
        Qt::QueuedConnection);
}

void GstMediaPlayer::HandleMessage(const MessagePtr& held, quint64 generation)
{
    if (generation != m_Generation || !m_Pipeline)
        return;
    GstMessage* message = held.get();
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_EOS:
        if (CurrentState() == State::Failed)
            return;
        SetState(State::Ended);
        Q_EMIT Ended();
        break;
    case GST_MESSAGE_ERROR:
        HandleError(message);
        break;
    case GST_MESSAGE_WARNING:
        if (lcMedia().isDebugEnabled()) {
            GError* error = nullptr;
            gst_message_parse_warning(message, &error, nullptr);
            qCDebug(lcMedia) << "warning from" << GST_OBJECT_NAME(GST_MESSAGE_SRC(message)) << error->message;
            g_error_free(error);
        }
        break;
    case GST_MESSAGE_BUFFERING:
        HandleBuffering(message);
        break;
    case GST_MESSAGE_ASYNC_DONE: {
        // Every flushing seek ends in one of these too; only the first
        // preroll owes the seek and speed asked for before it.
        const bool first = !m_Prerolled;
        m_Prerolled = true;
        UpdateLength();
        // A speed chosen before this source opened applies from its start.
        if (first && m_PendingSeekNs < 0 && !qFuzzyCompare(m_Rate, 1.0))
            m_PendingSeekNs = 0;
        CarryOn();
        break;
    }
    case GST_MESSAGE_DURATION_CHANGED:
        UpdateLength();
        break;
    case GST_MESSAGE_STREAM_START:
        TakeOverNext();
        break;
    case GST_MESSAGE_STATE_CHANGED: {
        GstState newState = GST_STATE_VOID_PENDING;
        GstState pending = GST_STATE_VOID_PENDING;
        gst_message_parse_state_changed(message, nullptr, &newState, &pending);
        // A change queued before a Pause arrives after it: it is history.
        if (newState == GST_STATE_PLAYING && m_WantPlaying &&
            (CurrentState() == State::Opening || CurrentState() == State::Paused))
            SetState(State::Playing);
        if (pending == GST_STATE_VOID_PENDING)
            CarryOn();
        break;
    }
    default:
        break;
    }
}

void GstMediaPlayer::HandleError(GstMessage* message)
{
    if (CurrentState() == State::Failed || CurrentState() == State::Ended)
        return;
    GError* error = nullptr;
    gchar* details = nullptr;
    gst_message_parse_error(message, &error, &details);
    const QString reason = QString::fromUtf8(error->message);
    qCDebug(lcMedia) << "error from" << GST_OBJECT_NAME(GST_MESSAGE_SRC(message)) << reason << details;
    g_error_free(error);
    g_free(details);
    const GstStructure* extra = nullptr;
    gst_message_parse_error_details(message, &extra);
    guint status = 0;
    SetSourceRefused(extra && gst_structure_get_uint(extra, "http-status-code", &status) && status >= 400);
    GstObject* origin = GST_MESSAGE_SRC(message);
    SetSourceBroke(GST_IS_URI_HANDLER(origin) &&
                   gst_uri_handler_get_uri_type(GST_URI_HANDLER(origin)) == GST_URI_SRC);
    FailNow(reason);
}

void GstMediaPlayer::FailNow(const QString& reason)
{
    // The pipeline goes at once, so no picture follows the failure; the
    // position it reached and the length stay. That position is the last
    // picture's: after an HTTP source breaks, playbin3's position query
    // answers near the recording's end, as if it had been played through.
    if (m_FrameNs >= 0)
        m_LastPositionMs = ToMs(m_FrameNs);
    else
        Position();
    ReleasePipeline();
    SetState(State::Failed);
    Q_EMIT Failed(reason);
}

void GstMediaPlayer::CheckForStall()
{
    if (!m_Pipeline || CurrentState() == State::Ended || CurrentState() == State::Failed) {
        m_StallCheck.stop();
        return;
    }
    // The source's own time-out covers the connection and the answer's
    // header, not a body that stops coming: a picture that should move and
    // does not (waiting for data) is what tells. Paused by the user, the
    // clock starts again with the picture.
    const qint64 position = Position();
    if (!m_WantPlaying || position != m_ProgressPositionMs) {
        m_ProgressPositionMs = position;
        m_ProgressAtMs = SteadyMs();
        return;
    }
    if (SteadyMs() - m_ProgressAtMs > m_NetworkTimeoutSeconds * qint64(1000)) {
        SetSourceBroke(true);
        FailNow(QStringLiteral("the camera sent nothing for %1 seconds").arg(m_NetworkTimeoutSeconds));
    }
}

void GstMediaPlayer::HandleBuffering(GstMessage* message)
{
    // A live stream has its own jitter buffer; pausing it would only add delay.
    if (m_Source == Source::Rtsp)
        return;
    gint percent = 0;
    gst_message_parse_buffering(message, &percent);
    const bool buffering = percent < 100;
    if (buffering == m_Buffering)
        return;
    m_Buffering = buffering;
    ApplyWantedState();
}

void GstMediaPlayer::UpdateLength()
{
    gint64 duration = 0;
    if (!gst_element_query_duration(m_Pipeline, GST_FORMAT_TIME, &duration) || duration <= 0)
        return;
    const qint64 lengthMs = ToMs(duration);
    if (lengthMs == m_LengthMs)
        return;
    m_LengthMs = lengthMs;
    Q_EMIT LengthKnown(lengthMs);
}

void GstMediaPlayer::KeepFrame(GstSample* sample)
{
    if (!sample)
        return;
    bool post = false;
    {
        QMutexLocker lock(&m_FrameMutex);
        if (m_NewestFrame)
            gst_sample_unref(m_NewestFrame);
        m_NewestFrame = sample;
        post = !m_FrameDeliveryPosted;
        m_FrameDeliveryPosted = true;
    }
    // One queued delivery at a time: frames that arrive before it runs only
    // replace the one it will take.
    if (post) {
        const quint64 generation = m_Generation;
        QMetaObject::invokeMethod(
            this, [this, generation] { DeliverNewestFrame(generation); }, Qt::QueuedConnection);
    }
}

void GstMediaPlayer::DeliverNewestFrame(quint64 generation)
{
    if (generation != m_Generation)
        return;
    GstSample* sample = nullptr;
    {
        QMutexLocker lock(&m_FrameMutex);
        sample = m_NewestFrame;
        m_NewestFrame = nullptr;
        m_FrameDeliveryPosted = false;
    }
    if (!sample)
        return;
    const qint64 frameNs = FrameTimeNs(sample);
    if (frameNs >= 0)
        m_FrameNs = frameNs;
    const QImage frame = ImageFromSample(sample);
    gst_sample_unref(sample);
    if (frame.isNull())
        return;
    Q_EMIT FrameReady(frame, frameNs >= 0 ? ToMs(frameNs) : -1);
    if (!m_FirstFrameSent) {
        m_FirstFrameSent = true;
        Q_EMIT FirstFrame();
    }
}

qint64 GstMediaPlayer::FrameTimeNs(GstSample* sample)
{
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    const GstSegment* segment = gst_sample_get_segment(sample);
    if (!buffer || !segment || !GST_BUFFER_PTS_IS_VALID(buffer))
        return -1;
    // The frame rate, not the buffer's duration, which a cut start shortens.
    gint rateNum = 0;
    gint rateDen = 0;
    GstCaps* caps = gst_sample_get_caps(sample);
    if (caps && gst_caps_get_size(caps) > 0 &&
        gst_structure_get_fraction(gst_caps_get_structure(caps, 0), "framerate", &rateNum, &rateDen) && rateNum > 0)
        m_FrameDurationNs = static_cast<qint64>(gst_util_uint64_scale(GST_SECOND, guint64(rateDen), guint64(rateNum)));
    else if (GST_BUFFER_DURATION_IS_VALID(buffer) && GST_BUFFER_DURATION(buffer) > 0)
        m_FrameDurationNs = static_cast<qint64>(GST_BUFFER_DURATION(buffer));
    guint64 streamNs = 0;
    if (gst_segment_to_stream_time_full(segment, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer), &streamNs) <= 0)
        return -1;
    // An accurate seek into the middle of a picture (a click on the bar, a
    // step back) brings that picture cut to start where the seek went: its
    // time stamp is the seek's, one its picture does not have. Its end is
    // its own, so its start is one picture's length before.
    const bool cut = GST_BUFFER_PTS(buffer) == segment->start && GST_BUFFER_DURATION_IS_VALID(buffer) &&
                     qint64(GST_BUFFER_DURATION(buffer)) + CutToleranceNs < m_FrameDurationNs;
    if (cut)
        return qMax<qint64>(0, qint64(streamNs) + qint64(GST_BUFFER_DURATION(buffer)) - m_FrameDurationNs);
    return qint64(streamNs);
}
