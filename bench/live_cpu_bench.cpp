// Processor time of watching the live stream for a fixed time: one side per
// run, so each process's own account (getrusage) holds only that side's
// work. "client" is LiveWindow with the client's GstMediaPlayer painting
// offscreen; "bare" is an rtspsrc/decodebin/videoconvert/appsink pipeline
// decoding to the client's frame format and doing nothing with the frames.
// The account starts before the stream is opened and ends after SECONDS.
//
//   bench_live_cpu client|bare RTSP_PORT SECONDS
// prints "cpu_s=X frames=N" (N pictures painted, or samples taken).
#include "bench/LiveBenchSupport.h"
#include "media/MediaRuntime.h"

#include <QApplication>

#include <sys/resource.h>

#include <cstdio>

namespace {

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    const int port = arguments.size() > 2 ? arguments.at(2).toInt() : 0;
    const QString side = arguments.size() > 1 ? arguments.at(1) : QString();
    if ((side != QLatin1String("client") && side != QLatin1String("bare")) || port <= 0 || port > 65535 ||
        arguments.size() < 4) {
        std::fputs("usage: bench_live_cpu client|bare RTSP_PORT SECONDS\n", stderr);
        return 2;
    }
    const int seconds = qBound(1, arguments.at(3).toInt(), 600);
    const QString url = LiveStreamUrl(static_cast<quint16>(port));
    MediaRuntime::Init();

    quint64 frames = 0;
    double used = 0;
    if (side == QLatin1String("client")) {
        LiveClient client;
        QObject::connect(&client.probe, &PaintProbe::Painted, [&frames] { ++frames; });
        const double start = CpuSeconds();
        client.Start(url);
        Pause(seconds * 1000);
        used = CpuSeconds() - start;
    } else {
        BareRtspPipeline bare(url);
        const double start = CpuSeconds();
        if (!bare.Play()) {
            std::fputs("bench_live_cpu: the bare pipeline did not start\n", stderr);
            return 1;
        }
        Pause(seconds * 1000);
        used = CpuSeconds() - start;
        frames = bare.Samples();
    }
    if (frames == 0) {
        std::fputs("bench_live_cpu: the stream showed no picture\n", stderr);
        return 1;
    }
    std::printf("cpu_s=%.3f frames=%llu\n", used, static_cast<unsigned long long>(frames));
    return 0;
}
