// GStreamer starts on a thread of its own (as the program starts it once its
// window shows); a player made before that start has finished waits for it
// and plays. A program of its own: nothing here may have started GStreamer
// before.

#include "media/GstMediaPlayer.h"
#include "media/MediaRuntime.h"
#include "tests/media/MediaFixtures.h"

#include <QLoggingCategory>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <atomic>

namespace {

// Whether GStreamer said it was ready, and on which thread.
std::atomic<bool> g_ReadySaid{false};
std::atomic<bool> g_ReadyOnMainThread{false};

void NoteReady(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (!message.contains(QLatin1String("ready after")))
        return;
    g_ReadyOnMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
    g_ReadySaid = true;
}

}  // namespace

class TestMediaRuntime : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsOnItsOwnThreadAndAnEarlyPlayerPlays();
};

void TestMediaRuntime::startsOnItsOwnThreadAndAnEarlyPlayerPlays()
{
    QLoggingCategory::setFilterRules(QStringLiteral("norva.media.debug=true"));
    const QtMessageHandler before = qInstallMessageHandler(NoteReady);
    MediaRuntime::StartInBackground(QString());
    // At once, as a user who opens a recording while GStreamer is starting.
    GstMediaPlayer player;
    QSignalSpy first(&player, &MediaPlayer::FirstFrame);
    player.Open(MediaFixture("clip.mp4"), MediaPlayer::Source::LocalFile);
    QVERIFY(first.wait(10000));
    qInstallMessageHandler(before);
    QVERIFY(g_ReadySaid);
    QVERIFY(!g_ReadyOnMainThread);
}

QTEST_GUILESS_MAIN(TestMediaRuntime)
#include "test_media_runtime.moc"
