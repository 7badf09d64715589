/*
 * Drives the file player window through its controls and keys. Most tests use a fake media player
 * whose times, pictures, failures and moves to the next recording are set by hand; the GStreamer
 * player is used where real decoding matters. The checks read back what the window asks of the
 * player, its title, buttons and status line, and the files that Ctrl+S and the clip export write
 * under Captures. Helpers hold the shared thread pool or cap file sizes, so a save can be caught
 * before it runs or made to fail.
 */
#include "app/FilePlayer.h"
#include "media/ClipExporter.h"
#include "media/widgets/MarkBand.h"
#include "media/GstMediaPlayer.h"
#include "media/widgets/SeekBar.h"
#include "media/widgets/VideoView.h"
#include "tests/common/FakeMediaPlayer.h"
#include "tests/common/FrameCounter.h"
#include "tests/media/MediaFixtures.h"

#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QSlider>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>

namespace {

// Time to wait, in ms, for a first picture, a state change or the end of play.
const int PlayMs = 10000;

// The window's controls, found by their object names.
struct PlayerControls {
    // findChild yields null for a name the form lacks; formAsBuilt checks that all three are
    // found.
    explicit PlayerControls(FilePlayer& window)
        : pauseContinue(window.findChild<QPushButton*>(QStringLiteral("pushButton_PauseContinue"))),
          stopPlay(window.findChild<QPushButton*>(QStringLiteral("pushButton_StopPlay"))),
          equalizer(window.findChild<QPushButton*>(QStringLiteral("pushButton_Equalizer")))
    {
    }
    QPushButton* pauseContinue;
    QPushButton* stopPlay;
    QPushButton* equalizer;
};

// Where Ctrl+S saves the picture of ShowFrameToSave, in the capture folder
// of the video folder.
const QString SnapshotName = QStringLiteral("20240506_070809_001_00-01-23.456.png");

// This is the same path that CaptureFolder gives in the names test.
QString CaptureFolderOf(const QTemporaryDir& videoFolder)
{
    return videoFolder.filePath(QStringLiteral("Captures"));
}

// A local recording at 1:23.456 showing frame, its pictures saved in folder;
// the window is active, so that its keys work.
bool ShowFrameToSave(FilePlayer& window, FakeMediaPlayer& player, const QString& folder, const QImage& frame)
{
    window.SetSaveFolder(folder);
    window.Play(QStringLiteral("/videos/20240506_070809_001.mp4"), PlaybackController::Origin::LocalFile);
    // The picture arrives at 83456 ms of 180000 ms, the time that SnapshotName carries.
    player.SetTimes(83456, 180000);
    player.ShowPicture(frame);
    window.activateWindow();
    // Returns whether the window became active; callers wrap it in QVERIFY.
    return QTest::qWaitForWindowActive(&window);
}

QString StatusText(FilePlayer& window)
{
    // The label must exist, since the result of findChild is used without a check.
    return window.findChild<QLabel*>(QStringLiteral("label_Status"))->text();
}

// The picture a time stands for in clip.mp4 (25 pictures a second): its
// number, or -1 for a time between two pictures' starts.
int PictureAt(const QTime& time)
{
    const int ms = time.isValid() ? time.msecsSinceStartOfDay() : -1;
    // For example, 80 ms is picture 2, 100 ms falls between pictures 2 and 3 and gives -1, and an
    // invalid time also gives -1.
    return ms >= 0 && ms % 40 == 0 ? ms / 40 : -1;
}

// The picture the seek bar's time stands at: its elapsed label reads
// "mm:ss.zzz" while paused.
int LabelledPicture(FilePlayer& window)
{
    // The first label inside the seek bar is taken as the elapsed time. Text that does not parse
    // as mm:ss.zzz gives an invalid time, and so -1.
    const QString text = window.findChild<SeekBar*>()->findChild<QLabel*>()->text();
    return PictureAt(QTime::fromString(text, QStringLiteral("mm:ss.zzz")));
}

// Ctrl+S, and the picture saved once it is written: its number, and the
// one its name tells ("..._hh-mm-ss.zzz.png"). The file goes again.
QPair<int, int> SavedPicture(FilePlayer& window, const QString& folder)
{
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    QDir saved(folder, QStringLiteral("*.png"));
    // Waits up to 100 times 50 ms, five seconds in all, because the picture is written after the
    // key returns.
    for (int waited = 0; waited < 100 && saved.entryList().isEmpty(); waited += 1) {
        QTest::qWait(50);
        saved.refresh();
    }
    // No file, or more than one, gives (-2, -2), which matches neither a picture number nor -1.
    if (saved.entryList().size() != 1)
        return {-2, -2};
    const QString name = saved.entryList().first();
    const QImage picture(saved.filePath(name), "PNG");
    // Removing the file leaves the folder empty, so the next call finds only its own picture.
    saved.remove(name);
    // Takes the name's last '_' part without '.png', e.g. 00-01-23.456 from ..._00-01-23.456.png.
    const QString time = name.section(QLatin1Char('_'), -1).chopped(4);
    return {FrameCounter(picture), PictureAt(QTime::fromString(time, QStringLiteral("HH-mm-ss.zzz")))};
}

// Keeps every worker of the shared thread pool waiting until it goes, so that
// nothing handed to the pool runs meanwhile.
class HeldThreadPool
{
public:
    // The pool's old thread limit is kept for the destructor.
    HeldThreadPool() : m_Threads(QThreadPool::globalInstance()->maxThreadCount())
    {
        // With a limit of one worker, the blocking task below takes the only worker, and later
        // tasks queue behind it.
        QThreadPool::globalInstance()->setMaxThreadCount(1);
        // The task holds its own copy of the semaphore, so the semaphore outlives this object if
        // the task ends later.
        std::shared_ptr<QSemaphore> release = m_Release;
        QThreadPool::globalInstance()->start([release] { release->acquire(); });
    }
    ~HeldThreadPool()
    {
        // Releasing first lets the blocking task end; the old limit then lets the queued work run
        // on more workers.
        m_Release->release();
        QThreadPool::globalInstance()->setMaxThreadCount(m_Threads);
    }

private:
    const int m_Threads;
    std::shared_ptr<QSemaphore> m_Release = std::make_shared<QSemaphore>();
};

// Files this process writes may grow to bytes only, as on a disk that is
// full; a write beyond fails instead of ending the process.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // The old limit and SIGXFSZ handler are kept so the destructor can restore them.
        getrlimit(RLIMIT_FSIZE, &m_Before);
        // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of the signal
        // ending the process.
        m_SignalBefore = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limited = m_Before;
        limited.rlim_cur = bytes;
        // Only the soft limit changes; the hard limit stays as it was.
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        // The old limit comes back while SIGXFSZ is still ignored, and only then is the old
        // handler restored.
        setrlimit(RLIMIT_FSIZE, &m_Before);
        std::signal(SIGXFSZ, m_SignalBefore);
    }

private:
    struct rlimit m_Before;
    void (*m_SignalBefore)(int);
};

}  // namespace

// Each private slot is a test, and a slot ending in _data supplies the rows for the slot of the
// same name.
class TestFilePlayer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void formAsBuilt();
    void titleFollowsTheKind_data();
    void titleFollowsTheKind();
    void endWithPictureFinishes();
    void pauseThenContinueResumes();
    void stopRewindsAndPlayGoesOnFromTheBar();
    void keysMoveThroughTheRecording_data();
    void keysMoveThroughTheRecording();
    void periodAndCommaShowTheNextAndPreviousPicture_data();
    void periodAndCommaShowTheNextAndPreviousPicture();
    void speedButtonsAndTheirLabel();
    void previousAndNextFollowTheDrive();
    void failuresReachTheOwner_data();
    void failuresReachTheOwner();
    void anOnlineDriveMovesWithTheKeys();
    void closeReportsAndStops();
    void ctrlSSavesTheWholeFrame_data();
    void ctrlSSavesTheWholeFrame();
    void ctrlSWithoutAPictureSavesNothing();
    void marksAcrossADriveExportOneClip_data();
    void ctrlSEncodesOffTheWindowsThread();
    void ctrlSRefusesALinkAtTheTarget();
    void ctrlSOnAFullDiskLeavesNoFile();
    void marksAcrossADriveExportOneClip();
    void refusalsAreSaid_data();
    void refusalsAreSaid();
    void clipFromTheSampleRecordingHoldsItsMarks();
};

void TestFilePlayer::formAsBuilt()
{
    // The fake player is enough here, because the form is checked before anything plays.
    FilePlayer window(new FakeMediaPlayer);
    PlayerControls controls(window);
    QVERIFY(controls.pauseContinue && controls.stopPlay && controls.equalizer);
    QVERIFY(qobject_cast<VideoView*>(window.findChild<QWidget*>(QStringLiteral("FileVideo"))));
    QVERIFY(qobject_cast<SeekBar*>(window.findChild<QWidget*>(QStringLiteral("seek"))));
    QCOMPARE(controls.pauseContinue->text(), QStringLiteral("Pause"));
    QCOMPARE(controls.stopPlay->text(), QStringLiteral("Stop"));
    QVERIFY(controls.stopPlay->font().bold());
    QVERIFY(controls.equalizer->isHidden());
    // This is the window's first size, which the sample clip test also relies on; the window also
    // has no parent.
    QCOMPARE(window.size(), QSize(818, 545));
    QVERIFY(window.parent() == nullptr);
}

void TestFilePlayer::titleFollowsTheKind_data()
{
    QTest::addColumn<PlaybackController::Origin>("kind");
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("source");
    // The title ends with the last part of the location. The origin, together with the location's
    // scheme, picks the source the player opens: a local file, HTTP or RTSP.
    QTest::newRow("local file") << PlaybackController::Origin::LocalFile << QStringLiteral("/videos/a.mp4")
                                << QStringLiteral("Norva_DVR - Video File Player - a.mp4") << int(MediaPlayer::Source::LocalFile);
    QTest::newRow("camera recording") << PlaybackController::Origin::Camera
                                      << QStringLiteral("http://127.0.0.1:8080/VIDEO/a_001.mp4_1")
                                      << QStringLiteral("Norva_DVR - Online Video Player - a_001.mp4_1")
                                      << int(MediaPlayer::Source::Http);
    QTest::newRow("stream") << PlaybackController::Origin::Camera << QStringLiteral("rtsp://127.0.0.1:8554/stream0")
                            << QStringLiteral("Norva_DVR - Online Video Player - stream0") << int(MediaPlayer::Source::Rtsp);
}

void TestFilePlayer::titleFollowsTheKind()
{
    QFETCH(PlaybackController::Origin, kind);
    QFETCH(QString, location);
    QFETCH(QString, title);
    QFETCH(int, source);
    auto* player = new FakeMediaPlayer;
    FilePlayer window(player);
    // Play also shows the window.
    window.Play(location, kind);
    QCOMPARE(window.windowTitle(), title);
    QVERIFY(window.isVisible());
    QCOMPARE(player->Location(), location);
    QCOMPARE(int(player->OpenedSource()), source);
}

void TestFilePlayer::endWithPictureFinishes()
{
    // Without a player given, the window plays the real fixture with its own player, to the end.
    FilePlayer window;
    PlayerControls controls(window);
    QSignalSpy finished(&window, &FilePlayer::PlayFinished);
    QSignalSpy errors(&window, &FilePlayer::Error);
    window.Play(MediaFixture("clip.mp4"), PlaybackController::Origin::LocalFile);

    QVERIFY(finished.wait(PlayMs));
    // At the end, the Stop button reads Play and Pause is disabled. A normal end is neither an
    // error nor a lost source.
    QCOMPARE(controls.stopPlay->text(), QStringLiteral("Play"));
    QVERIFY(!controls.pauseContinue->isEnabled());
    QCOMPARE(errors.count(), 0);
    QVERIFY(!window.SourceLost());
}

void TestFilePlayer::pauseThenContinueResumes()
{
    // The GStreamer player decodes clip.mp4 itself, and the test waits for its first picture
    // before pausing.
    auto* player = new GstMediaPlayer;
    FilePlayer window(player);
    PlayerControls controls(window);
    QSignalSpy first(player, &MediaPlayer::FirstFrame);
    window.Play(MediaFixture("clip.mp4"), PlaybackController::Origin::LocalFile);
    QVERIFY(first.wait(PlayMs));

    controls.pauseContinue->click();
    QCOMPARE(controls.pauseContinue->text(), QStringLiteral("Continue"));
    QCOMPARE(player->CurrentState(), MediaPlayer::State::Paused);
    const qint64 pausedAt = player->Position();

    controls.pauseContinue->click();
    QCOMPARE(controls.pauseContinue->text(), QStringLiteral("Pause"));
    QTRY_COMPARE_WITH_TIMEOUT(player->CurrentState(), MediaPlayer::State::Playing, PlayMs);
    // A position more than 100 ms past the pause shows that play really went on.
    QTRY_VERIFY_WITH_TIMEOUT(player->Position() > pausedAt + 100, PlayMs);
    // It went on from where it paused, not from the beginning.
    QVERIFY(player->Position() >= pausedAt);
}

void TestFilePlayer::stopRewindsAndPlayGoesOnFromTheBar()
{
    auto* player = new GstMediaPlayer;
    FilePlayer window(player);
    PlayerControls controls(window);
    auto* slider = window.findChild<QSlider*>();
    QSignalSpy first(player, &MediaPlayer::FirstFrame);
    QSignalSpy frames(player, &MediaPlayer::FrameReady);
    window.Play(MediaFixture("clip.mp4"), PlaybackController::Origin::LocalFile);
    QVERIFY(first.wait(PlayMs));
    // Once past 800 ms, the rewind to 0 that Stop makes can be told apart from the start.
    QTRY_VERIFY_WITH_TIMEOUT(player->Position() > 800, PlayMs);

    controls.stopPlay->click();
    QCOMPARE(controls.stopPlay->text(), QStringLiteral("Play"));
    QVERIFY(!controls.pauseContinue->isEnabled());
    QCOMPARE(player->CurrentState(), MediaPlayer::State::Paused);
    QTRY_COMPARE_WITH_TIMEOUT(player->Position(), qint64(0), PlayMs);
    QCOMPARE(slider->value(), 0);

    // Stopped, a seek shows the picture at the new place.
    frames.clear();
    // A seek to 1200 while stopped must bring a picture and move the slider to 1200.
    player->Seek(1200);
    QVERIFY(frames.wait(PlayMs));
    QTRY_COMPARE_WITH_TIMEOUT(player->Position(), qint64(1200), PlayMs);
    QCOMPARE(slider->value(), 1200);

    controls.stopPlay->click();
    QCOMPARE(controls.stopPlay->text(), QStringLiteral("Stop"));
    QCOMPARE(controls.pauseContinue->text(), QStringLiteral("Pause"));
    QVERIFY(controls.pauseContinue->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(player->CurrentState(), MediaPlayer::State::Playing, PlayMs);
    QVERIFY(player->Position() >= 1200);
    QSignalSpy finished(&window, &FilePlayer::PlayFinished);
    QVERIFY(finished.wait(PlayMs));
    // A single first picture shows that Play after Stop went on in the same file rather than
    // opening it again.
    QCOMPARE(first.count(), 1);
}

void TestFilePlayer::keysMoveThroughTheRecording_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("paused");
    // -1: no seek; 0: no step.
    QTest::addColumn<qint64>("seek");
    QTest::addColumn<int>("step");
    QTest::addColumn<double>("rate");
    QTest::addColumn<int>("state");
    const int none = Qt::NoModifier;
    const int shift = Qt::ShiftModifier;
    const int playing = int(MediaPlayer::State::Playing);
    const int paused = int(MediaPlayer::State::Paused);
    // At 20 s of 120 s.
    QTest::newRow("Space pauses") << int(Qt::Key_Space) << none << false << qint64(-1) << 0 << 1.0 << paused;
    QTest::newRow("Space goes on") << int(Qt::Key_Space) << none << true << qint64(-1) << 0 << 1.0 << playing;
    // Left and Right move 5 s from 20000. With Shift they move 60 s: Shift+Left stops at 0, since
    // 20000 - 60000 falls before the start, and Shift+Right keeps the pause.
    QTest::newRow("Left") << int(Qt::Key_Left) << none << false << qint64(15000) << 0 << 1.0 << playing;
    QTest::newRow("Right") << int(Qt::Key_Right) << none << false << qint64(25000) << 0 << 1.0 << playing;
    QTest::newRow("Shift+Left, held at the start") << int(Qt::Key_Left) << shift << false << qint64(0) << 0 << 1.0
                                                   << playing;
    QTest::newRow("Shift+Right") << int(Qt::Key_Right) << shift << true << qint64(80000) << 0 << 1.0 << paused;
    QTest::newRow("Home") << int(Qt::Key_Home) << none << false << qint64(0) << 0 << 1.0 << playing;
    // End seeks to 119999, one ms before the 120000 ms length.
    QTest::newRow("End, the last picture") << int(Qt::Key_End) << none << false << qint64(119999) << 0 << 1.0
                                           << playing;
    // Period and comma step one picture only while paused; while playing, period does nothing.
    QTest::newRow("period, paused") << int(Qt::Key_Period) << none << true << qint64(-1) << 1 << 1.0 << paused;
    QTest::newRow("comma, paused") << int(Qt::Key_Comma) << none << true << qint64(-1) << -1 << 1.0 << paused;
    QTest::newRow("period, playing") << int(Qt::Key_Period) << none << false << qint64(-1) << 0 << 1.0 << playing;
    // The bracket keys double or halve the rate from 1.
    QTest::newRow("faster") << int(Qt::Key_BracketRight) << none << false << qint64(-1) << 0 << 2.0 << playing;
    QTest::newRow("slower") << int(Qt::Key_BracketLeft) << none << false << qint64(-1) << 0 << 0.5 << playing;
}

void TestFilePlayer::keysMoveThroughTheRecording()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, paused);
    QFETCH(qint64, seek);
    QFETCH(int, step);
    QFETCH(double, rate);
    QFETCH(int, state);
    auto* player = new FakeMediaPlayer;
    FilePlayer window(player);
    window.Play(QStringLiteral("/videos/a.mp4"), PlaybackController::Origin::LocalFile);
    // A picture is shown and the times set before any key, so each row starts at 20 s of 120 s.
    player->ShowPicture(QImage(32, 24, QImage::Format_RGB32));
    player->SetTimes(20000, 120000);
    if (paused)
        PlayerControls(window).pauseContinue->click();
    // The buttons keep the focus they would have: the keys are the window's.
    PlayerControls(window).stopPlay->setFocus();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QTest::keyClick(&window, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // The fake records every seek and step; each key must make exactly the one listed, or none.
    QCOMPARE(player->Seeks(), seek < 0 ? QVector<qint64>() : QVector<qint64>{seek});
    QCOMPARE(player->Steps(), step == 0 ? QVector<int>() : QVector<int>{step});
    QCOMPARE(player->Rate(), rate);
    QCOMPARE(int(player->CurrentState()), state);
}

void TestFilePlayer::periodAndCommaShowTheNextAndPreviousPicture_data()
{
    // How the recording comes to stand still before the steps.
    QTest::addColumn<QString>("from");
    QTest::newRow("Home") << QStringLiteral("home");
    QTest::newRow("a click on the bar") << QStringLiteral("click");
    QTest::newRow("paused while playing") << QStringLiteral("playback");
}

void TestFilePlayer::periodAndCommaShowTheNextAndPreviousPicture()
{
    // clip.mp4: 25 pictures a second, a key frame each second, pictures
    // carrying their numbers. Whatever the way to the first picture, each
    // step shows the next or previous one, and the time shown and a
    // snapshot's name are the time of the picture shown.
    QFETCH(QString, from);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    auto* player = new GstMediaPlayer;
    FilePlayer window(player);
    window.SetSaveFolder(folder.path());
    auto* view = qobject_cast<VideoView*>(window.findChild<QWidget*>(QStringLiteral("FileVideo")));
    QVERIFY(view != nullptr);
    QSignalSpy first(player, &MediaPlayer::FirstFrame);
    QSignalSpy frames(player, &MediaPlayer::FrameReady);
    window.Play(MediaFixture("clip.mp4"), PlaybackController::Origin::LocalFile);
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(first.wait(PlayMs));
    // For the playback row, play goes past 300 ms before Space pauses it.
    if (from == QLatin1String("playback"))
        QTRY_VERIFY_WITH_TIMEOUT(player->Position() > 300, PlayMs);
    QTest::keyClick(&window, Qt::Key_Space);
    QCOMPARE(player->CurrentState(), MediaPlayer::State::Paused);
    if (from == QLatin1String("home")) {
        QTest::keyClick(&window, Qt::Key_Home);
        // Home must bring picture 0.
        QTRY_COMPARE_WITH_TIMEOUT(FrameCounter(view->CurrentFrame()), 0, PlayMs);
    } else if (from == QLatin1String("click")) {
        // Pictures decoded before the pause took hold may still come.
        for (int drained = 0; drained < 10 && frames.wait(400); ++drained)
            frames.clear();
        auto* slider = window.findChild<QSlider*>();
        QTRY_VERIFY_WITH_TIMEOUT(slider->isEnabled() && slider->maximum() > 1900, PlayMs);
        // A click about the middle puts the handle there; most clicks ask
        // for a time inside a picture, and one such is wanted here.
        // Where the paused time's longer text puts the bar.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // Tries up to eight clicks, one pixel apart, until the position is not a multiple of 40
        // ms, that is, inside a picture.
        for (int dx = 0; dx < 8; ++dx) {
            QTest::mouseClick(slider, Qt::LeftButton, Qt::NoModifier, QPoint(slider->width() / 2 + dx, slider->height() / 2));
            if (player->Position() % 40 != 0)
                break;
        }
        // The click must land past 500 ms and between the starts of two pictures.
        QVERIFY(player->Position() > 500 && player->Position() % 40 != 0);
    }
    // Pictures decoded before the pause or the seek took hold may still come.
    for (int drained = 0; drained < 10 && frames.wait(400); ++drained)
        frames.clear();
    // This is the picture shown once pending frames are drained; both the label and the saved
    // picture's name must name it.
    int expected = FrameCounter(view->CurrentFrame());
    QVERIFY(expected >= 0);
    QCOMPARE(LabelledPicture(window), expected);
    // The saved picture's number and the number its name gives must both equal the shown picture.
    // So a name carries the picture's start, not the time the click asked for.
    QCOMPARE(SavedPicture(window, CaptureFolderOf(folder)), qMakePair(expected, expected));

    const struct {
        Qt::Key key;
        int steps;
    } moves[] = {{Qt::Key_Period, 16}, {Qt::Key_Comma, 3}, {Qt::Key_Period, 1}};
    for (const auto& move : moves) {
        for (int step = 0; step < move.steps; ++step) {
            expected += move.key == Qt::Key_Period ? 1 : -1;
            QTest::keyClick(&window, move.key);
            // Each step waits for both the picture and the label to reach the expected number.
            QTRY_COMPARE_WITH_TIMEOUT(FrameCounter(view->CurrentFrame()), expected, PlayMs);
            QTRY_COMPARE_WITH_TIMEOUT(LabelledPicture(window), expected, PlayMs);
        }
    }
    QCOMPARE(SavedPicture(window, CaptureFolderOf(folder)), qMakePair(expected, expected));
    // Steps never set it playing.
    QCOMPARE(player->CurrentState(), MediaPlayer::State::Paused);
}

void TestFilePlayer::speedButtonsAndTheirLabel()
{
    auto* player = new FakeMediaPlayer;
    FilePlayer window(player);
    auto* slower = window.findChild<QPushButton*>(QStringLiteral("pushButton_Slower"));
    auto* faster = window.findChild<QPushButton*>(QStringLiteral("pushButton_Faster"));
    auto* speed = window.findChild<QLabel*>(QStringLiteral("label_Speed"));
    QCOMPARE(speed->text(), QStringLiteral("Speed 1x"));
    // Each click doubles or halves the rate: 1 to 2, then 2 to 1 to 0.5, and the label shows 0.5
    // as it is.
    faster->click();
    QCOMPARE(player->Rate(), 2.0);
    QCOMPARE(speed->text(), QStringLiteral("Speed 2x"));
    slower->click();
    slower->click();
    QCOMPARE(player->Rate(), 0.5);
    QCOMPARE(speed->text(), QStringLiteral("Speed 0.5x"));
}

void TestFilePlayer::previousAndNextFollowTheDrive()
{
    const QString folder = MediaFixture("drive");
    const QString first = folder + QStringLiteral("/20240506_070809_001.mp4");
    const QString second = folder + QStringLiteral("/20240506_070811_002.mp4");
    auto* player = new FakeMediaPlayer;
    FilePlayer window(player);
    auto* previous = window.findChild<QPushButton*>(QStringLiteral("pushButton_Previous"));
    auto* next = window.findChild<QPushButton*>(QStringLiteral("pushButton_Next"));
    window.Play(first, PlaybackController::Origin::LocalFile);
    // On the first of two recordings, only Next is enabled.
    QVERIFY(!previous->isEnabled() && next->isEnabled());
    QVERIFY(window.windowTitle().endsWith(QStringLiteral("20240506_070809_001.mp4")));

    // The end of the first: the second took over in the same player.
    player->GoOnToNext();
    QVERIFY(window.windowTitle().endsWith(QStringLiteral("20240506_070811_002.mp4")));
    // On the last, only Previous is.
    QVERIFY(previous->isEnabled() && !next->isEnabled());

    // Previous and Next open the other recording in the same fake player, and the buttons follow.
    previous->click();
    QCOMPARE(player->Location(), first);
    QVERIFY(!previous->isEnabled() && next->isEnabled());
    next->click();
    QCOMPARE(player->Location(), second);
    QVERIFY(window.windowTitle().endsWith(QStringLiteral("20240506_070811_002.mp4")));
}

void TestFilePlayer::failuresReachTheOwner_data()
{
    QTest::addColumn<bool>("pictureShown");
    QTest::addColumn<int>("cause");
    QTest::addColumn<bool>("lost");
    QTest::addColumn<bool>("refused");
    // A media failure counts as a lost source only after a picture was shown, and a refused source
    // is reported on its own. Each case gives one Error and no PlayFinished.
    QTest::newRow("bad file") << false << int(FakeMediaPlayer::Cause::Media) << false << false;
    QTest::newRow("camera lost") << true << int(FakeMediaPlayer::Cause::Media) << true << false;
    QTest::newRow("camera refused") << false << int(FakeMediaPlayer::Cause::SourceRefused) << false << true;
}

void TestFilePlayer::failuresReachTheOwner()
{
    QFETCH(bool, pictureShown);
    QFETCH(int, cause);
    QFETCH(bool, lost);
    QFETCH(bool, refused);
    auto* player = new FakeMediaPlayer;
    FilePlayer window(player);
    QSignalSpy finished(&window, &FilePlayer::PlayFinished);
    QSignalSpy errors(&window, &FilePlayer::Error);
    window.Play(QStringLiteral("http://127.0.0.1:1/VIDEO/a_001.mp4_1"), PlaybackController::Origin::Camera);
    if (pictureShown)
        player->ShowPicture(QImage(32, 24, QImage::Format_RGB32));
    player->SetTimes(1000, 60000);
    player->Fail(QStringLiteral("Could not read from resource."), FakeMediaPlayer::Cause(cause));

    QCOMPARE(errors.count(), 1);
    QCOMPARE(finished.count(), 0);
    QCOMPARE(window.SourceLost(), lost);
    QCOMPARE(window.SourceRefused(), refused);
    // A failure leaves the button reading Stop, unlike a normal end, which turns it to Play.
    QCOMPARE(PlayerControls(window).stopPlay->text(), QStringLiteral("Stop"));
}

void TestFilePlayer::anOnlineDriveMovesWithTheKeys()
{
    QVector<DriveRecording> card;
    for (const char* name : {"20240506_070809_001.mp4", "20240506_071009_002.mp4", "20240506_071209_003.mp4"})
        card.append({QStringLiteral("http://127.0.0.1:1/VIDEO/") + QLatin1String(name) + QStringLiteral("_1"),
                     QLatin1String(name), DrivePlaylist::TimeFromName(QLatin1String(name))});
    auto* player = new FakeMediaPlayer;
    FilePlayer window(player);
    // Online, the drive is built from the candidates given here, each a URL with its listed name.
    window.SetDriveCandidates(card);
    window.Play(card[1].location, PlaybackController::Origin::Camera);
    // Playing the middle recording already hands the player the next one, card[2].
    QCOMPARE(player->Next(), card[2].location);
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // PageDown and PageUp move one recording and stop at the ends: from 1 to 2, held at 2, back to
    // 1 and 0, then held at 0.
    const struct {
        Qt::Key key;
        int expected;
    } moves[] = {{Qt::Key_PageDown, 2}, {Qt::Key_PageDown, 2}, {Qt::Key_PageUp, 1}, {Qt::Key_PageUp, 0},
                 {Qt::Key_PageUp, 0}};
    for (const auto& move : moves) {
        QTest::keyClick(&window, move.key);
        QCOMPARE(player->Location(), card[move.expected].location);
        QCOMPARE(int(player->OpenedSource()), int(MediaPlayer::Source::Http));
        QVERIFY(window.windowTitle().endsWith(card[move.expected].name));
    }
    // Four opens in all: the first Play and the three moves that changed the recording; the held
    // presses open nothing.
    QCOMPARE(player->OpenCount(), 4);
}

void TestFilePlayer::closeReportsAndStops()
{
    auto* player = new FakeMediaPlayer;
    FilePlayer window(player);
    QSignalSpy closed(&window, &FilePlayer::WindowClose);
    window.Play(QStringLiteral("/videos/a.mp4"), PlaybackController::Origin::LocalFile);
    player->Play();

    // close() returns true, emits WindowClose once, hides the window and leaves the player idle.
    QVERIFY(window.close());
    QCOMPARE(closed.count(), 1);
    QVERIFY(!window.isVisible());
    QCOMPARE(player->CurrentState(), MediaPlayer::State::Idle);
}

void TestFilePlayer::ctrlSSavesTheWholeFrame_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<PlaybackController::Origin>("kind");
    // Both rows list the same name, so both save to SnapshotName.
    QTest::newRow("local") << QStringLiteral("/videos/20240506_070809_001.mp4")
                           << PlaybackController::Origin::LocalFile;
    // Online the name is the listed one, not the end of the URL.
    QTest::newRow("online") << QStringLiteral("http://127.0.0.1:1/VIDEO/20240506_070809_001.mp4_1")
                            << PlaybackController::Origin::Camera;
}

void TestFilePlayer::ctrlSSavesTheWholeFrame()
{
    QFETCH(QString, location);
    QFETCH(PlaybackController::Origin, kind);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    auto* player = new FakeMediaPlayer;
    FilePlayer window(player);
    const QString name = QStringLiteral("20240506_070809_001.mp4");
    // The single candidate supplies the name saved pictures take, even for the online location
    // whose URL ends in _1.
    window.SetDriveCandidates({{location, name, DrivePlaylist::TimeFromName(name)}});
    window.SetSaveFolder(folder.path());
    // The window is made smaller than the 1280 by 720 frame.
    window.resize(400, 300);
    window.Play(location, kind);
    // Larger than the window shows it: the file has the decoded size.
    QImage frame(1280, 720, QImage::Format_RGB32);
    frame.fill(Qt::darkCyan);
    player->SetTimes(83456, 180000);
    player->ShowPicture(frame);
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    const QString path = QDir(CaptureFolderOf(folder)).filePath(SnapshotName);
    // Polls for up to 5 s for the status line, which is filled once the save is done.
    QTRY_VERIFY_WITH_TIMEOUT(StatusText(window).contains(QStringLiteral("Picture saved")), 5000);
    // In a folder of its own: nothing in the video folder passes for a recording.
    QCOMPARE(QDir(CaptureFolderOf(folder)).entryList(QDir::Files), QStringList{SnapshotName});
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList());
    const QImage saved(path, "PNG");
    QCOMPARE(saved.size(), QSize(1280, 720));
    // The centre pixel keeps the frame's own colour.
    QCOMPARE(saved.pixelColor(640, 360), QColor(Qt::darkCyan));
    // The status names the saved path in the platform's separators.
    QVERIFY(StatusText(window).contains(QDir::toNativeSeparators(path)));
    // Clips are cut from local files only.
    QCOMPARE(window.findChild<QPushButton*>(QStringLiteral("pushButton_Export"))->isVisibleTo(&window),
             kind == PlaybackController::Origin::LocalFile);
}

void TestFilePlayer::ctrlSWithoutAPictureSavesNothing()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    auto* player = new FakeMediaPlayer;
    FilePlayer window(player);
    window.SetSaveFolder(folder.path());
    window.Play(QStringLiteral("/videos/a.mp4"), PlaybackController::Origin::LocalFile);
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    // No file is written, and the status line says why.
    QVERIFY(QDir(folder.path()).entryList(QDir::Files).isEmpty());
    QVERIFY(!window.findChild<QLabel*>(QStringLiteral("label_Status"))->text().isEmpty());
}

void TestFilePlayer::marksAcrossADriveExportOneClip_data()
{
    QTest::addColumn<bool>("secondCut");
    QTest::newRow("whole recordings") << false;
    // Its pictures end about a second in, before the end mark.
    QTest::newRow("second recording cut in half") << true;
}

void TestFilePlayer::ctrlSEncodesOffTheWindowsThread()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    auto* player = new FakeMediaPlayer;
    FilePlayer window(player);
    QImage frame(1280, 720, QImage::Format_RGB32);
    frame.fill(Qt::darkCyan);
    // The test fails here if the window did not become active.
    QVERIFY(ShowFrameToSave(window, *player, folder.path(), frame));
    {
        // With the workers held, a picture encoded on the window's thread
        // would be there when the key returns.
        HeldThreadPool held;
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
        // While the workers are held, neither the file nor the status line exists.
        QVERIFY(QDir(CaptureFolderOf(folder)).entryList(QDir::Files).isEmpty());
        QVERIFY(StatusText(window).isEmpty());
    }
    // Leaving the block releases the pool, and the save then completes.
    QTRY_VERIFY_WITH_TIMEOUT(StatusText(window).contains(QStringLiteral("Picture saved")), 5000);
    QCOMPARE(QImage(QDir(CaptureFolderOf(folder)).filePath(SnapshotName), "PNG").size(), QSize(1280, 720));
}

void TestFilePlayer::ctrlSRefusesALinkAtTheTarget()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString kept = folder.filePath(QStringLiteral("kept.txt"));
    QFile keptFile(kept);
    QVERIFY(keptFile.open(QIODevice::WriteOnly) && keptFile.write("the user's own") == 14);
    keptFile.close();
    const QDir captures(CaptureFolderOf(folder));
    QVERIFY(captures.mkpath(QStringLiteral(".")));
    // A symbolic link at SnapshotName's path points to the user's own file, kept.txt.
    QVERIFY(QFile::link(kept, captures.filePath(SnapshotName)));
    auto* player = new FakeMediaPlayer;
    FilePlayer window(player);
    QImage frame(64, 48, QImage::Format_RGB32);
    frame.fill(Qt::red);
    QVERIFY(ShowFrameToSave(window, *player, folder.path(), frame));
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    // The save is refused with a status that names the link.
    QTRY_VERIFY_WITH_TIMEOUT(StatusText(window).contains(QStringLiteral("symbolic link")), 5000);
    QVERIFY(QFileInfo(captures.filePath(SnapshotName)).isSymLink());
    QVERIFY(keptFile.open(QIODevice::ReadOnly));
    QCOMPARE(keptFile.readAll(), QByteArray("the user's own"));
    // Only the link stays in Captures, with no temporary or partial file beside it.
    QCOMPARE(captures.entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{SnapshotName});
}

void TestFilePlayer::ctrlSOnAFullDiskLeavesNoFile()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    auto* player = new FakeMediaPlayer;
    FilePlayer window(player);
    // Noise: its PNG is megabytes, far over what the disk takes.
    QImage frame(1280, 720, QImage::Format_RGB32);
    // A fixed seed gives the same noise each run, and setting the top byte makes every pixel
    // opaque.
    QRandomGenerator noise(7);
    for (int y = 0; y < frame.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(frame.scanLine(y));
        for (int x = 0; x < frame.width(); ++x)
            line[x] = noise.generate() | 0xFF000000u;
    }
    QVERIFY(ShowFrameToSave(window, *player, folder.path(), frame));
    {
        // The 64 KiB cap lasts while the key is pressed and until the status line answers. The
        // block ends before the checks, so the test's own reads and writes are not capped.
        FileSizeLimit full(64 * 1024);
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(!StatusText(window).isEmpty(), 5000);
    }
    QVERIFY2(StatusText(window).contains(QStringLiteral("could not be saved")), qPrintable(StatusText(window)));
    // A failed save leaves nothing in Captures, hidden and system files included.
    QCOMPARE(QDir(CaptureFolderOf(folder)).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
}

void TestFilePlayer::marksAcrossADriveExportOneClip()
{
    QFETCH(bool, secondCut);
    QTemporaryDir folder;
    QTemporaryDir drive;
    QVERIFY(folder.isValid() && drive.isValid());
    const QString second = QStringLiteral("20240506_070811_002.mp4");
    QString first = MediaFixture("drive/20240506_070809_001.mp4");
    // For the cut row, the first recording and a half-length copy of the second go into one
    // temporary folder, so they lie side by side as one drive.
    if (secondCut) {
        QVERIFY(QFile::copy(first, drive.filePath(QFileInfo(first).fileName())));
        first = drive.filePath(QFileInfo(first).fileName());
        // CutCopy gives the path of the copy it wrote, or an empty string when it fails.
        QVERIFY(!CutCopy(MediaFixture("drive/20240506_070811_002.mp4"), drive.path(), 0.5).isEmpty());
    }
    // 1900 lies past the point where the cut copy's pictures end; without the cut, the end is at
    // 1000.
    const qint64 endMarkMs = secondCut ? 1900 : 1000;
    auto* player = new FakeMediaPlayer;
    FilePlayer window(player);
    window.SetSaveFolder(folder.path());
    window.Play(first, PlaybackController::Origin::LocalFile);
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const MarkBand* band = window.findChild<MarkBand*>();
    QVERIFY(band != nullptr);

    const QImage picture(32, 24, QImage::Format_RGB32);
    player->SetTimes(1500, 2000);
    player->ShowPicture(picture);
    QTest::keyClick(&window, Qt::Key_I);
    // Only the start is set, so the band shows 1500 in the first file and no end.
    QCOMPARE(qMakePair(band->From(), band->To()), qMakePair(qint64(1500), qint64(-1)));
    // The fake moves on to the second recording, as it does at the end of the first.
    player->GoOnToNext();
    player->SetTimes(endMarkMs, 2000);
    player->ShowPicture(picture);
    QTest::keyClick(&window, Qt::Key_O);
    // The second file holds the clip from its start to the end mark.
    QCOMPARE(qMakePair(band->From(), band->To()), qMakePair(qint64(0), endMarkMs));

    // The window's own exporter is found as a child, so its Finished signal can be watched.
    auto* exporter = window.findChild<ClipExporter*>();
    QSignalSpy finished(exporter, &ClipExporter::Finished);
    window.findChild<QPushButton*>(QStringLiteral("pushButton_Export"))->click();
    QVERIFY(window.findChild<QPushButton*>(QStringLiteral("pushButton_CancelExport"))->isVisible());
    // Allows up to a minute for the real export of the two files.
    QVERIFY(finished.wait(60000));
    // Named after its first picture, the key frame before the start mark,
    // in the capture folder.
    const QString clip = QDir(CaptureFolderOf(folder)).filePath(QStringLiteral("20240506_070809_001_00-00-01.000_clip.mp4"));
    QCOMPARE(QDir(CaptureFolderOf(folder)).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(clip).fileName()});
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    const QString status = window.findChild<QLabel*>(QStringLiteral("label_Status"))->text();
    QVERIFY(status.contains(QDir::toNativeSeparators(clip)));
    // A clip shorter than its marks says which recording ends early.
    QVERIFY2(status.contains(second) == secondCut, qPrintable(status));
    // The cancel button is hidden again once the export is done.
    QVERIFY(!window.findChild<QPushButton*>(QStringLiteral("pushButton_CancelExport"))->isVisible());
}

void TestFilePlayer::refusalsAreSaid_data()
{
    // What is pressed: keys, and "export" for the Export clip button; a
    // number is the time of the picture shown from then on.
    QTest::addColumn<QStringList>("presses");
    QTest::addColumn<QString>("status");
    // Export without both marks, or with only I, gives this same refusal.
    const QString noMarks = QStringLiteral("Set the start with I and the end with O first.");
    QTest::newRow("Ctrl+S without a picture") << QStringList{QStringLiteral("Ctrl+S")}
                                              << QStringLiteral("There is no picture to save yet.");
    QTest::newRow("I without a picture") << QStringList{QStringLiteral("I")}
                                         << QStringLiteral("There is no picture to mark yet.");
    QTest::newRow("export without marks") << QStringList{QStringLiteral("export")} << noMarks;
    QTest::newRow("export without an end") << QStringList{QStringLiteral("1500"), QStringLiteral("I"),
                                                          QStringLiteral("export")}
                                           << noMarks;
    QTest::newRow("export with the end before the start")
        << QStringList{QStringLiteral("1500"), QStringLiteral("I"), QStringLiteral("500"), QStringLiteral("O"),
                       QStringLiteral("export")}
        << QStringLiteral("The end (O) lies before the start (I).");
}

void TestFilePlayer::refusalsAreSaid()
{
    QFETCH(QStringList, presses);
    QFETCH(QString, status);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    auto* player = new FakeMediaPlayer;
    FilePlayer window(player);
    window.SetSaveFolder(folder.path());
    window.Play(MediaFixture("drive/20240506_070809_001.mp4"), PlaybackController::Origin::LocalFile);
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    for (const QString& press : presses) {
        bool isTime = false;
        // A press that parses as a number sets the time and shows a picture instead of pressing a
        // key.
        const qint64 ms = press.toLongLong(&isTime);
        if (isTime) {
            player->SetTimes(ms, 2000);
            player->ShowPicture(QImage(32, 24, QImage::Format_RGB32));
        } else if (press == QLatin1String("export")) {
            window.findChild<QPushButton*>(QStringLiteral("pushButton_Export"))->click();
        } else {
            // Other presses are key sequences such as Ctrl+S and I.
            QTest::keySequence(&window, QKeySequence(press));
        }
    }
    QCOMPARE(StatusText(window), status);
    // No refusal starts an export, so Cancel stays hidden.
    QVERIFY(!window.findChild<QPushButton*>(QStringLiteral("pushButton_CancelExport"))->isVisible());
}

// The sample card's recording (15 pictures a second, one key frame): I on
// picture 6, O on picture 56, as a new owner tried it.
void TestFilePlayer::clipFromTheSampleRecordingHoldsItsMarks()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    auto* player = new GstMediaPlayer;
    FilePlayer window(player);
    window.SetSaveFolder(folder.path());
    auto* view = qobject_cast<VideoView*>(window.findChild<QWidget*>(QStringLiteral("FileVideo")));
    QSignalSpy first(player, &MediaPlayer::FirstFrame);
    QSignalSpy frames(player, &MediaPlayer::FrameReady);
    window.Play(MediaFixture("sample/20240506_071809_003.mp4"), PlaybackController::Origin::LocalFile);
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(first.wait(PlayMs));
    QTest::keyClick(&window, Qt::Key_Space);
    QTest::keyClick(&window, Qt::Key_Home);
    QTRY_COMPARE_WITH_TIMEOUT(FrameCounter(view->CurrentFrame()), 0, PlayMs);
    for (int picture = 1; picture <= 6; ++picture) {
        QTest::keyClick(&window, Qt::Key_Period);
        QTRY_COMPARE_WITH_TIMEOUT(FrameCounter(view->CurrentFrame()), picture, PlayMs);
    }
    QTest::keyClick(&window, Qt::Key_I);
    // Inside picture 56, which starts at 3733.3 ms.
    player->Seek(3740);
    QTRY_COMPARE_WITH_TIMEOUT(FrameCounter(view->CurrentFrame()), 56, PlayMs);
    QTest::keyClick(&window, Qt::Key_O);
    const MarkBand* band = window.findChild<MarkBand*>();
    // The end mark is picture 56's start, 3733, not the 3740 that the seek asked for.
    QCOMPARE(qMakePair(band->From(), band->To()), qMakePair(qint64(400), qint64(3733)));

    QSignalSpy finished(window.findChild<ClipExporter*>(), &ClipExporter::Finished);
    window.findChild<QPushButton*>(QStringLiteral("pushButton_Export"))->click();
    QVERIFY(finished.wait(60000));
    // Its only key frame is the first picture: that is where it starts, and
    // what its name and the line under the buttons say.
    const QString clip = QDir(CaptureFolderOf(folder)).filePath(QStringLiteral("20240506_071809_003_00-00-00.000_clip.mp4"));
    QCOMPARE(finished.first().first().toString(), clip);
    auto* status = window.findChild<QLabel*>(QStringLiteral("label_Status"));
    // The status gives the start as the key frame's time.
    QTRY_VERIFY_WITH_TIMEOUT(status->text().contains(QStringLiteral("It starts at 00:00.000")), PlayMs);
    // All of it is there to read at the window's first size.
    QCOMPARE(window.size(), QSize(818, 545));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QRect room = status->contentsRect();
    // A wrapping label must fit its height at its width; a single-line label must fit within its
    // contents width.
    const bool fits = status->wordWrap() ? status->heightForWidth(status->width()) <= status->height()
                                         : status->fontMetrics().horizontalAdvance(status->text()) <= room.width();
    QVERIFY2(fits, qPrintable(QStringLiteral("%1 in %2x%3").arg(status->text()).arg(room.width()).arg(room.height())));
}

QTEST_MAIN(TestFilePlayer)
#include "test_file_player.moc"
