// Time from opening a local recording to its first picture: the client's
// GstMediaPlayer (until FirstFrame reaches the event loop) against a bare
// playbin3 built as the client builds its own (same element, flags, sink
// and caps: bench/BareRecordingPlaybin.h), until the first picture reaches
// its appsink on GStreamer's thread. Both clocks start before the first
// element is made. Rounds alternate
// which side goes first; one round of each is run beforehand and not
// counted, so neither pays alone for loading the plug-ins.
//
//   bench_player_open FILE [ROUNDS]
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

const int OpenBoundMs = 30000;

double ClientOpenMs(const QString& file)
{
    GstMediaPlayer player;
    QEventLoop loop;
    QObject::connect(&player, &MediaPlayer::FirstFrame, &loop, &QEventLoop::quit);
    QObject::connect(&player, &MediaPlayer::Failed, &loop, [&loop] { loop.exit(1); });
    QTimer::singleShot(OpenBoundMs, &loop, [&loop] { loop.exit(2); });
    QElapsedTimer clock;
    clock.start();
    player.Open(file, MediaPlayer::Source::LocalFile);
    if (loop.exec() != 0)
        return -1;
    return clock.nsecsElapsed() / 1e6;
}

struct FirstBuffer {
    std::mutex mutex;
    std::condition_variable arrived;
    bool seen = false;
};

GstFlowReturn NoteBuffer(FirstBuffer* first)
{
    std::lock_guard<std::mutex> lock(first->mutex);
    first->seen = true;
    first->arrived.notify_all();
    return GST_FLOW_OK;
}

double BareOpenMs(const QString& file)
{
    FirstBuffer first;
    QElapsedTimer clock;
    clock.start();
    GstAppSinkCallbacks callbacks{};
    callbacks.new_preroll = [](GstAppSink*, gpointer data) { return NoteBuffer(static_cast<FirstBuffer*>(data)); };
    callbacks.new_sample = callbacks.new_preroll;
    GstElement* playbin = MakeBareRecordingPlaybin(file, callbacks, &first);
    if (!playbin)
        return -1;
    gst_element_set_state(playbin, GST_STATE_PLAYING);
    bool seen = false;
    {
        std::unique_lock<std::mutex> lock(first.mutex);
        seen = first.arrived.wait_for(lock, std::chrono::milliseconds(OpenBoundMs), [&first] { return first.seen; });
    }
    const double elapsed = clock.nsecsElapsed() / 1e6;
    gst_element_set_state(playbin, GST_STATE_NULL);
    gst_object_unref(playbin);
    return seen ? elapsed : -1;
}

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
    if (arguments.size() < 2 || !QFileInfo(arguments.at(1)).isFile()) {
        std::fputs("usage: bench_player_open FILE [ROUNDS]\n", stderr);
        return 2;
    }
    const QString file = arguments.at(1);
    const int rounds = arguments.size() > 2 ? qBound(1, arguments.at(2).toInt(), 100) : 15;
    MediaRuntime::Init();

    if (ClientOpenMs(file) < 0 || BareOpenMs(file) < 0) {
        std::fputs("bench_player_open: the file did not open\n", stderr);
        return 1;
    }
    std::vector<double> client;
    std::vector<double> bare;
    for (int round = 0; round < rounds; ++round) {
        const bool clientFirst = round % 2 == 0;
        const double a = clientFirst ? ClientOpenMs(file) : BareOpenMs(file);
        const double b = clientFirst ? BareOpenMs(file) : ClientOpenMs(file);
        if (a < 0 || b < 0) {
            std::fputs("bench_player_open: a round did not reach its first picture\n", stderr);
            return 1;
        }
        client.push_back(clientFirst ? a : b);
        bare.push_back(clientFirst ? b : a);
    }
    std::printf("client_ms=%.2f bare_ms=%.2f rounds=%d\n", Median(client), Median(bare), rounds);
    return 0;
}
