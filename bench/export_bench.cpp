// Time to copy 60 s of a drive (two recordings of 30 s, one after the other)
// into one MP4 without re-encoding: the client's ClipExporter, until its
// Finished reaches the event loop, against the bare stream-copy pipeline
// gst-launch-1.0 would run (the pictures of two qtdemux through a concat and
// h264parse, their sound through a concat, into mp4mux), until its end of
// stream. Both sides copy pictures and sound; the bare pipeline needs a
// queue behind each demuxer pad, or the second file's demuxer, held by one
// concat, stalls the other. Rounds alternate which side goes first; one
// round of each goes before and is not counted.
//
//   bench_export FILE_A FILE_B OUTDIR [ROUNDS]
// prints "client_ms=X bare_ms=Y rounds=N", X and Y the medians.
#include "bench/BenchSmoke.h"
#include "media/ClipExporter.h"
#include "media/MediaRuntime.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <gst/gst.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const int BoundMs = 120000;

double ClientMs(const QString& a, const QString& b, const QString& folder)
{
    ClipExporter exporter;
    QEventLoop loop;
    QString written;
    QObject::connect(&exporter, &ClipExporter::Finished, &loop, [&loop, &written](const QString& path) {
        written = path;
        loop.quit();
    });
    QObject::connect(&exporter, &ClipExporter::Failed, &loop, [&loop] { loop.exit(1); });
    QTimer::singleShot(BoundMs, &loop, [&loop] { loop.exit(2); });
    QElapsedTimer clock;
    clock.start();
    exporter.Start({{a, 0, -1}, {b, 0, -1}}, folder, QStringLiteral("client.mp4"));
    const bool done = loop.exec() == 0;
    const double ms = clock.nsecsElapsed() / 1e6;
    // The next round's clip takes the same name.
    QFile::remove(written);
    return done ? ms : -1;
}

double BareMs(const QString& a, const QString& b, const QString& target)
{
    const QString description =
        QStringLiteral("concat name=c ! h264parse ! mp4mux name=m ! filesink location=\"%3\" concat name=s ! m. "
                       "filesrc location=\"%1\" ! qtdemux name=a a.video_0 ! queue ! h264parse ! c. a.audio_0 ! queue ! s. "
                       "filesrc location=\"%2\" ! qtdemux name=b b.video_0 ! queue ! h264parse ! c. b.audio_0 ! queue ! s.")
            .arg(a, b, target);
    QElapsedTimer clock;
    clock.start();
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(description.toUtf8().constData(), &error);
    if (pipeline == nullptr) {
        std::fprintf(stderr, "bare pipeline: %s\n", error ? error->message : "?");
        return -1;
    }
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    GstMessage* message = gst_bus_timed_pop_filtered(bus, BoundMs * GST_MSECOND,
                                                     GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool done = message != nullptr && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
    const double ms = clock.nsecsElapsed() / 1e6;
    if (message != nullptr)
        gst_message_unref(message);
    gst_object_unref(bus);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return done ? ms : -1;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: bench_export FILE_A FILE_B OUTDIR [ROUNDS]\n");
        return 2;
    }
    MediaRuntime::Init();
    const QString a = QString::fromLocal8Bit(argv[1]);
    const QString b = QString::fromLocal8Bit(argv[2]);
    const QDir out(QString::fromLocal8Bit(argv[3]));
    const int rounds = BenchRounds(argc > 4 ? std::max(1, atoi(argv[4])) : 9);
    const QString bareTarget = out.filePath(QStringLiteral("bare.mp4"));
    std::vector<double> client;
    std::vector<double> bare;
    for (int round = -1; round < rounds; ++round) {
        double c = 0;
        double r = 0;
        if (round % 2 == 0) {
            c = ClientMs(a, b, out.path());
            r = BareMs(a, b, bareTarget);
        } else {
            r = BareMs(a, b, bareTarget);
            c = ClientMs(a, b, out.path());
        }
        if (c < 0 || r < 0) {
            std::fprintf(stderr, "round %d failed (client %.1f, bare %.1f)\n", round, c, r);
            return 1;
        }
        if (round >= 0) {
            client.push_back(c);
            bare.push_back(r);
        }
    }
    QFile::remove(bareTarget);
    std::printf("client_ms=%.1f bare_ms=%.1f rounds=%d\n", Median(client), Median(bare), rounds);
    return 0;
}
