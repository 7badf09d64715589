// What the main window holds once it has listed a camera's card: Connect,
// File List, and with thumbnails on (Setting.txt says) every row's picture
// through the window's own wiring. Prints the process's resident memory then
// and at its peak.
//   bench_thumbnail_memory COMMAND_PORT UPLOAD_PORT HTTP_PORT RTSP_PORT FILES CACHE_DIR
// (the camera and the cache as ThumbnailBenchArguments.h says). Prints
// "memory-rss kb=", "memory-peak kb=", "memory-rows=",
// "memory-pictures=" and "memory-all ms=".

#include "ThumbnailBenchArguments.h"
#include "app/FileTable.h"
#include "app/FileThumbnails.h"
#include "app/TavrixCamera.h"
#include "link/CameraSession.h"
#include "thumbs/ThumbnailQueue.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

namespace {

// Every wait is bounded: a camera that stops answering ends the run.
constexpr int RunLimitMs = 10 * 60 * 1000;
constexpr int LookMs = 50;

// A line of /proc/self/status, in kB.
qint64 StatusKb(const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    ThumbnailBenchArguments arguments;
    if (!ParseThumbnailBenchArguments(argc, argv, arguments)) {
        std::fprintf(stderr,
                     "usage: bench_thumbnail_memory COMMAND_PORT UPLOAD_PORT HTTP_PORT RTSP_PORT FILES CACHE_DIR\n");
        return 2;
    }

    const int files = arguments.files;
    TavrixCamera window(arguments.endpoint);
    FileThumbnails* thumbnails = window.findChild<FileThumbnails*>();
    FileTable* table = window.findChild<FileTable*>();
    CameraSession* session = window.findChild<CameraSession*>();
    QPushButton* fileList = window.findChild<QPushButton*>(QStringLiteral("pushButton_FileList"));
    if (thumbnails == nullptr || table == nullptr || session == nullptr || fileList == nullptr) {
        std::fprintf(stderr, "bench_thumbnail_memory: not the window expected\n");
        return 2;
    }
    thumbnails->SetCacheFolder(arguments.cacheFolder);
    window.show();

    QElapsedTimer clock;
    int pictures = 0;
    int done = 0;
    QObject::connect(&thumbnails->Queue(), &ThumbnailQueue::ThumbnailDone,
                     [&](const QString&, const QImage& image, qint64) {
                         pictures += image.isNull() ? 0 : 1;
                         ++done;
                     });
    // Listed, and with thumbnails on every picture in.
    QTimer look;
    look.setInterval(LookMs);
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (table->rowCount() >= files && session->ReceiveType() == ReceiveState::Idle &&
            (!thumbnails->IsEnabled() || done >= files))
            app.quit();
    });
    QObject::connect(session, &CameraSession::LinkConnected, &app, [&] {
        QTimer::singleShot(0, &app, [&] {
            clock.start();
            look.start();
            fileList->click();
        });
    });
    QTimer::singleShot(RunLimitMs, &app, [&] {
        std::fprintf(stderr, "bench_thumbnail_memory: %d rows, %d of %d thumbnails after %d s\n", table->rowCount(),
                     done, files, RunLimitMs / 1000);
        app.exit(1);
    });
    window.ConnectToCamera();
    const int status = QApplication::exec();
    look.stop();
    std::printf("memory-rss kb=%lld\nmemory-peak kb=%lld\nmemory-rows=%d\nmemory-pictures=%d\nmemory-all ms=%lld\n",
                static_cast<long long>(StatusKb("VmRSS")), static_cast<long long>(StatusKb("VmHWM")),
                table->rowCount(), pictures, static_cast<long long>(clock.isValid() ? clock.elapsed() : -1));
    window.DisconnectFromCamera();
    return status;
}
