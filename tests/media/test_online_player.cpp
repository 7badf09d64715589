/*
 * Starts the camera emulator on a temporary card folder and plays its recordings over HTTP, either
 * through a FilePlayer window or through a bare GstMediaPlayer. A complete recording must end with
 * PlayFinished and a drive's next file must follow in the same pipeline. A connection that breaks
 * or stalls part-way must end as a lost source, and an HTTP error or a missing file as a refused
 * one, never as a bad file. initTestCase fills both folders once, and each test starts its own
 * emulator with --sd on one of them, plus --fault to choose a misbehaviour.
 */
#include "app/FilePlayer.h"
#include "media/GstMediaPlayer.h"
#include "protocol/OnlinePlayCode.h"
#include "tests/common/CamsimProcess.h"
#include "tests/media/MediaFixtures.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Bounds each wait for a whole recording or for its error; the stall test waits twice this.
const int PlayMs = 15000;
const QString ShortRecording = QStringLiteral("20240506_070809_001.mp4");
const QString LongRecording = QStringLiteral("20240506_071309_002.mp4");
// Two recordings of one drive, with sound as a camera records them.
const QString DriveFirst = QStringLiteral("20240506_070809_001.mp4");
const QString DriveSecond = QStringLiteral("20240506_070811_002.mp4");

}  // namespace

// Recordings played straight from the camera's web server (the emulator's),
// as the online player does.
class TestOnlinePlayer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void recordingPlaysToItsEnd();
    void driveGoesOnInTheSamePipeline();
    void cameraLostMidwayIsNoBadFile();
    void cameraStalledMidwayFailsAfterTheTimeout();
    void cameraRefusalIsNoBadFile_data();
    void cameraRefusalIsNoBadFile();

private:
    static QString OnlineUrl(const CamsimProcess& camsim, const QString& name);
    // m_Card holds the short and long clips under VIDEO/, and m_Drive holds the two sound
    // recordings; both last for the whole test case.
    QTemporaryDir m_Card;
    QTemporaryDir m_Drive;
};

void TestOnlinePlayer::initTestCase()
{
    QVERIFY(m_Card.isValid());
    QVERIFY(QDir(m_Card.path()).mkpath(QStringLiteral("VIDEO")));
    // The fixtures are copied under recording names, so the emulator lists and serves them as
    // recordings.
    QVERIFY(QFile::copy(MediaFixture("clip.mp4"), m_Card.filePath(QStringLiteral("VIDEO/") + ShortRecording)));
    QVERIFY(QFile::copy(MediaFixture("long_clip.mp4"), m_Card.filePath(QStringLiteral("VIDEO/") + LongRecording)));
    QVERIFY(m_Drive.isValid());
    QVERIFY(QDir(m_Drive.path()).mkpath(QStringLiteral("VIDEO")));
    for (const QString& name : {DriveFirst, DriveSecond}) {
        QVERIFY(QFile::copy(MediaFixture("sound_drive/") + name, m_Drive.filePath(QStringLiteral("VIDEO/") + name)));
    }
}

// The path is VIDEO/ followed by the name, an underscore and OnlinePlayCode of that name, on the
// emulator's HTTP port.
QString TestOnlinePlayer::OnlineUrl(const CamsimProcess& camsim, const QString& name)
{
    return QStringLiteral("http://127.0.0.1:%1/VIDEO/%2_%3").arg(camsim.httpPort()).arg(name).arg(OnlinePlayCode(name));
}

void TestOnlinePlayer::recordingPlaysToItsEnd()
{
    CamsimProcess camsim({QStringLiteral("--sd"), m_Card.path()});
    QVERIFY(camsim.start());
    auto* player = new GstMediaPlayer;
    FilePlayer window(player);
    QSignalSpy frames(player, &MediaPlayer::FrameReady);
    QSignalSpy finished(&window, &FilePlayer::PlayFinished);
    QSignalSpy errors(&window, &FilePlayer::Error);
    window.Play(OnlineUrl(camsim, ShortRecording), PlaybackController::Origin::Camera);

    QVERIFY(finished.wait(PlayMs));
    QCOMPARE(errors.count(), 0);
    // A recording played through to its end is not reported as a lost source.
    QVERIFY(!window.SourceLost());
    QVERIFY(!frames.isEmpty());
    QCOMPARE(frames.last().first().value<QImage>().size(), QSize(320, 240));
}

void TestOnlinePlayer::driveGoesOnInTheSamePipeline()
{
    CamsimProcess camsim({QStringLiteral("--sd"), m_Drive.path()});
    QVERIFY(camsim.start());
    GstMediaPlayer player;
    QSignalSpy firstFrames(&player, &MediaPlayer::FirstFrame);
    QSignalSpy changed(&player, &MediaPlayer::SourceChanged);
    QSignalSpy ended(&player, &MediaPlayer::Ended);
    QSignalSpy failed(&player, &MediaPlayer::Failed);
    const QString second = OnlineUrl(camsim, DriveSecond);
    player.Open(OnlineUrl(camsim, DriveFirst), MediaPlayer::Source::Http);
    player.SetNext(second);

    QVERIFY(changed.wait(PlayMs));
    QCOMPARE(changed.first().first().toString(), second);
    QVERIFY(ended.wait(PlayMs));
    // Over HTTP and with sound, FirstFrame still comes only once: the second file did not start a
    // new pipeline.
    QCOMPARE(firstFrames.count(), 1);
    QCOMPARE(failed.count(), 0);
}

void TestOnlinePlayer::cameraLostMidwayIsNoBadFile()
{
    // The emulator sends half of every body, then closes the connection.
    CamsimProcess camsim({QStringLiteral("--sd"), m_Card.path(), QStringLiteral("--fault"), QStringLiteral("http-break")});
    QVERIFY(camsim.start());
    auto* player = new GstMediaPlayer;
    FilePlayer window(player);
    QSignalSpy first(player, &MediaPlayer::FirstFrame);
    QSignalSpy finished(&window, &FilePlayer::PlayFinished);
    QSignalSpy errors(&window, &FilePlayer::Error);
    window.Play(OnlineUrl(camsim, LongRecording), PlaybackController::Origin::Camera);

    // The break is reported after the first picture has shown, and only once; SourceLost marks it
    // as a lost camera, and no PlayFinished means a cut-short body is not taken as a finished
    // recording.
    QVERIFY(errors.wait(PlayMs));
    QCOMPARE(first.count(), 1);
    QVERIFY(window.SourceLost());
    QVERIFY(!errors.wait(500));
    QCOMPARE(errors.count(), 1);
    QCOMPARE(finished.count(), 0);
}

void TestOnlinePlayer::cameraStalledMidwayFailsAfterTheTimeout()
{
    // The emulator sends half of every body, then nothing for a minute.
    CamsimProcess camsim({QStringLiteral("--sd"), m_Card.path(), QStringLiteral("--fault"), QStringLiteral("http-stall")});
    QVERIFY(camsim.start());
    // The network time-out is set on the player before the window gets it.
    const int timeoutSeconds = 2;
    auto* player = new GstMediaPlayer;
    player->SetNetworkTimeout(timeoutSeconds);
    FilePlayer window(player);
    QSignalSpy first(player, &MediaPlayer::FirstFrame);
    QSignalSpy finished(&window, &FilePlayer::PlayFinished);
    QSignalSpy errors(&window, &FilePlayer::Error);
    window.Play(OnlineUrl(camsim, LongRecording), PlaybackController::Origin::Camera);
    QVERIFY(first.wait(PlayMs));

    // The buffered half plays first; the stall lasts a minute, far beyond
    // this wait, and the source's own time-out does not watch a body that
    // stops.
    QVERIFY(errors.wait(2 * PlayMs));
    // A stall is told apart from a refusal: the camera answered, and then stopped.
    QVERIFY(window.SourceLost());
    QVERIFY(!window.SourceRefused());
    QCOMPARE(finished.count(), 0);
}

void TestOnlinePlayer::cameraRefusalIsNoBadFile_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("name");
    QTest::newRow("server error") << QStringLiteral("http-error") << ShortRecording;
    // An empty fault runs the emulator without --fault; this row asks for a name that was never
    // copied to the card.
    QTest::newRow("not found") << QString() << QStringLiteral("20240506_999999_009.mp4");
}

void TestOnlinePlayer::cameraRefusalIsNoBadFile()
{
    QFETCH(QString, fault);
    QFETCH(QString, name);
    QStringList arguments{QStringLiteral("--sd"), m_Card.path()};
    if (!fault.isEmpty())
        arguments << QStringLiteral("--fault") << fault;
    CamsimProcess camsim(arguments);
    QVERIFY(camsim.start());
    auto* player = new GstMediaPlayer;
    FilePlayer window(player);
    QSignalSpy errors(&window, &FilePlayer::Error);
    window.Play(OnlineUrl(camsim, name), PlaybackController::Origin::Camera);

    QVERIFY(errors.wait(PlayMs));
    // A refusal is not also counted as a lost source.
    QVERIFY(window.SourceRefused());
    QVERIFY(!window.SourceLost());
}

QTEST_MAIN(TestOnlinePlayer)
#include "test_online_player.moc"
