// The main window listing a camera's card with thumbnails on, as a user
// would run it: Connect, File List, then every row's picture through the
// window's own wiring. A 5 ms timer in the window's event loop measures the
// longest time it could not turn while the pictures came.
//   bench_thumbnail_window COMMAND_PORT UPLOAD_PORT HTTP_PORT RTSP_PORT FILES CACHE_DIR
// (the camera and the cache as ThumbnailBenchArguments.h says). Prints
// "window-block ms=", "window-steady-block ms=" (the same once
// the first recording's picture is in, past the one-time loading of
// GStreamer's plug-ins), "window-all ms=" and "window-pictures=".

#include "ThumbnailBenchArguments.h"
#include "app/FileThumbnails.h"
#include "app/TavrixCamera.h"
#include "link/CameraSession.h"
#include "thumbs/ThumbnailQueue.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

namespace {

// Every wait is bounded: a camera that stops answering ends the run.
constexpr int RunLimitMs = 10 * 60 * 1000;
constexpr int BeatMs = 5;

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    ThumbnailBenchArguments arguments;
    if (!ParseThumbnailBenchArguments(argc, argv, arguments)) {
        std::fprintf(stderr,
                     "usage: bench_thumbnail_window COMMAND_PORT UPLOAD_PORT HTTP_PORT RTSP_PORT FILES CACHE_DIR\n");
        return 2;
    }

    const int files = arguments.files;
    TavrixCamera window(arguments.endpoint);
    FileThumbnails* thumbnails = window.findChild<FileThumbnails*>();
    CameraSession* session = window.findChild<CameraSession*>();
    QPushButton* fileList = window.findChild<QPushButton*>(QStringLiteral("pushButton_FileList"));
    if (thumbnails == nullptr || session == nullptr || fileList == nullptr || !thumbnails->IsEnabled()) {
        std::fprintf(stderr, "bench_thumbnail_window: no thumbnails in this window (Setting.txt?)\n");
        return 2;
    }
    thumbnails->SetCacheFolder(arguments.cacheFolder);
    window.show();

    QElapsedTimer clock;
    QElapsedTimer sinceBeat;
    qint64 longestBlockMs = 0;
    qint64 steadyBlockMs = 0;
    bool steady = false;
    int pictures = 0;
    int done = 0;
    QTimer heartbeat;
    heartbeat.setInterval(BeatMs);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const qint64 block = sinceBeat.restart() - BeatMs;
        longestBlockMs = qMax(longestBlockMs, block);
        if (steady)
            steadyBlockMs = qMax(steadyBlockMs, block);
    });
    QObject::connect(&thumbnails->Queue(), &ThumbnailQueue::ThumbnailDone,
                     [&](const QString& name, const QImage& image, qint64) {
                         pictures += image.isNull() ? 0 : 1;
                         steady = steady || name.endsWith(QLatin1String(".mp4"));
                         if (++done == files)
                             app.quit();
                     });
    QObject::connect(session, &CameraSession::LinkConnected, &app, [&] {
        QTimer::singleShot(0, &app, [&] {
            clock.start();
            sinceBeat.start();
            heartbeat.start();
            fileList->click();
        });
    });
    QTimer::singleShot(RunLimitMs, &app, [&] {
        std::fprintf(stderr, "bench_thumbnail_window: %d of %d thumbnails after %d s\n", done, files,
                     RunLimitMs / 1000);
        app.exit(1);
    });
    window.ConnectToCamera();
    const int status = QApplication::exec();
    heartbeat.stop();
    window.DisconnectFromCamera();
    std::printf("window-block ms=%lld\nwindow-steady-block ms=%lld\nwindow-all ms=%lld\nwindow-pictures=%d\n",
                static_cast<long long>(longestBlockMs), static_cast<long long>(steadyBlockMs),
                static_cast<long long>(clock.isValid() ? clock.elapsed() : -1), pictures);
    return status;
}
