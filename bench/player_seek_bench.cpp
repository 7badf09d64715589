// Time from a request to the picture it asks for, on a paused local
// recording: the client's GstMediaPlayer (until FrameReady reaches the event
// loop) against a bare playbin3 built as the client builds its own (same
// element, flags, sink and caps: bench/BareRecordingPlaybin.h), until the
// sink's preroll callback on GStreamer's thread.
//   seek: an accurate seek into the middle of a group of pictures;
//   step: a step event of one picture forward, then an accurate seek back
//         to the picture before it (the client's StepFrame both ways).
// Rounds alternate which side goes first; one round of each goes before and
// is not counted.
//
//   bench_player_seek seek|step FILE [ROUNDS]
// prints "client_ms=X bare_ms=Y rounds=N", X and Y the medians.
#include "bench/BareRecordingPlaybin.h"
#include "media/GstMediaPlayer.h"
#include "media/MediaRuntime.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <vector>

namespace {

const int BoundMs = 30000;

// Between key frames, and never the same place twice in a row.
qint64 TargetMs(int round, qint64 lengthMs)
{
    const qint64 span = qMax<qint64>(1000, lengthMs - 1000);
    return 520 + (round * 7919) % span;
}

class ClientSide
{
public:
    bool Open(const QString& file)
    {
        m_Player.Open(file, MediaPlayer::Source::LocalFile);
        if (!WaitForFrame())
            return false;
        m_Player.Pause();
        // Pictures decoded before the pause took hold.
        QEventLoop settle;
        QTimer::singleShot(500, &settle, &QEventLoop::quit);
        settle.exec();
        return m_Player.Length() > 0;
    }
    qint64 Length() const { return m_Player.Length(); }

    double SeekMs(qint64 targetMs)
    {
        QElapsedTimer clock;
        clock.start();
        m_Player.Seek(targetMs);
        return WaitForFrame() ? clock.nsecsElapsed() / 1e6 : -1;
    }

    double StepMs()
    {
        QElapsedTimer clock;
        clock.start();
        m_Player.StepFrame(true);
        if (!WaitForFrame())
            return -1;
        m_Player.StepFrame(false);
        return WaitForFrame() ? clock.nsecsElapsed() / 1e6 : -1;
    }

private:
    bool WaitForFrame()
    {
        QEventLoop loop;
        QObject::connect(&m_Player, &MediaPlayer::FrameReady, &loop, &QEventLoop::quit);
        QObject::connect(&m_Player, &MediaPlayer::Failed, &loop, [&loop] { loop.exit(1); });
        QTimer::singleShot(BoundMs, &loop, [&loop] { loop.exit(2); });
        return loop.exec() == 0;
    }

    GstMediaPlayer m_Player;
};

class BareSide
{
public:
    ~BareSide()
    {
        if (m_Playbin) {
            gst_element_set_state(m_Playbin, GST_STATE_NULL);
            gst_object_unref(m_Playbin);
        }
    }

    bool Open(const QString& file)
    {
        GstAppSinkCallbacks callbacks{};
        callbacks.new_preroll = [](GstAppSink* appsink, gpointer data) {
            return static_cast<BareSide*>(data)->Note(gst_app_sink_pull_preroll(appsink));
        };
        m_Playbin = MakeBareRecordingPlaybin(file, callbacks, this);
        if (!m_Playbin)
            return false;
        Arm();
        gst_element_set_state(m_Playbin, GST_STATE_PAUSED);
        return Wait() && gst_element_query_duration(m_Playbin, GST_FORMAT_TIME, &m_LengthNs);
    }
    qint64 Length() const { return m_LengthNs / GST_MSECOND; }

    double SeekMs(qint64 targetMs)
    {
        QElapsedTimer clock;
        clock.start();
        Arm();
        gst_element_seek_simple(m_Playbin, GST_FORMAT_TIME,
                                GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), targetMs * GST_MSECOND);
        return Wait() ? clock.nsecsElapsed() / 1e6 : -1;
    }

    double StepMs()
    {
        QElapsedTimer clock;
        clock.start();
        Arm();
        gst_element_send_event(m_Playbin, gst_event_new_step(GST_FORMAT_BUFFERS, 1, 1.0, TRUE, FALSE));
        if (!Wait())
            return -1;
        Arm();
        gst_element_seek_simple(m_Playbin, GST_FORMAT_TIME,
                                GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                                m_ShownNs - m_FrameNs + m_FrameNs / 4);
        return Wait() ? clock.nsecsElapsed() / 1e6 : -1;
    }

private:
    GstFlowReturn Note(GstSample* sample)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (sample) {
            if (GstBuffer* buffer = gst_sample_get_buffer(sample)) {
                m_ShownNs = qint64(GST_BUFFER_PTS(buffer));
                if (GST_BUFFER_DURATION_IS_VALID(buffer))
                    m_FrameNs = qint64(GST_BUFFER_DURATION(buffer));
            }
            gst_sample_unref(sample);
        }
        m_Arrived = true;
        m_Changed.notify_all();
        return GST_FLOW_OK;
    }
    void Arm()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Arrived = false;
    }
    bool Wait()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        return m_Changed.wait_for(lock, std::chrono::milliseconds(BoundMs), [this] { return m_Arrived; });
    }

    GstElement* m_Playbin = nullptr;
    gint64 m_LengthNs = 0;
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_Arrived = false;
    qint64 m_ShownNs = 0;
    qint64 m_FrameNs = 40 * GST_MSECOND;
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 3 || (arguments.at(1) != QLatin1String("seek") && arguments.at(1) != QLatin1String("step")) ||
        !QFileInfo(arguments.at(2)).isFile()) {
        std::fputs("usage: bench_player_seek seek|step FILE [ROUNDS]\n", stderr);
        return 2;
    }
    const bool step = arguments.at(1) == QLatin1String("step");
    const QString file = arguments.at(2);
    const int rounds = arguments.size() > 3 ? qBound(1, arguments.at(3).toInt(), 1000) : 30;
    MediaRuntime::Init();

    ClientSide client;
    BareSide bare;
    if (!client.Open(file) || !bare.Open(file)) {
        std::fputs("bench_player_seek: the file did not open\n", stderr);
        return 1;
    }
    std::vector<double> clientMs;
    std::vector<double> bareMs;
    for (int round = -1; round < rounds; ++round) {
        const qint64 target = TargetMs(round + 1, client.Length());
        const auto clientRound = [&] { return step ? client.StepMs() : client.SeekMs(target); };
        const auto bareRound = [&] { return step ? bare.StepMs() : bare.SeekMs(target); };
        // A step walks on from where the last one stopped: both sides start
        // each round from the same place.
        if (step && (client.SeekMs(target) < 0 || bare.SeekMs(target) < 0))
            return 1;
        const bool clientFirst = round % 2 == 0;
        const double a = clientFirst ? clientRound() : bareRound();
        const double b = clientFirst ? bareRound() : clientRound();
        if (a < 0 || b < 0) {
            std::fputs("bench_player_seek: a round did not reach its picture\n", stderr);
            return 1;
        }
        if (round < 0)
            continue;
        clientMs.push_back(clientFirst ? a : b);
        bareMs.push_back(clientFirst ? b : a);
    }
    std::printf("client_ms=%.2f bare_ms=%.2f rounds=%d\n", Median(clientMs), Median(bareMs), rounds);
    return 0;
}
