// The largest pause between two pictures reaching the window while playback
// passes from one recording of a drive to the next, in frame intervals: the
// client's GstMediaPlayer handing the next file to the same pipeline
// (SetNext) against the same player opening the next file when the first
// has ended. Pictures are timed as FrameReady reaches the event loop, from
// the middle of the first file to the end of the second: the stutter of the
// pipeline's own start, which player-open covers, stays out. A round counts
// only when the second file really played: the gapless side must report the
// switch (SourceChanged), and both sides must show at least half of the
// second file's pictures after it; a hand-over that never switches would
// otherwise measure the first file alone and score the best figure.
//
//   bench_player_drive FIRST SECOND FPS [ROUNDS]
// prints "gapless_frames=X reopen_frames=Y rounds=N", the worst of each.
#include "media/GstMediaPlayer.h"
#include "media/MediaRuntime.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>

namespace {

const int BoundMs = 60000;

// Milliseconds of the longest pause between pictures, -1 on failure.
double LargestPauseMs(const QString& first, const QString& second, double frameMs, bool gapless)
{
    GstMediaPlayer player;
    QEventLoop loop;
    QElapsedTimer clock;
    qint64 lastNs = -1;
    qint64 largestNs = 0;
    bool inSecond = false;
    bool counting = false;
    qint64 fileLengthMs = 0;
    int secondPictures = 0;
    QObject::connect(&player, &MediaPlayer::FrameReady, &loop, [&] {
        if (inSecond)
            secondPictures += 1;
        if (!counting) {
            if (player.Length() <= 0 || player.Position() < player.Length() / 2)
                return;
            fileLengthMs = player.Length();
            counting = true;
        }
        const qint64 now = clock.nsecsElapsed();
        if (lastNs >= 0)
            largestNs = qMax(largestNs, now - lastNs);
        lastNs = now;
    });
    QObject::connect(&player, &MediaPlayer::SourceChanged, &loop, [&](const QString& location) {
        if (gapless && location == second)
            inSecond = true;
    });
    QObject::connect(&player, &MediaPlayer::Ended, &loop, [&] {
        if (inSecond || gapless) {
            loop.quit();
            return;
        }
        inSecond = true;
        player.Open(second, MediaPlayer::Source::LocalFile);
    });
    QObject::connect(&player, &MediaPlayer::Failed, &loop, [&loop] { loop.exit(1); });
    QTimer::singleShot(BoundMs, &loop, [&loop] { loop.exit(2); });
    clock.start();
    player.Open(first, MediaPlayer::Source::LocalFile);
    if (gapless)
        player.SetNext(second);
    if (loop.exec() != 0)
        return -1;
    const int expected = int(fileLengthMs / frameMs);
    if (!inSecond || expected <= 0 || secondPictures < expected / 2) {
        std::fprintf(stderr, "bench_player_drive: %s: the second file %s (%d of about %d pictures)\n",
                     gapless ? "gapless" : "reopen", inSecond ? "showed too few pictures" : "never played",
                     secondPictures, expected);
        return -1;
    }
    return largestNs / 1e6;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 4 || !QFileInfo(arguments.at(1)).isFile() || !QFileInfo(arguments.at(2)).isFile() ||
        arguments.at(3).toDouble() <= 0) {
        std::fputs("usage: bench_player_drive FIRST SECOND FPS [ROUNDS]\n", stderr);
        return 2;
    }
    const double frameMs = 1000.0 / arguments.at(3).toDouble();
    const int rounds = arguments.size() > 4 ? qBound(1, arguments.at(4).toInt(), 100) : 3;
    MediaRuntime::Init();

    double gapless = 0;
    double reopen = 0;
    for (int round = 0; round < rounds; ++round) {
        const double a = LargestPauseMs(arguments.at(1), arguments.at(2), frameMs, round % 2 == 0);
        const double b = LargestPauseMs(arguments.at(1), arguments.at(2), frameMs, round % 2 != 0);
        if (a < 0 || b < 0) {
            std::fputs("bench_player_drive: a round did not play through\n", stderr);
            return 1;
        }
        gapless = qMax(gapless, round % 2 == 0 ? a : b);
        reopen = qMax(reopen, round % 2 == 0 ? b : a);
    }
    std::printf("gapless_frames=%.2f reopen_frames=%.2f rounds=%d\n", gapless / frameMs, reopen / frameMs, rounds);
    return 0;
}
