#include "media/GstMediaPlayer.h"
#include "tests/common/CamsimProcess.h"
#include "tests/common/FrameCounter.h"
#include "tests/media/HostileRtspServer.h"
#include "tests/media/MediaFixtures.h"

#include <QElapsedTimer>

#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>

#include <memory>

namespace {

const int OpenMs = 10000;
// Far above any teardown that does not wait on the network, far below the
// 20 s the RTSP source waits for a server that stopped half-way; three times
// as long under CI and the sanitizers, which slow every teardown down.
const int PromptMs = CamsimProcess::scaledTimeout(1000);

}  // namespace

class TestGstMediaPlayer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void framesOfTheClipArrive();
    void pauseHoldsThePositionAndResumeGoesOn();
    void seekMovesThePosition();
    void seekAfterTheEndShowsThePicture();
    void frameStepsMoveByOneFrame();
    void nextSourceFollowsInTheSamePipeline_data();
    void nextSourceFollowsInTheSamePipeline();
    void restartPlaysFromTheBeginning();
    void bytesThatAreNoVideoFailOnce();
    void stopSilencesThePlayer();
    void silentServerIsGivenUp();
    void brokenRtspServerNeverHoldsTheCaller_data();
    void brokenRtspServerNeverHoldsTheCaller();
    void hugeDescriptionIsRefused();
    void pictureOverTheLimitIsRefusedBeforeDecoding();
};

void TestGstMediaPlayer::framesOfTheClipArrive()
{
    GstMediaPlayer player;
    QSignalSpy frames(&player, &MediaPlayer::FrameReady);
    QSignalSpy first(&player, &MediaPlayer::FirstFrame);
    QSignalSpy length(&player, &MediaPlayer::LengthKnown);
    QSignalSpy ended(&player, &MediaPlayer::Ended);
    player.Open(MediaFixture("clip.mp4"), MediaPlayer::Source::LocalFile);
    QCOMPARE(player.CurrentState(), MediaPlayer::State::Opening);

    QVERIFY(frames.wait(OpenMs));
    const QImage frame = frames.first().first().value<QImage>();
    QCOMPARE(frame.size(), QSize(320, 240));
    QCOMPARE(frame.format(), QImage::Format_RGB32);
    // The test pattern is colourful: a real picture, not a blank buffer.
    QVERIFY(frame.pixel(frame.width() / 8, frame.height() / 4) != frame.pixel(frame.width() * 7 / 8, frame.height() / 4));
    QTRY_COMPARE_WITH_TIMEOUT(first.count(), 1, OpenMs);
    QTRY_VERIFY_WITH_TIMEOUT(!length.isEmpty(), OpenMs);
    QVERIFY(qAbs(player.Length() - ClipMs) < 100);

    QVERIFY(ended.wait(OpenMs));
    QCOMPARE(first.count(), 1);
    QVERIFY(frames.count() > 10);
    QCOMPARE(player.CurrentState(), MediaPlayer::State::Ended);
}

void TestGstMediaPlayer::pauseHoldsThePositionAndResumeGoesOn()
{
    GstMediaPlayer player;
    QSignalSpy first(&player, &MediaPlayer::FirstFrame);
    QSignalSpy frames(&player, &MediaPlayer::FrameReady);
    QSignalSpy states(&player, &MediaPlayer::StateChanged);
    player.Open(MediaFixture("clip.mp4"), MediaPlayer::Source::LocalFile);
    QVERIFY(first.wait(OpenMs));
    QTRY_COMPARE_WITH_TIMEOUT(player.CurrentState(), MediaPlayer::State::Playing, OpenMs);

    player.Pause();
    QCOMPARE(player.CurrentState(), MediaPlayer::State::Paused);
    // Pausing may hand over the picture it stopped at, and a busy machine may
    // still be delivering pictures decoded just before, or be slow to finish
    // the pipeline's own change of state, which the pause then waits for;
    // after those a playing clip would deliver one every 40 ms, for ever.
    QElapsedTimer settling;
    settling.start();
    while (settling.elapsed() < CamsimProcess::scaledTimeout(3000) && frames.wait(400))
        frames.clear();
    const qint64 pausedAt = player.Position();
    frames.clear();
    // In 800 ms a playing clip delivers twenty; paused, at most the picture
    // it stopped at comes late, when the machine was slow to get there.
    QElapsedTimer window;
    window.start();
    while (frames.count() < 2 && window.elapsed() < 800)
        frames.wait(int(800 - window.elapsed()));
    QVERIFY2(frames.count() < 2, qPrintable(QStringLiteral("%1 pictures came while paused").arg(frames.count())));
    QVERIFY(qAbs(player.Position() - pausedAt) < 50);

    player.Resume();
    QTRY_COMPARE_WITH_TIMEOUT(player.CurrentState(), MediaPlayer::State::Playing, OpenMs);
    QTRY_VERIFY_WITH_TIMEOUT(player.Position() > pausedAt + 200, OpenMs);
    QVERIFY(states.count() >= 3);
}

void TestGstMediaPlayer::seekMovesThePosition()
{
    GstMediaPlayer player;
    QSignalSpy first(&player, &MediaPlayer::FirstFrame);
    QSignalSpy frames(&player, &MediaPlayer::FrameReady);
    player.Open(MediaFixture("clip.mp4"), MediaPlayer::Source::LocalFile);
    QVERIFY(first.wait(OpenMs));
    player.Pause();
    frames.clear();

    player.Seek(1500);
    // Paused, the picture at the new position still comes.
    QVERIFY(frames.wait(OpenMs));
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(player.Position() - 1500) < 100, OpenMs);
}

void TestGstMediaPlayer::seekAfterTheEndShowsThePicture()
{
    GstMediaPlayer player;
    QSignalSpy ended(&player, &MediaPlayer::Ended);
    QSignalSpy frames(&player, &MediaPlayer::FrameReady);
    player.Open(MediaFixture("clip.mp4"), MediaPlayer::Source::LocalFile);
    QVERIFY(ended.wait(OpenMs));
    frames.clear();

    player.Seek(600);
    QCOMPARE(player.CurrentState(), MediaPlayer::State::Paused);
    QVERIFY(frames.wait(OpenMs));
    QTRY_COMPARE_WITH_TIMEOUT(player.Position(), qint64(600), OpenMs);

    player.Resume();
    QTRY_VERIFY_WITH_TIMEOUT(player.Position() > 800, OpenMs);
    QVERIFY(ended.wait(OpenMs));
}

void TestGstMediaPlayer::frameStepsMoveByOneFrame()
{
    // 25 pictures a second, a key frame at each second: 960 ms lies in the
    // group before the one of 1000 ms.
    GstMediaPlayer player;
    QSignalSpy first(&player, &MediaPlayer::FirstFrame);
    QSignalSpy frames(&player, &MediaPlayer::FrameReady);
    player.Open(MediaFixture("clip.mp4"), MediaPlayer::Source::LocalFile);
    QVERIFY(first.wait(OpenMs));
    QTRY_COMPARE_WITH_TIMEOUT(player.CurrentState(), MediaPlayer::State::Playing, OpenMs);
    player.Pause();
    // Pictures decoded before the pause took hold may still come.
    for (int drained = 0; drained < 10 && frames.wait(400); ++drained)
        frames.clear();
    player.Seek(1000);
    QVERIFY(frames.wait(OpenMs));
    QTRY_COMPARE_WITH_TIMEOUT(player.Position(), qint64(1000), OpenMs);
    QCOMPARE(FrameCounter(frames.last().first().value<QImage>()), 25);

    // The picture itself must be the one after or before: its number says
    // so, whatever the position reports.
    const struct {
        bool forward;
        qint64 expectedMs;
        int picture;
    } steps[] = {{true, 1040, 26}, {true, 1080, 27}, {false, 1040, 26},
                 {false, 1000, 25}, {false, 960, 24}, {true, 1000, 25}};
    for (const auto& step : steps) {
        frames.clear();
        player.StepFrame(step.forward);
        QVERIFY(frames.wait(OpenMs));
        QTRY_COMPARE_WITH_TIMEOUT(player.Position(), step.expectedMs, OpenMs);
        QCOMPARE(player.CurrentState(), MediaPlayer::State::Paused);
        QCOMPARE(FrameCounter(frames.last().first().value<QImage>()), step.picture);
    }
}

void TestGstMediaPlayer::nextSourceFollowsInTheSamePipeline_data()
{
    QTest::addColumn<QString>("folder");
    QTest::newRow("pictures only") << QStringLiteral("drive/");
    // A camera's recordings carry sound: the hand-over must not wait on it.
    QTest::newRow("with sound") << QStringLiteral("sound_drive/");
}

void TestGstMediaPlayer::nextSourceFollowsInTheSamePipeline()
{
    QFETCH(QString, folder);
    const QString first = MediaFixture("") + folder + QStringLiteral("20240506_070809_001.mp4");
    const QString second = MediaFixture("") + folder + QStringLiteral("20240506_070811_002.mp4");
    GstMediaPlayer player;
    QSignalSpy firstFrames(&player, &MediaPlayer::FirstFrame);
    QSignalSpy frames(&player, &MediaPlayer::FrameReady);
    QSignalSpy changed(&player, &MediaPlayer::SourceChanged);
    QSignalSpy ended(&player, &MediaPlayer::Ended);
    player.Open(first, MediaPlayer::Source::LocalFile);
    player.SetNext(second);

    QVERIFY(changed.wait(OpenMs));
    QCOMPARE(changed.first().first().toString(), second);
    QCOMPARE(ended.count(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(player.Position() >= 0 && player.Position() < 1500, OpenMs);
    QVERIFY(ended.wait(OpenMs));
    // One pipeline went through both: its first picture came once.
    QCOMPARE(firstFrames.count(), 1);
    QCOMPARE(changed.count(), 1);
    QVERIFY(frames.count() > 60);
    QVERIFY(qAbs(player.Length() - 2000) < 100);
}

void TestGstMediaPlayer::restartPlaysFromTheBeginning()
{
    GstMediaPlayer player;
    QSignalSpy first(&player, &MediaPlayer::FirstFrame);
    QSignalSpy ended(&player, &MediaPlayer::Ended);
    player.Open(MediaFixture("clip.mp4"), MediaPlayer::Source::LocalFile);
    QVERIFY(ended.wait(OpenMs));

    player.Restart();
    QVERIFY(first.wait(OpenMs));
    QCOMPARE(first.count(), 2);
    QVERIFY(player.Position() < 500);
    QVERIFY(ended.wait(OpenMs));
}

void TestGstMediaPlayer::bytesThatAreNoVideoFailOnce()
{
    GstMediaPlayer player;
    QSignalSpy failed(&player, &MediaPlayer::Failed);
    QSignalSpy ended(&player, &MediaPlayer::Ended);
    player.Open(MediaFixture("not_video.mp4"), MediaPlayer::Source::LocalFile);
    QVERIFY(failed.wait(OpenMs));
    QVERIFY(!failed.first().first().toString().isEmpty());
    QCOMPARE(player.CurrentState(), MediaPlayer::State::Failed);
    QVERIFY(!failed.wait(500));
    QCOMPARE(failed.count(), 1);
    QCOMPARE(ended.count(), 0);
}

void TestGstMediaPlayer::stopSilencesThePlayer()
{
    GstMediaPlayer player;
    QSignalSpy first(&player, &MediaPlayer::FirstFrame);
    QSignalSpy frames(&player, &MediaPlayer::FrameReady);
    QSignalSpy ended(&player, &MediaPlayer::Ended);
    player.Open(MediaFixture("clip.mp4"), MediaPlayer::Source::LocalFile);
    QVERIFY(first.wait(OpenMs));

    player.Stop();
    QCOMPARE(player.CurrentState(), MediaPlayer::State::Idle);
    QCOMPARE(player.Position(), qint64(-1));
    QCOMPARE(player.Length(), qint64(-1));
    frames.clear();
    // Frames and the end already on their way are dropped too.
    QVERIFY(!ended.wait(int(ClipMs) + 500));
    QCOMPARE(frames.count(), 0);
}

void TestGstMediaPlayer::silentServerIsGivenUp()
{
    // Takes the connection and never answers, as a camera out of reach.
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    GstMediaPlayer player;
    player.SetNetworkTimeout(1);
    QSignalSpy failed(&player, &MediaPlayer::Failed);
    player.Open(QStringLiteral("http://127.0.0.1:%1/VIDEO/a.mp4").arg(server.serverPort()), MediaPlayer::Source::Http);
    QVERIFY(failed.wait(OpenMs));
}

void TestGstMediaPlayer::brokenRtspServerNeverHoldsTheCaller_data()
{
    QTest::addColumn<HostileRtspServer::Answer>("answer");
    // Answers the server has given when the call comes.
    QTest::addColumn<int>("answers");
    QTest::addColumn<QString>("call");
    using Answer = HostileRtspServer::Answer;
    QTest::newRow("half a header, stop") << Answer::HalfHeader << 1 << QStringLiteral("stop");
    QTest::newRow("half a header, restart") << Answer::HalfHeader << 1 << QStringLiteral("restart");
    QTest::newRow("half a header, delete") << Answer::HalfHeader << 1 << QStringLiteral("delete");
    QTest::newRow("noise, delete") << Answer::Noise << 1 << QStringLiteral("delete");
    // OPTIONS and DESCRIBE: the description is coming. rtspsrc reads it to
    // its end even while it is taken down.
    QTest::newRow("description still coming, delete") << Answer::EndlessDescription << 2 << QStringLiteral("delete");
}

void TestGstMediaPlayer::brokenRtspServerNeverHoldsTheCaller()
{
    QFETCH(HostileRtspServer::Answer, answer);
    QFETCH(int, answers);
    QFETCH(QString, call);
    HostileRtspServer server(answer);
    QVERIFY(server.Start());
    QSignalSpy answered(&server, &HostileRtspServer::Answered);
    auto player = std::make_unique<GstMediaPlayer>();
    QElapsedTimer held;
    held.start();
    player->Open(server.Url(), MediaPlayer::Source::Rtsp);
    QVERIFY(held.elapsed() < PromptMs);
    QTRY_VERIFY_WITH_TIMEOUT(answered.count() >= answers, OpenMs);

    held.restart();
    player->Pause();
    if (call == QLatin1String("stop"))
        player->Stop();
    else if (call == QLatin1String("restart"))
        player->Restart();
    player.reset();
    QVERIFY2(held.elapsed() < PromptMs, qPrintable(QStringLiteral("held for %1 ms").arg(held.elapsed())));
}

void TestGstMediaPlayer::hugeDescriptionIsRefused()
{
    // GStreamer's own limit, the only one on the stream's connection: a
    // description that claims 4 GiB is refused before its body is read.
    HostileRtspServer server(HostileRtspServer::Answer::HugeDescription);
    QVERIFY(server.Start());
    GstMediaPlayer player;
    QSignalSpy failed(&player, &MediaPlayer::Failed);
    player.Open(server.Url(), MediaPlayer::Source::Rtsp);
    // Waiting for the body would take the source's 20 s TCP time-out.
    QVERIFY(failed.wait(OpenMs));
    // The description was asked for, and nothing was set up from it.
    QCOMPARE(server.Methods().last(), QByteArray("DESCRIBE"));
}

void TestGstMediaPlayer::pictureOverTheLimitIsRefusedBeforeDecoding()
{
    GstMediaPlayer player;
    QSignalSpy failed(&player, &MediaPlayer::Failed);
    QSignalSpy frames(&player, &MediaPlayer::FrameReady);
    QSignalSpy ended(&player, &MediaPlayer::Ended);
    player.Open(MediaFixture("too_wide.mp4"), MediaPlayer::Source::LocalFile);
    QVERIFY(failed.wait(OpenMs));
    QCOMPARE(failed.first().first().toString(), QStringLiteral("picture too large: 8200x16"));
    QCOMPARE(frames.count(), 0);
    QCOMPARE(ended.count(), 0);
}

QTEST_GUILESS_MAIN(TestGstMediaPlayer)
#include "test_gst_media_player.moc"
