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
// A fast copy that drops pictures would score well, so the last clip of
// each side is decoded afterwards, outside the clocks, and the run fails
// unless it holds every picture of both files in order (the recordings
// carry their picture numbers, scripts/lib/counter-video) and lasts as long
// as they do, within one picture.
//
//   bench_export FILE_A FILE_B OUTDIR PICTURES_PER_FILE FPS [ROUNDS]
// prints "client_ms=X bare_ms=Y rounds=N", X and Y the medians.
#include "bench/BenchSmoke.h"
#include "media/ClipExporter.h"
#include "media/MediaRuntime.h"
#include "tests/common/FrameCounter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QTimer>

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

const int BoundMs = 120000;

// The clip is kept as keepAs, for the check after the rounds.
double ClientMs(const QString& a, const QString& b, const QString& folder, const QString& keepAs)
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
    QFile::remove(keepAs);
    if (!written.isEmpty() && !QFile::rename(written, keepAs))
        return -1;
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

// The numbers the clip's pictures carry, in the order they are shown, and
// how long they last from the start of the first to the end of the last.
struct ClipPictures {
    std::vector<int> numbers;
    qint64 startMs = -1;
    qint64 endMs = 0;
};

ClipPictures DecodeClip(const QString& path)
{
    ClipPictures clip;
    gchar* uri = gst_filename_to_uri(QFile::encodeName(path).constData(), nullptr);
    const QString description = QStringLiteral("uridecodebin uri=%1 caps=video/x-raw ! videoconvert "
                                               "! video/x-raw,format=BGRx ! appsink name=v sync=false")
                                    .arg(QString::fromUtf8(uri));
    g_free(uri);
    GstElement* pipeline = gst_parse_launch(description.toUtf8().constData(), nullptr);
    if (pipeline == nullptr)
        return clip;
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "v");
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    // Bounded: each pull waits 10 s at most, and the clip ends.
    for (GstSample* sample; (sample = gst_app_sink_try_pull_sample(GST_APP_SINK(sink), 10 * GST_SECOND));) {
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        const GstStructure* format = gst_caps_get_structure(gst_sample_get_caps(sample), 0);
        int width = 0;
        int height = 0;
        gst_structure_get_int(format, "width", &width);
        gst_structure_get_int(format, "height", &height);
        GstMapInfo map;
        if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            clip.numbers.push_back(FrameCounter(QImage(map.data, width, height, QImage::Format_RGB32)));
            gst_buffer_unmap(buffer, &map);
        }
        if (GST_BUFFER_PTS_IS_VALID(buffer) && GST_BUFFER_DURATION_IS_VALID(buffer)) {
            if (clip.startMs < 0)
                clip.startMs = qint64(GST_BUFFER_PTS(buffer) / GST_MSECOND);
            clip.endMs = qint64((GST_BUFFER_PTS(buffer) + GST_BUFFER_DURATION(buffer)) / GST_MSECOND);
        }
        gst_sample_unref(sample);
    }
    gst_object_unref(sink);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return clip;
}

// Empty when the clip holds pictures 0 to perFile - 1 of both files in
// order and lasts as long as they do; else what is wrong with it.
QString CheckClip(const QString& path, int perFile, double fps)
{
    const ClipPictures clip = DecodeClip(path);
    if (clip.numbers.size() != size_t(2 * perFile))
        return QStringLiteral("%1 pictures, not %2").arg(clip.numbers.size()).arg(2 * perFile);
    for (size_t i = 0; i < clip.numbers.size(); ++i) {
        if (clip.numbers[i] != int(i) % perFile)
            return QStringLiteral("picture %1 carries %2, not %3").arg(i).arg(clip.numbers[i]).arg(int(i) % perFile);
    }
    const double expectedMs = 2 * perFile * 1000.0 / fps;
    const qint64 lastsMs = clip.endMs - clip.startMs;
    if (clip.startMs < 0 || std::abs(lastsMs - expectedMs) > 1000.0 / fps)
        return QStringLiteral("it lasts %1 ms, not %2 ms").arg(lastsMs).arg(expectedMs);
    return QString();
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
    if (argc < 6 || atoi(argv[4]) <= 0 || atof(argv[5]) <= 0) {
        std::fprintf(stderr, "usage: bench_export FILE_A FILE_B OUTDIR PICTURES_PER_FILE FPS [ROUNDS]\n");
        return 2;
    }
    MediaRuntime::Init();
    const QString a = QString::fromLocal8Bit(argv[1]);
    const QString b = QString::fromLocal8Bit(argv[2]);
    const QDir out(QString::fromLocal8Bit(argv[3]));
    const int perFile = atoi(argv[4]);
    const double fps = atof(argv[5]);
    const int rounds = BenchRounds(argc > 6 ? std::max(1, atoi(argv[6])) : 9);
    const QString clientTarget = out.filePath(QStringLiteral("client-last.mp4"));
    const QString bareTarget = out.filePath(QStringLiteral("bare.mp4"));
    std::vector<double> client;
    std::vector<double> bare;
    for (int round = -1; round < rounds; ++round) {
        double c = 0;
        double r = 0;
        if (round % 2 == 0) {
            c = ClientMs(a, b, out.path(), clientTarget);
            r = BareMs(a, b, bareTarget);
        } else {
            r = BareMs(a, b, bareTarget);
            c = ClientMs(a, b, out.path(), clientTarget);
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
    const QString clientFault = CheckClip(clientTarget, perFile, fps);
    const QString bareFault = CheckClip(bareTarget, perFile, fps);
    QFile::remove(clientTarget);
    QFile::remove(bareTarget);
    if (!clientFault.isEmpty() || !bareFault.isEmpty()) {
        std::fprintf(stderr, "the clip is not the drive: client: %s; bare: %s\n",
                     clientFault.isEmpty() ? "right" : qPrintable(clientFault),
                     bareFault.isEmpty() ? "right" : qPrintable(bareFault));
        return 1;
    }
    std::printf("both clips hold all %d pictures in order and last %.1f s\n", 2 * perFile, 2 * perFile / fps);
    std::printf("client_ms=%.1f bare_ms=%.1f rounds=%d\n", Median(client), Median(bare), rounds);
    return 0;
}
