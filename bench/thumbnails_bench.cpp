// Makes the thumbnails of a camera's card through the client's queue, as the
// file table will ask for them, and prints what each cost.
//   bench_thumbnails BASE_URL LIST CACHE_DIR
// LIST holds one "NAME SIZE" line per file, in the order of the table; BASE_URL
// is the camera's web server ("http://127.0.0.1:PORT"). Prints one line per
// thumbnail ("thumb NAME ok|failed BYTES MS"), then the summary lines
// "first20 ms=", "all ms=", "longest-block ms=" (the longest time the
// queue's thread went without its event loop turning) and "steady-block ms="
// (the same once the first recording is done, past the one-time loading of
// GStreamer's plug-ins).

#include "thumbs/ThumbnailQueue.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QTimer>
#include <QUrl>

#include <cstdio>

namespace {

// Every wait is bounded: a camera that stops answering ends the run.
constexpr int RunLimitMs = 10 * 60 * 1000;

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench_thumbnails BASE_URL LIST CACHE_DIR\n");
        return 2;
    }
    const QString base = QString::fromLocal8Bit(argv[1]);
    QFile list(QString::fromLocal8Bit(argv[2]));
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "bench_thumbnails: cannot read %s\n", argv[2]);
        return 2;
    }
    QList<ThumbnailRequest> requests;
    while (!list.atEnd()) {
        const QList<QByteArray> fields = list.readLine().trimmed().split(' ');
        if (fields.size() != 2)
            continue;
        ThumbnailRequest request;
        request.name = QString::fromUtf8(fields.at(0));
        request.size = fields.at(1).toLongLong();
        const bool video = request.name.endsWith(QLatin1String(".mp4"));
        request.url = QUrl(base + (video ? QStringLiteral("/VIDEO/") : QStringLiteral("/PHOTO/")) + request.name);
        requests << request;
    }
    const int firstCount = qMin(20, requests.size());
    QSet<QString> first;
    for (int i = 0; i < firstCount; ++i)
        first.insert(requests.at(i).name);

    ThumbnailQueue queue;
    queue.SetCameraId(QStringLiteral("bench"));
    queue.SetCache(QString::fromLocal8Bit(argv[3]));

    QElapsedTimer clock;
    QElapsedTimer sinceBeat;
    qint64 longestBlockMs = 0;
    qint64 steadyBlockMs = 0;
    bool steady = false;
    qint64 firstMs = -1;
    qint64 lastDoneMs = 0;
    int done = 0;
    QTimer heartbeat;
    heartbeat.setInterval(0);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const qint64 block = sinceBeat.restart();
        longestBlockMs = qMax(longestBlockMs, block);
        if (steady)
            steadyBlockMs = qMax(steadyBlockMs, block);
    });
    QObject::connect(&queue, &ThumbnailQueue::ThumbnailDone, [&](const QString& name, const QImage& image, qint64 bytes) {
        const qint64 now = clock.elapsed();
        std::printf("thumb %s %s %lld %lld\n", qPrintable(name), image.isNull() ? "failed" : "ok",
                    static_cast<long long>(bytes), static_cast<long long>(now - lastDoneMs));
        lastDoneMs = now;
        steady = steady || name.endsWith(QLatin1String(".mp4"));
        first.remove(name);
        if (first.isEmpty() && firstMs < 0)
            firstMs = now;
        if (++done == requests.size())
            app.quit();
    });
    QTimer::singleShot(RunLimitMs, &app, [&] {
        std::fprintf(stderr, "bench_thumbnails: %d of %d thumbnails after %d s\n", done, int(requests.size()),
                     RunLimitMs / 1000);
        app.exit(1);
    });
    QTimer::singleShot(0, &app, [&] {
        clock.start();
        sinceBeat.start();
        heartbeat.start();
        for (const ThumbnailRequest& request : requests)
            queue.Add(request);
    });
    const int status = QCoreApplication::exec();
    std::printf("first%d ms=%lld\nall ms=%lld\nlongest-block ms=%lld\nsteady-block ms=%lld\n", firstCount,
                static_cast<long long>(firstMs), static_cast<long long>(clock.elapsed()),
                static_cast<long long>(longestBlockMs), static_cast<long long>(steadyBlockMs));
    return status;
}
