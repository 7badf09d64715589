// Processor time of playing a local 720p recording in a VideoView painting
// offscreen at 1280 x 720, the picture whole or zoomed 8x by the wheel: one
// side per run, so each process's own account (getrusage) holds only that
// side's work. The recording plays again from its start until SECONDS are up.
//
//   bench_zoom_cpu whole|zoomed FILE SECONDS
// prints "cpu_s=X frames=N" (N pictures the view painted).
#include "media/GstMediaPlayer.h"
#include "media/MediaRuntime.h"
#include "media/widgets/VideoView.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWheelEvent>

#include <sys/resource.h>

#include <cstdio>

namespace {

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Counts what the view really painted: a side whose pictures were
// coalesced or dropped on their way would cost less for showing less.
class PaintCounter : public QObject
{
public:
    quint64 painted = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++painted;
        return false;
    }
};

}  // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    const bool zoomed = arguments.size() > 1 && arguments.at(1) == QLatin1String("zoomed");
    const int seconds = arguments.size() > 3 ? arguments.at(3).toInt() : 0;
    if (arguments.size() < 4 || (!zoomed && arguments.at(1) != QLatin1String("whole")) || seconds <= 0) {
        std::fputs("usage: bench_zoom_cpu whole|zoomed FILE SECONDS\n", stderr);
        return 2;
    }
    MediaRuntime::Init();
    const double start = CpuSeconds();
    VideoView view;
    view.resize(1280, 720);
    view.show();
    GstMediaPlayer player;
    view.SetPlayer(&player);
    PaintCounter paints;
    view.installEventFilter(&paints);
    QObject::connect(&player, &MediaPlayer::FirstFrame, [&view, zoomed] {
        if (!zoomed || view.Zoom().Zoom() > 1)
            return;
        const QPointF centre(view.width() / 2.0, view.height() / 2.0);
        QWheelEvent wheel(centre, centre, QPoint(), QPoint(0, 10 * 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&view, &wheel);
    });
    QObject::connect(&player, &MediaPlayer::Ended, &player, &MediaPlayer::Restart);
    QObject::connect(&player, &MediaPlayer::Failed, &app, [&app] { app.exit(1); });
    QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
    player.Open(arguments.at(2), MediaPlayer::Source::LocalFile);
    if (app.exec() != 0 || paints.painted == 0 || (zoomed && view.Zoom().Zoom() < 8)) {
        std::fputs("bench_zoom_cpu: the recording did not play as asked\n", stderr);
        return 1;
    }
    player.Stop();
    std::printf("cpu_s=%.3f frames=%llu\n", CpuSeconds() - start, static_cast<unsigned long long>(paints.painted));
    return 0;
}
