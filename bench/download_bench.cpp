// Downloads one URL into a folder with the client's engine, as the Download
// File button does, and prints one line:
//   seconds=S bytes=N rss_growth_mib=M status=K
// S is the time from the start to the final status, N the size of the saved
// file, M how far the peak resident memory rose above where it stood before
// the download. bench/download.sh compares it with curl.

#include "EngineDownload.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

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
    EngineDownload download;
    if (!download.ReadArguments(argc, argv))
        return 2;

    const qint64 rssBeforeKiB = ProcessStatusKiB("VmRSS");
    QElapsedTimer clock;
    clock.start();
    // As the window's queue asks: the listed size is the file's.
    const DownloadOutcome outcome = download.Run();
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    const qint64 peakKiB = ProcessStatusKiB("VmHWM");

    const qint64 bytes = QFileInfo(download.SavedPath()).size();
    std::printf("seconds=%.3f bytes=%lld rss_growth_mib=%.1f status=%d\n", seconds, static_cast<long long>(bytes),
                double(peakKiB - rssBeforeKiB) / 1024.0, int(outcome));
    return outcome == DownloadOutcome::Saved ? 0 : 1;
}
