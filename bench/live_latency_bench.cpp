// Glass-to-glass delay on loopback: camsim paints its picture in the marker
// colour, and the time from camsim's first coloured frame until the colour
// reaches the centre of the client's painted picture (LiveWindow with the
// client's GstMediaPlayer) is set against the time until it reaches the
// centre of a bare rtspsrc/decodebin/appsink pipeline's sample. Both watch
// the same stream at once, so each marker is measured on both sides under
// the same load; camsim and this process read the same monotonic clock.
//
//   bench_live_latency [MARKERS]
// prints "client_ms=X bare_ms=Y markers=N", X and Y the medians.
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
const int MarkerBoundMs = 3000;
// Longer than a marker lasts (200 ms) plus the jitter buffer, so the
// previous colour is off both screens before the next is asked for.
const int MarkerGapMs = 800;

// Runs the event loop until the condition holds or the bound passes; the
// condition is checked whenever one of the watched signals arrives.
class Waiter
{
public:
    template <typename Condition>
    bool WaitUntil(Condition condition, int boundMs)
    {
        QTimer bound;
        bound.setSingleShot(true);
        QObject::connect(&bound, &QTimer::timeout, &m_Loop, &QEventLoop::quit);
        bound.start(boundMs);
        while (!condition() && bound.isActive())
            m_Loop.exec();
        return condition();
    }
    void Wake() { m_Loop.quit(); }

private:
    QEventLoop m_Loop;
};

}  // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    const int markers = arguments.size() > 1 ? qBound(1, arguments.at(1).toInt(), 100) : 11;
    MediaRuntime::Init();

    CamsimProcess camsim;
    if (!camsim.start()) {
        std::fputs("bench_live_latency: camsim did not start\n", stderr);
        return 1;
    }
    const QString url = LiveStreamUrl(camsim.rtspPort());

    Waiter waiter;
    qint64 clientPaintedNs = -1;
    qint64 bareSampleNs = -1;
    bool clientWatching = false;
    qint64 clientMarkerNs = -1;
    qint64 bareMarkerNs = -1;

    LiveClient client;
    QObject::connect(&client.probe, &PaintProbe::Painted, [&](qint64 monotonicNs, QRgb centre) {
        if (clientPaintedNs < 0)
            clientPaintedNs = monotonicNs;
        if (clientWatching && IsMarkerColour(centre)) {
            clientWatching = false;
            clientMarkerNs = monotonicNs;
        }
        waiter.Wake();
    });
    BareRtspPipeline bare(url);
    QObject::connect(&bare, &BareRtspPipeline::FirstSample, [&](qint64 monotonicNs) {
        bareSampleNs = monotonicNs;
        waiter.Wake();
    });
    QObject::connect(&bare, &BareRtspPipeline::MarkerSeen, [&](qint64 monotonicNs) {
        bareMarkerNs = monotonicNs;
        waiter.Wake();
    });

    client.Start(url);
    if (!bare.Play() ||
        !waiter.WaitUntil([&] { return clientPaintedNs >= 0 && bareSampleNs >= 0; }, FirstFrameBoundMs)) {
        std::fputs("bench_live_latency: the stream showed no picture\n", stderr);
        return 1;
    }

    std::vector<double> clientDelays;
    std::vector<double> bareDelays;
    for (int marker = 0; marker < markers; ++marker) {
        Pause(MarkerGapMs);
        clientMarkerNs = -1;
        bareMarkerNs = -1;
        clientWatching = true;
        bare.WatchForMarker();
        const QJsonObject answer = camsim.control(QStringLiteral("marker ") + QLatin1String(MarkerColourName));
        const qint64 injectedNs = static_cast<qint64>(answer.value(QStringLiteral("monotonicNs")).toDouble());
        if (injectedNs <= 0) {
            std::fputs("bench_live_latency: camsim painted no marker\n", stderr);
            return 1;
        }
        if (!waiter.WaitUntil([&] { return clientMarkerNs >= 0 && bareMarkerNs >= 0; }, MarkerBoundMs)) {
            std::fprintf(stderr, "bench_live_latency: marker %d not seen (client %s, bare %s)\n", marker,
                         clientMarkerNs >= 0 ? "saw it" : "missed it", bareMarkerNs >= 0 ? "saw it" : "missed it");
            return 1;
        }
        clientDelays.push_back((clientMarkerNs - injectedNs) / 1e6);
        bareDelays.push_back((bareMarkerNs - injectedNs) / 1e6);
    }
    std::printf("client_ms=%.2f bare_ms=%.2f markers=%d\n", Median(clientDelays), Median(bareDelays), markers);
    return 0;
}
