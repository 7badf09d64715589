// One download with the client's engine, as the window's queue starts it,
// continuing whatever part an earlier call left. Prints one line:
//   outcome=K fetched=N resumed_from=M file=F
// N is what came over the network, M where the transfer began in the file,
// F the size of the saved file (-1 when none). bench/resume.sh calls it
// twice around a cut.

#include "files/ResumableDownload.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QTimer>
#include <QUrl>

#include <cstdio>

namespace {

// Nothing in the benchmark may wait without end.
constexpr int TimeLimitMs = 15 * 60 * 1000;

}  // namespace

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
    engine.Start(url, folder, url.fileName(), listedSize);
    if (!finished)
        QCoreApplication::exec();

    const QFileInfo saved(folder + QLatin1Char('/') + url.fileName());
    std::printf("outcome=%d fetched=%lld resumed_from=%lld file=%lld\n", int(outcome),
                static_cast<long long>(engine.BytesFetched()), static_cast<long long>(engine.ResumedFrom()),
                static_cast<long long>(saved.exists() ? saved.size() : -1));
    return outcome == DownloadOutcome::Saved ? 0 : 1;
}
