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
// clip.mp4 has 25 pictures a second.
constexpr qint64 FrameMs = 40;

}  // namespace

class TestGstMediaPlayer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void framesOfTheClipArrive();
    void pauseHoldsThePositionAndResumeGoesOn();
    void seekMovesThePosition();
    void seekAfterTheEndShowsThePicture();
    void frameStepsMoveByOneFrame_data();
    void frameStepsMoveByOneFrame();
    void speedChangeWhilePausedKeepsThePicture();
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

void TestGstMediaPlayer::frameStepsMoveByOneFrame_data()
{
    // Where the steps start: a seek, in milliseconds, and the picture it
    // shows; then +1 for a step on, -1 for a step back.
    QTest::addColumn<qint64>("seekMs");
    QTest::addColumn<int>("picture");
    QTest::addColumn<QVector<int>>("steps");
    QTest::newRow("from the start") << qint64(0) << 0 << (QVector<int>(16, 1) << -1 << -1 << -1 << 1);
    // A key frame at each second: 960 ms lies in the group before.
    QTest::newRow("over a key frame") << qint64(1000) << 25 << QVector<int>{1, 1, -1, -1, -1, 1};
    // As a click on the bar does: the picture that holds the time is shown,
    // and told by its own start.
    QTest::newRow("from inside a picture") << qint64(1010) << 25 << QVector<int>{-1, 1, 1, 1};
}

void TestGstMediaPlayer::frameStepsMoveByOneFrame()
{
    // clip.mp4: 25 pictures a second, each carrying its number.
    QFETCH(qint64, seekMs);
    QFETCH(int, picture);
    QFETCH(QVector<int>, steps);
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
    const auto shownPicture = [&frames] { return FrameCounter(frames.last().first().value<QImage>()); };
    const auto shownMs = [&frames] { return frames.last().at(1).toLongLong(); };
    player.Seek(seekMs);
    QVERIFY(frames.wait(OpenMs));
    QTRY_COMPARE_WITH_TIMEOUT(shownPicture(), picture, OpenMs);

    // The picture itself must be the one after or before: its number says
    // so, and the time that comes with it and the position are its own.
    for (const int step : steps) {
        QCOMPARE(shownMs(), picture * FrameMs);
        QCOMPARE(player.Position(), picture * FrameMs);
        picture += step;
        frames.clear();
        player.StepFrame(step > 0);
        QVERIFY(frames.wait(OpenMs));
        QTRY_COMPARE_WITH_TIMEOUT(shownPicture(), picture, OpenMs);
        QCOMPARE(player.CurrentState(), MediaPlayer::State::Paused);
    }
    QCOMPARE(shownMs(), picture * FrameMs);
    QCOMPARE(player.Position(), picture * FrameMs);
}

void TestGstMediaPlayer::speedChangeWhilePausedKeepsThePicture()
{
    // The sample recording: 15 pictures a second, so picture 4 starts at
    // 266.67 ms, between two milliseconds.
    GstMediaPlayer player;
    QSignalSpy first(&player, &MediaPlayer::FirstFrame);
    QSignalSpy frames(&player, &MediaPlayer::FrameReady);
    QSignalSpy ended(&player, &MediaPlayer::Ended);
    player.Open(MediaFixture("sample/20240506_071809_003.mp4"), MediaPlayer::Source::LocalFile);
    QVERIFY(first.wait(OpenMs));
    QTRY_COMPARE_WITH_TIMEOUT(player.CurrentState(), MediaPlayer::State::Playing, OpenMs);
    player.Pause();
    for (int drained = 0; drained < 10 && frames.wait(400); ++drained)
        frames.clear();
    player.Seek(0);
    QTRY_VERIFY_WITH_TIMEOUT(!frames.isEmpty() && FrameCounter(frames.last().first().value<QImage>()) == 0, OpenMs);
    for (int picture = 1; picture <= 4; ++picture) {
        player.StepFrame(true);
        QTRY_VERIFY_WITH_TIMEOUT(FrameCounter(frames.last().first().value<QImage>()) == picture, OpenMs);
    }
    const QImage before = frames.last().first().value<QImage>();
    QCOMPARE(player.Position(), qint64(266));

    // Three quick presses of "faster": 2x, 4x, and 4x again.
    frames.clear();
    player.SetRate(2.0);
    player.SetRate(4.0);
    player.SetRate(4.0);
    // Any picture that comes now is the one shown before.
    frames.wait(PromptMs);
    for (const QList<QVariant>& frame : frames)
        QCOMPARE(FrameCounter(frame.first().value<QImage>()), FrameCounter(before));
    QCOMPARE(player.Position(), qint64(266));
    QCOMPARE(player.CurrentState(), MediaPlayer::State::Paused);

    // It plays on from there at the speed chosen: the rest of the 4 s in
    // well under half their time.
    frames.clear();
    QElapsedTimer playing;
    playing.start();
    player.Resume();
    QVERIFY(frames.wait(OpenMs));
    QVERIFY(FrameCounter(frames.first().first().value<QImage>()) >= 4);
    QVERIFY(ended.wait(OpenMs));
    QVERIFY2(playing.elapsed() < (4000 - 266) / 2, qPrintable(QString::number(playing.elapsed())));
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
