// Downloads one URL into a folder with the client's engine, as the Download
// File button does, and prints one line:
//   seconds=S bytes=N rss_growth_mib=M status=K
// S is the time from the start to the final status, N the size of the saved
// file, M how far the peak resident memory rose above where it stood before
// the download. bench/download.sh compares it with curl.

#include "files/ResumableDownload.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QTimer>
#include <QUrl>

#include <cstdio>

namespace {

// Nothing in the benchmark may wait without end.
constexpr int TimeLimitMs = 15 * 60 * 1000;

// A "Name:   1234 kB" line of /proc/self/status, in KiB; -1 when missing.
qint64 ProcessStatusKiB(const char* name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(name) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).simplified().split(' ').value(0).toLongLong();
    }
    return -1;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s URL FOLDER LISTED_SIZE\n", argv[0]);
        return 2;
    }
    const QUrl url(QString::fromLocal8Bit(argv[1]), QUrl::TolerantMode);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    const qint64 listedSize = QByteArray(argv[3]).toLongLong();

    QNetworkAccessManager network;
    network.setProxy(QNetworkProxy::NoProxy);
    ResumableDownload engine(network);
    bool finished = false;
    DownloadOutcome outcome = DownloadOutcome::Failed;
    QObject::connect(&engine, &ResumableDownload::Finished, &app, [&](DownloadOutcome result, const QString&) {
        outcome = result;
        finished = true;
        QCoreApplication::quit();
    });
    QTimer::singleShot(TimeLimitMs, &engine, &ResumableDownload::Abort);

    const qint64 rssBeforeKiB = ProcessStatusKiB("VmRSS");
    QElapsedTimer clock;
    clock.start();
    // As the window's queue asks: the listed size is the file's.
    engine.Start(url, folder, url.fileName(), listedSize);
    if (!finished)
        QCoreApplication::exec();
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    const qint64 peakKiB = ProcessStatusKiB("VmHWM");

    const qint64 bytes = QFileInfo(folder + QLatin1Char('/') + url.fileName()).size();
    std::printf("seconds=%.3f bytes=%lld rss_growth_mib=%.1f status=%d\n", seconds, static_cast<long long>(bytes),
                double(peakKiB - rssBeforeKiB) / 1024.0, int(outcome));
    return outcome == DownloadOutcome::Saved ? 0 : 1;
}
