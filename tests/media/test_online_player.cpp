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

const int PlayMs = 15000;
const QString ShortRecording = QStringLiteral("20240506_070809_001.mp4");
const QString LongRecording = QStringLiteral("20240506_071309_002.mp4");

}  // namespace

// Recordings played straight from the camera's web server (the emulator's),
// as the online player does.
class TestOnlinePlayer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void recordingPlaysToItsEnd();
    void cameraLostMidwayIsNoBadFile();

private:
    static QString OnlineUrl(const CamsimProcess& camsim, const QString& name);
    QTemporaryDir m_Card;
};

void TestOnlinePlayer::initTestCase()
{
    QVERIFY(m_Card.isValid());
    QVERIFY(QDir(m_Card.path()).mkpath(QStringLiteral("VIDEO")));
    QVERIFY(QFile::copy(MediaFixture("clip.mp4"), m_Card.filePath(QStringLiteral("VIDEO/") + ShortRecording)));
    QVERIFY(QFile::copy(MediaFixture("long_clip.mp4"), m_Card.filePath(QStringLiteral("VIDEO/") + LongRecording)));
}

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
    window.Play(OnlineUrl(camsim, ShortRecording), FilePlayer::PLAY_NETWORK);

    QVERIFY(finished.wait(PlayMs));
    QCOMPARE(errors.count(), 0);
    QVERIFY(!window.SourceLost());
    QVERIFY(!frames.isEmpty());
    QCOMPARE(frames.last().first().value<QImage>().size(), QSize(320, 240));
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
    window.Play(OnlineUrl(camsim, LongRecording), FilePlayer::PLAY_NETWORK);

    QVERIFY(errors.wait(PlayMs));
    QCOMPARE(first.count(), 1);
    QVERIFY(window.SourceLost());
    QVERIFY(!errors.wait(500));
    QCOMPARE(errors.count(), 1);
    QCOMPARE(finished.count(), 0);
}

QTEST_MAIN(TestOnlinePlayer)
#include "test_online_player.moc"
