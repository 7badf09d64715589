// Time to the first live picture on screen: LiveWindow::StartLive with the
// client's GstMediaPlayer until the window's video view first paints a
// picture, against a bare rtspsrc/decodebin/appsink pipeline from PLAYING
// until its first sample. Both watch camsim's stream on 127.0.0.1. Rounds
// alternate which side goes first; one round of each is run beforehand and
// not counted, so neither pays alone for loading the plug-ins.
//
//   bench_live_first_frame [ROUNDS]
// prints "client_ms=X bare_ms=Y rounds=N", X and Y the medians.
#include "bench/LiveBenchSupport.h"
#include "media/MediaRuntime.h"
#include "tests/common/CamsimProcess.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <vector>

namespace {

const int FirstFrameBoundMs = 15000;

// Waits for the first report of a signal carrying a monotonic time; -1 when
// none came within the bound.
template <typename Sender, typename Signal>
qint64 WaitForTime(Sender* sender, Signal signal)
{
    qint64 seen = -1;
    QEventLoop loop;
    QObject::connect(sender, signal, &loop, [&](qint64 monotonicNs) {
        if (seen < 0)
            seen = monotonicNs;
        loop.quit();
    });
    QTimer::singleShot(FirstFrameBoundMs, &loop, &QEventLoop::quit);
    loop.exec();
    return seen;
}

double ClientFirstFrameMs(const QString& url)
{
    LiveClient client;
    const qint64 start = MonotonicNs();
    client.Start(url);
    const qint64 painted = WaitForTime(&client.probe, &PaintProbe::Painted);
    return painted < 0 ? -1 : (painted - start) / 1e6;
}

double BareFirstFrameMs(const QString& url)
{
    BareRtspPipeline pipeline(url);
    const qint64 start = MonotonicNs();
    if (!pipeline.Play())
        return -1;
    const qint64 first = WaitForTime(&pipeline, &BareRtspPipeline::FirstSample);
    return first < 0 ? -1 : (first - start) / 1e6;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    const int rounds = arguments.size() > 1 ? qBound(1, arguments.at(1).toInt(), 100) : 11;
    MediaRuntime::Init();

    CamsimProcess camsim;
    if (!camsim.start()) {
        std::fputs("bench_live_first_frame: camsim did not start\n", stderr);
        return 1;
    }
    const QString url = LiveStreamUrl(camsim.rtspPort());
    if (ClientFirstFrameMs(url) < 0 || BareFirstFrameMs(url) < 0) {
        std::fputs("bench_live_first_frame: the stream showed no picture\n", stderr);
        return 1;
    }
    std::vector<double> client;
    std::vector<double> bare;
    for (int round = 0; round < rounds; ++round) {
        const bool clientFirst = round % 2 == 0;
        const double a = clientFirst ? ClientFirstFrameMs(url) : BareFirstFrameMs(url);
        const double b = clientFirst ? BareFirstFrameMs(url) : ClientFirstFrameMs(url);
        if (a < 0 || b < 0) {
            std::fputs("bench_live_first_frame: a round showed no picture\n", stderr);
            return 1;
        }
        client.push_back(clientFirst ? a : b);
        bare.push_back(clientFirst ? b : a);
    }
    std::printf("client_ms=%.2f bare_ms=%.2f rounds=%d\n", Median(client), Median(bare), rounds);
    return 0;
}
