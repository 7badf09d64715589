// The File Player's logic without a window: how a recording that stops is
// judged (finished, a bad file, a lost camera, a refusal), the play, pause
// and stop states, the way through a drive, the clip's marks and export,
// snapshots and speeds, against a fake player (and GStreamer for bad files).

#include "media/CaptureNames.h"
#include "media/ClipMarks.h"
#include "media/GstMediaPlayer.h"
#include "media/PlaybackController.h"
#include "tests/common/FakeMediaPlayer.h"
#include "tests/media/MediaFixtures.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using Origin = PlaybackController::Origin;
using State = PlaybackController::State;
using Failure = PlaybackController::Failure;
using Refusal = PlaybackController::Refusal;
using Cause = FakeMediaPlayer::Cause;

namespace {

// Upper bound on how long GStreamer may take to report a bad local file in badMediaFailsOnce.
const int PlayMs = 10000;
// Upper bound on how long ExportSaved may take after a clip export has started.
const int ExportMs = 60000;
// The location used for every local play that does not need a real file. judgesHowARecordingStops
// picks it or CameraRecording by origin.
const QString LocalRecording = QStringLiteral("/videos/a.mp4");
const QString CameraRecording = QStringLiteral("http://127.0.0.1:1/VIDEO/a_001.mp4_1");

// One image, built on first use and shared by every test. The tests only need the player to have
// shown some picture, so its contents are never looked at.
const QImage& Picture()
{
    static const QImage picture(32, 24, QImage::Format_RGB32);
    return picture;
}

// The drive of the media fixtures: two recordings that follow each other.
QString DriveFile(int index)
{
    // Index 0 gives the first recording. Any other index gives the second, so only 0 and 1 are
    // meaningful.
    return MediaFixture(index == 0 ? "drive/20240506_070809_001.mp4" : "drive/20240506_070811_002.mp4");
}

// Three recordings of one drive on the camera.
QVector<DriveRecording> CameraDrive()
{
    // Each entry holds the camera location (the name inside the HTTP path, plus a suffix), the
    // bare name, and the time DrivePlaylist reads from that name. The three names differ only in
    // their time part and their running number.
    QVector<DriveRecording> card;
    for (const char* name : {"20240506_070809_001.mp4", "20240506_071009_002.mp4", "20240506_071209_003.mp4"})
        card.append({QStringLiteral("http://127.0.0.1:1/VIDEO/") + QLatin1String(name) + QStringLiteral("_1"),
                     QLatin1String(name), DrivePlaylist::TimeFromName(QLatin1String(name))});
    return card;
}

// Marks as "I FILE MS" or "O FILE MS", FILE an index in the fixtures' drive:
// each set at a picture of that time, shown in that recording.
void SetMarks(PlaybackController& controller, FakeMediaPlayer& player, const QStringList& marks)
{
    // A mark needs exactly three space-separated fields. Fewer fields would index past the list.
    for (const QString& mark : marks) {
        const QStringList parts = mark.split(QLatin1Char(' '));
        const int file = parts[1].toInt();
        // GoToFile takes a relative step, so the difference from the current index reaches the
        // absolute file. For example, at index 1 a mark on file 0 steps by -1.
        if (controller.Drive().Index() != file)
            controller.GoToFile(file - controller.Drive().Index());
        // The position is the mark's time. The length 2000 is only what the fixtures last.
        player.SetTimes(parts[2].toLongLong(), 2000);
        // Without a shown picture the controller refuses to mark (see
        // marksAndSnapshotsTakeThePictureShown), so every mark is preceded by one.
        player.ShowPicture(Picture());
        if (parts[0] == QLatin1String("I"))
            controller.MarkClipStart();
        else
            controller.MarkClipEnd();
    }
}

}  // namespace

// Each slot with a _data twin runs once per row that the twin adds. QFETCH reads the row's columns
// by name.
class TestPlaybackController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once, before any test function, so the FIFO exists for badMediaFailsOnce.
    void initTestCase();
    void opensTheSourceOfItsKind_data();
    void opensTheSourceOfItsKind();
    void judgesHowARecordingStops_data();
    void judgesHowARecordingStops();
    void badMediaFailsOnce_data();
    void badMediaFailsOnce();
    void playPauseAndStop_data();
    void playPauseAndStop();
    void playAfterAFailureOpensItAgain();
    void aDriveOfTheFolderPlaysOn();
    void theLastFileEndsTheDrive();
    void aClipBesideItsRecordingIsNoNextFile();
    void anOnlineDriveMovesToItsEnds_data();
    void anOnlineDriveMovesToItsEnds();
    void marksAndTheirOrder_data();
    void marksAndTheirOrder();
    void exportNeedsOrderedMarks_data();
    void exportNeedsOrderedMarks();
    void marksAndSnapshotsTakeThePictureShown();
    void onlinePlayKeepsNoMarks();
    void speedSteps_data();
    void speedSteps();

private:
    // Holds the FIFO for the whole run. The directory and its contents go when the test object is
    // destroyed.
    QTemporaryDir m_Scratch;
};

void TestPlaybackController::initTestCase()
{
    // Checked first, since mkfifo into a missing directory would fail with a less clear message.
    QVERIFY(m_Scratch.isValid());
    // Opening a FIFO waits until something writes to it, and nothing will.
    QCOMPARE(mkfifo(QFile::encodeName(m_Scratch.filePath(QStringLiteral("fifo.mp4"))).constData(), 0600), 0);
}

// Enums travel through the data table as int, and the test casts them back.
void TestPlaybackController::opensTheSourceOfItsKind_data()
{
    QTest::addColumn<int>("origin");
    QTest::addColumn<QString>("location");
    QTest::addColumn<int>("source");
    // A camera origin covers both an HTTP recording and an RTSP stream. The source kind is
    // expected to follow from the location's scheme.
    QTest::newRow("local file") << int(Origin::LocalFile) << LocalRecording << int(MediaPlayer::Source::LocalFile);
    QTest::newRow("camera recording") << int(Origin::Camera) << CameraRecording << int(MediaPlayer::Source::Http);
    QTest::newRow("stream") << int(Origin::Camera) << QStringLiteral("rtsp://127.0.0.1:8554/stream0")
                            << int(MediaPlayer::Source::Rtsp);
}

void TestPlaybackController::opensTheSourceOfItsKind()
{
    QFETCH(int, origin);
    QFETCH(QString, location);
    QFETCH(int, source);
    auto* player = new FakeMediaPlayer;
    PlaybackController controller(player);
    // The spy is made before Play so the one RecordingChanged that Play emits is counted.
    QSignalSpy changed(&controller, &PlaybackController::RecordingChanged);
    controller.Play(location, Origin(origin));
    QCOMPARE(player->Location(), location);
    QCOMPARE(int(player->OpenedSource()), source);
    // Online means only the camera origin, whatever the scheme.
    QCOMPARE(controller.IsOnline(), Origin(origin) == Origin::Camera);
    QCOMPARE(changed.count(), 1);
    // A single location with no drive candidates makes a drive of one.
    QCOMPARE(controller.Drive().Count(), 1);
    QCOMPARE(controller.CurrentState(), State::Playing);
}

void TestPlaybackController::judgesHowARecordingStops_data()
{
    QTest::addColumn<int>("origin");
    QTest::addColumn<bool>("pictureShown");
    QTest::addColumn<qint64>("position");
    QTest::addColumn<qint64>("length");
    // "ended", or the failure's cause: "media", "broke", "refused".
    QTest::addColumn<QString>("stop");
    QTest::addColumn<int>("failure");
    // Shorthands so that each row fits on a line.
    const int camera = int(Origin::Camera);
    const int local = int(Origin::LocalFile);
    const QString ended = QStringLiteral("ended");
    const QString media = QStringLiteral("media");
    const QString broke = QStringLiteral("broke");
    const QString refused = QStringLiteral("refused");
    const int none = int(Failure::None);
    const int bad = int(Failure::BadFile);
    const int lost = int(Failure::SourceLost);
    // 40 ms short of 2000 ms counts as the end.
    QTest::newRow("camera, ended at its end") << camera << true << qint64(1960) << qint64(2000) << ended << none;
    QTest::newRow("camera, ended 1.5 s short of a minute") << camera << true << qint64(58500) << qint64(60000)
                                                           << ended << none;
    QTest::newRow("camera, ended 3 s short of a minute") << camera << true << qint64(57000) << qint64(60000) << ended
                                                         << lost;
    QTest::newRow("camera, ended 15 % short of 2 s") << camera << true << qint64(1700) << qint64(2000) << ended
                                                     << lost;
    // With length -1 there is nothing to measure the position against, so the end is taken as
    // given.
    QTest::newRow("camera, ended, length unknown") << camera << true << qint64(500) << qint64(-1) << ended << none;
    QTest::newRow("camera, ended before any picture") << camera << false << qint64(0) << qint64(2000) << ended << bad;
    QTest::newRow("local file, ended half played") << local << true << qint64(30000) << qint64(60000) << ended
                                                   << none;
    QTest::newRow("local file, ended before any picture") << local << false << qint64(0) << qint64(-1) << ended
                                                          << bad;
    QTest::newRow("camera, failed after pictures") << camera << true << qint64(1000) << qint64(60000) << media
                                                   << lost;
    QTest::newRow("camera, failed before any picture") << camera << false << qint64(1000) << qint64(60000) << media
                                                       << bad;
    // A media error, unlike a broken source, counts as a bad file even after pictures and near the
    // end.
    QTest::newRow("camera, media failed at its end") << camera << true << qint64(59500) << qint64(60000) << media
                                                     << bad;
    // The HTTP source resumes a broken body a few times before it gives up.
    QTest::newRow("camera, source broke at its end") << camera << true << qint64(59500) << qint64(60000) << broke
                                                     << lost;
    QTest::newRow("camera, stalled") << camera << true << qint64(30000) << qint64(60000) << broke << lost;
    // Only the camera origin has its own refusal failure. The same refusal on a local file gives
    // BadFile in the last row.
    QTest::newRow("camera, refused") << camera << false << qint64(0) << qint64(-1) << refused
                                     << int(Failure::SourceRefused);
    QTest::newRow("local file, failed after pictures") << local << true << qint64(1000) << qint64(60000) << media
                                                       << bad;
    QTest::newRow("local file, source broke") << local << true << qint64(1000) << qint64(60000) << broke << bad;
    QTest::newRow("local file, refused") << local << false << qint64(0) << qint64(-1) << refused << bad;
}

// One row per way a recording can stop. The first failure is checked, then a second failure of the
// same media, then a replay that fails afresh.
void TestPlaybackController::judgesHowARecordingStops()
{
    QFETCH(int, origin);
    QFETCH(bool, pictureShown);
    QFETCH(qint64, position);
    QFETCH(qint64, length);
    QFETCH(QString, stop);
    QFETCH(int, failure);
    auto* player = new FakeMediaPlayer;
    PlaybackController controller(player);
    QSignalSpy finished(&controller, &PlaybackController::Finished);
    QSignalSpy failed(&controller, &PlaybackController::Failed);
    const QString location = Origin(origin) == Origin::Camera ? CameraRecording : LocalRecording;
    controller.Play(location, Origin(origin));
    // The picture comes before the times so the controller sees that playback had started when it
    // judges the stop.
    if (pictureShown)
        player->ShowPicture(Picture());
    player->SetTimes(position, length);
    // "ended" never uses the cause. "media" and any other word fall through to Cause::Media.
    const Cause cause = stop == QLatin1String("broke")     ? Cause::SourceBroke
                        : stop == QLatin1String("refused") ? Cause::SourceRefused
                                                           : Cause::Media;
    if (stop == QLatin1String("ended"))
        player->Finish();
    else
        player->Fail(QStringLiteral("Could not read from resource."), cause);

    // A row with no failure is one that played to its end.
    const bool played = Failure(failure) == Failure::None;
    QCOMPARE(finished.count(), played ? 1 : 0);
    QCOMPARE(failed.count(), played ? 0 : 1);
    if (!played)
        QCOMPARE(failed.first().first().value<Failure>(), Failure(failure));
    QCOMPARE(controller.CurrentFailure(), Failure(failure));
    // Played to its end it offers Play; a failure leaves the state as it was.
    QCOMPARE(controller.CurrentState(), played ? State::Stopped : State::Playing);
    if (played)
        return;

    // A second failure of the same media is swallowed.
    player->Fail(QStringLiteral("Internal data stream error."), cause);
    QCOMPARE(failed.count(), 1);
    QCOMPARE(controller.CurrentFailure(), Failure(failure));

    // Played again, the media may fail again, and is judged anew.
    controller.Play(location, Origin(origin));
    QCOMPARE(controller.CurrentFailure(), Failure::None);
    // No picture has been shown since the replay, so even a camera source that was judged lost or
    // refused before now counts as a bad file. This call leaves the cause to the fake's default.
    player->Fail(QStringLiteral("Could not read from resource."));
    QCOMPARE(failed.count(), 2);
    QCOMPARE(controller.CurrentFailure(), Failure::BadFile);
}

// Each row is a real file or special file played through the real GStreamer player, and each must
// end in exactly one BadFile.
void TestPlaybackController::badMediaFailsOnce_data()
{
    QTest::addColumn<QString>("file");
    // Plays to its end without a single picture.
    QTest::newRow("sound only") << MediaFixture("audio_only.mp4");
    QTest::newRow("not a video") << MediaFixture("not_video.mp4");
    // The path does not exist, so opening it fails at once.
    QTest::newRow("missing") << MediaFixture("no_such_file.mp4");
    // Made by initTestCase. Reading it blocks because nothing ever writes to it.
    QTest::newRow("fifo") << m_Scratch.filePath(QStringLiteral("fifo.mp4"));
    // A character device that yields zeros without end, so it never reaches an end of stream.
    QTest::newRow("device") << QStringLiteral("/dev/zero");
}

void TestPlaybackController::badMediaFailsOnce()
{
    QFETCH(QString, file);
    // The real player is used here, not the fake, because the point is how GStreamer reports these
    // files.
    PlaybackController controller(new GstMediaPlayer);
    QSignalSpy finished(&controller, &PlaybackController::Finished);
    QSignalSpy failed(&controller, &PlaybackController::Failed);
    controller.Play(file, Origin::LocalFile);

    // The first failure must come within PlayMs.
    QVERIFY(failed.wait(PlayMs));
    // Then half a second must pass with no second failure, which is what "once" means here.
    QVERIFY(!failed.wait(500));
    QCOMPARE(failed.count(), 1);
    QCOMPARE(finished.count(), 0);
    QCOMPARE(controller.CurrentFailure(), Failure::BadFile);
}

// Each row starts from a local recording that is playing at 20 s of 120 s. The row gives the
// actions in order, the controller's and the player's states at the end, and every seek the player
// received.
void TestPlaybackController::playPauseAndStop_data()
{
    // What the user does: "pause" (Pause/Continue), "stop" (Stop/Play),
    // "space" (either, as the state asks), "end" (the recording plays to
    // its end).
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("playerState");
    QTest::addColumn<QVector<qint64>>("seeks");
    const QStringList pause{QStringLiteral("pause")};
    const QStringList stop{QStringLiteral("stop")};
    const QStringList space{QStringLiteral("space")};
    const QStringList end{QStringLiteral("end")};
    const int playing = int(State::Playing);
    const int paused = int(State::Paused);
    const int stopped = int(State::Stopped);
    const int playerPlaying = int(MediaPlayer::State::Playing);
    const int playerPaused = int(MediaPlayer::State::Paused);
    // No seek at all, or a single seek to 0.
    const QVector<qint64> none;
    const QVector<qint64> toStart{0};
    QTest::newRow("pause") << pause << paused << playerPaused << none;
    QTest::newRow("continue") << pause + pause << playing << playerPlaying << none;
    // Stop does not end the player. It pauses it and seeks to the start, so the first picture
    // stays shown.
    QTest::newRow("stop shows the start, paused") << stop << stopped << playerPaused << toStart;
    QTest::newRow("stop while paused") << pause + stop << stopped << playerPaused << toStart;
    // The second stop-or-play plays from where the bar stands. Only the seek to 0 from the stop is
    // recorded, with no seek of its own.
    QTest::newRow("play after a stop goes on from the bar") << stop + stop << playing << playerPlaying << toStart;
    // While stopped, pause is ignored, so the state stays Stopped and nothing else is seeked.
    QTest::newRow("pause does nothing while stopped") << stop + pause << stopped << playerPaused << toStart;
    QTest::newRow("space pauses") << space << paused << playerPaused << none;
    QTest::newRow("space goes on") << pause + space << playing << playerPlaying << none;
    QTest::newRow("space after a stop plays") << stop + space << playing << playerPlaying << toStart;
    // The player stays Ended and nothing is seeked until the user plays again.
    QTest::newRow("the end stops") << end << stopped << int(MediaPlayer::State::Ended) << none;
    // From the end, playing needs a seek to 0 first.
    QTest::newRow("space after the end plays from the start") << end + space << playing << playerPlaying << toStart;
    QTest::newRow("play after the end plays from the start") << end + stop << playing << playerPlaying << toStart;
}

void TestPlaybackController::playPauseAndStop()
{
    QFETCH(QStringList, actions);
    QFETCH(int, state);
    QFETCH(int, playerState);
    QFETCH(QVector<qint64>, seeks);
    auto* player = new FakeMediaPlayer;
    PlaybackController controller(player);
    QSignalSpy changes(&controller, &PlaybackController::StateChanged);
    controller.Play(LocalRecording, Origin::LocalFile);
    // A shown picture at 20 s of 120 s, so the later end at 120000 counts as played through, not
    // lost.
    player->ShowPicture(Picture());
    player->SetTimes(20000, 120000);
    for (const QString& action : actions) {
        if (action == QLatin1String("pause")) {
            controller.PauseOrContinue();
        } else if (action == QLatin1String("stop")) {
            controller.StopOrPlay();
        } else if (action == QLatin1String("space")) {
            controller.TogglePause();
        } else {
            // The position is set to the length before Finish, so the stop is judged as the end.
            player->SetTimes(120000, 120000);
            player->Finish();
        }
    }
    QCOMPARE(int(controller.CurrentState()), state);
    QCOMPARE(int(player->CurrentState()), playerState);
    // Seeks lists every seek the player received, in order.
    QCOMPARE(player->Seeks(), seeks);
    // Only a failed source is opened again.
    QCOMPARE(player->Restarts(), 0);
    // Every row plays from the one open made by Play.
    QCOMPARE(player->OpenCount(), 1);
    // The last StateChanged must match the final state. With no StateChanged at all, only Playing,
    // the state after Play, is consistent.
    if (!changes.isEmpty())
        QCOMPARE(int(changes.last().first().value<State>()), state);
    else
        QCOMPARE(State(state), State::Playing);
}

// A camera recording in the middle of a three-file drive, lost at 30 s of 60 s.
void TestPlaybackController::playAfterAFailureOpensItAgain()
{
    auto* player = new FakeMediaPlayer;
    PlaybackController controller(player);
    QSignalSpy failed(&controller, &PlaybackController::Failed);
    controller.SetDriveCandidates(CameraDrive());
    controller.Play(CameraDrive()[1].location, Origin::Camera);
    player->ShowPicture(Picture());
    player->SetTimes(30000, 60000);
    player->Fail(QStringLiteral("Could not read from resource."));
    // Failure after pictures, mid-way through, on the camera: a lost source.
    QCOMPARE(controller.CurrentFailure(), Failure::SourceLost);

    // A failure leaves the state Playing, so this first press stops.
    controller.StopOrPlay();
    QCOMPARE(controller.CurrentState(), State::Stopped);
    // Cleared here, so the check below shows that the reopen offers the next file again itself.
    player->SetNext(QString());
    // Now stopped, so the press plays, and a failed source is reopened rather than resumed.
    controller.StopOrPlay();
    // A new pipeline, from where the failed one stood, with the drive's
    // next file offered again.
    QCOMPARE(player->Restarts(), 1);
    QCOMPARE(player->Seeks(), QVector<qint64>{30000});
    QCOMPARE(player->Next(), CameraDrive()[2].location);
    QCOMPARE(controller.CurrentState(), State::Playing);
    QCOMPARE(controller.CurrentFailure(), Failure::None);

    // Judged anew: no picture has come from the new pipeline.
    player->Fail(QStringLiteral("Could not read from resource."));
    // The second failure is reported even though it is the same recording, because the replay
    // reset the judgement.
    QCOMPARE(failed.count(), 2);
    QCOMPARE(failed.last().first().value<Failure>(), Failure::BadFile);
}

// Two fixture recordings whose names make them one drive. The controller finds the second and
// offers it to the player as the next file.
void TestPlaybackController::aDriveOfTheFolderPlaysOn()
{
    const QString first = DriveFile(0);
    const QString second = DriveFile(1);
    auto* player = new FakeMediaPlayer;
    PlaybackController controller(player);
    QSignalSpy changed(&controller, &PlaybackController::RecordingChanged);
    controller.Play(first, Origin::LocalFile);
    QCOMPARE(player->Next(), second);
    // The first recording of the drive has no previous neighbour, only a next one.
    QVERIFY(!controller.HasNeighbour(-1) && controller.HasNeighbour(1));
    QCOMPARE(controller.Drive().Current().name, QStringLiteral("20240506_070809_001.mp4"));

    // The end of the first: the second took over in the same player.
    player->GoOnToNext();
    // No second open: the hand-over happens inside the player.
    QCOMPARE(player->OpenCount(), 1);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(controller.Drive().Current().name, QStringLiteral("20240506_070811_002.mp4"));
    // The third came after a pause: another drive.
    QCOMPARE(player->Next(), QString());
    // At the second recording the neighbours swap: there is a previous one and no next.
    QVERIFY(controller.HasNeighbour(-1) && !controller.HasNeighbour(1));

    // A relative step back, which opens the first recording anew and offers the second as next
    // again.
    controller.GoToFile(-1);
    QCOMPARE(player->OpenCount(), 2);
    QCOMPARE(player->Location(), first);
    QCOMPARE(player->Next(), second);
    QCOMPARE(changed.count(), 3);
}

// The drive ends only when its last file ends. A hand-over between files emits nothing.
void TestPlaybackController::theLastFileEndsTheDrive()
{
    auto* player = new FakeMediaPlayer;
    PlaybackController controller(player);
    QSignalSpy finished(&controller, &PlaybackController::Finished);
    controller.Play(DriveFile(0), Origin::LocalFile);
    player->ShowPicture(Picture());
    // The hand-over is no end.
    player->GoOnToNext();
    QCOMPARE(finished.count(), 0);
    QCOMPARE(controller.CurrentState(), State::Playing);

    // At the last file a step forward goes nowhere, so nothing is reopened.
    controller.GoToFile(1);
    QCOMPARE(player->OpenCount(), 1);
    // Played to its length with a picture shown, so the end is a real end.
    player->SetTimes(2000, 2000);
    player->Finish();
    QCOMPARE(finished.count(), 1);
    QCOMPARE(controller.CurrentState(), State::Stopped);
    QCOMPARE(controller.CurrentFailure(), Failure::None);
    // The drive stays at its last file after the end.
    QCOMPARE(controller.Drive().Index(), 1);
}

void TestPlaybackController::aClipBesideItsRecordingIsNoNextFile()
{
    // A clip saved in the video folder under the name clips had before
    // they got a folder of their own: it reads like a later recording.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The recording is copied into a fresh folder so that only these two files sit side by side.
    const QString recording = folder.filePath(QStringLiteral("20240506_071809_003.mp4"));
    QVERIFY(QFile::copy(MediaFixture("sample/20240506_071809_003.mp4"), recording));
    // The same content under the name of a clip cut from it at 0.4 s.
    QVERIFY(QFile::copy(recording, folder.filePath(QStringLiteral("20240506_071809_003_00-00-00.400_clip.mp4"))));
    auto* player = new FakeMediaPlayer;
    PlaybackController controller(player);
    controller.Play(recording, Origin::LocalFile);
    // The clip is neither offered as next nor counted in the drive.
    QCOMPARE(player->Next(), QString());
    QVERIFY(!controller.HasNeighbour(1));
    QCOMPARE(controller.Drive().Count(), 1);
}

// Rows move through the three-file camera drive from an index by a relative step. A step that
// would leave the drive is ignored, not clamped: from 1 by +2 stays at 1.
void TestPlaybackController::anOnlineDriveMovesToItsEnds_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("to");
    QTest::newRow("next") << 1 << 1 << 2;
    QTest::newRow("previous") << 1 << -1 << 0;
    QTest::newRow("two on") << 0 << 2 << 2;
    QTest::newRow("past the last") << 2 << 1 << 2;
    QTest::newRow("before the first") << 0 << -1 << 0;
    // 1 + 2 = 3 is past the last index, 2, so the drive stays where it was.
    QTest::newRow("two past the last") << 1 << 2 << 1;
}

void TestPlaybackController::anOnlineDriveMovesToItsEnds()
{
    QFETCH(int, from);
    QFETCH(int, steps);
    QFETCH(int, to);
    const QVector<DriveRecording> card = CameraDrive();
    auto* player = new FakeMediaPlayer;
    PlaybackController controller(player);
    controller.SetDriveCandidates(card);
    controller.Play(card[from].location, Origin::Camera);
    // Made after Play, so only the move itself is counted.
    QSignalSpy changed(&controller, &PlaybackController::RecordingChanged);

    controller.GoToFile(steps);
    QCOMPARE(controller.Drive().Index(), to);
    QCOMPARE(player->Location(), card[to].location);
    QCOMPARE(int(player->OpenedSource()), int(MediaPlayer::Source::Http));
    // Staying put reopens nothing and announces nothing.
    QCOMPARE(player->OpenCount(), to == from ? 1 : 2);
    QCOMPARE(changed.count(), to == from ? 0 : 1);
    // The next file offered follows the drive: the entry after the current one, or none at the
    // last.
    QCOMPARE(player->Next(), to + 1 < card.size() ? card[to + 1].location : QString());
    QCOMPARE(controller.HasNeighbour(-1), to > 0);
    QCOMPARE(controller.HasNeighbour(1), to + 1 < card.size());
}

// Each row's four values are the start and end shown on the bar for the first recording, then for
// the second. -1 means no mark there. ClipMarks::ToEnd means the stretch runs on past the end of
// that recording.
void TestPlaybackController::marksAndTheirOrder_data()
{
    // The stretch the first and the second recording of the drive show.
    QTest::addColumn<QStringList>("marks");
    QTest::addColumn<QVector<qint64>>("stretches");
    const qint64 end = ClipMarks::ToEnd;
    QTest::newRow("none") << QStringList() << QVector<qint64>{-1, -1, -1, -1};
    QTest::newRow("start only") << QStringList{QStringLiteral("I 0 1500")} << QVector<qint64>{1500, -1, -1, -1};
    QTest::newRow("in one file") << QStringList{QStringLiteral("I 0 500"), QStringLiteral("O 0 1500")}
                                 << QVector<qint64>{500, 1500, -1, -1};
    // Marks are kept by kind, not by the order they were set.
    QTest::newRow("end first") << QStringList{QStringLiteral("O 0 1500"), QStringLiteral("I 0 500")}
                               << QVector<qint64>{500, 1500, -1, -1};
    // A second start mark replaces the first.
    QTest::newRow("a start set again") << QStringList{QStringLiteral("I 0 500"), QStringLiteral("O 0 1500"),
                                                      QStringLiteral("I 0 800")}
                                       << QVector<qint64>{800, 1500, -1, -1};
    // The first recording shows from 1500 to its end, and the second from its start (0) to 1000.
    QTest::newRow("across the drive") << QStringList{QStringLiteral("I 0 1500"), QStringLiteral("O 1 1000")}
                                      << QVector<qint64>{1500, end, 0, 1000};
    // Marks out of order are still shown as set. It is export that refuses them.
    QTest::newRow("end before start") << QStringList{QStringLiteral("I 0 1500"), QStringLiteral("O 0 500")}
                                      << QVector<qint64>{1500, 500, -1, -1};
    // Each recording shows only the mark set in it.
    QTest::newRow("end in the file before the start")
        << QStringList{QStringLiteral("I 1 500"), QStringLiteral("O 0 1500")} << QVector<qint64>{-1, 1500, 500, -1};
}

// Marks are set as the row asks, then each of the two recordings is shown in turn and its stretch
// read.
void TestPlaybackController::marksAndTheirOrder()
{
    QFETCH(QStringList, marks);
    QFETCH(QVector<qint64>, stretches);
    auto* player = new FakeMediaPlayer;
    PlaybackController controller(player);
    QSignalSpy shown(&controller, &PlaybackController::MarksChanged);
    controller.Play(DriveFile(0), Origin::LocalFile);
    SetMarks(controller, *player, marks);

    QVector<qint64> seen;
    for (int file = 0; file < 2; ++file) {
        // A relative step reaches the absolute file, as in SetMarks.
        if (controller.Drive().Index() != file)
            controller.GoToFile(file - controller.Drive().Index());
        seen << controller.MarksShown().first << controller.MarksShown().second;
        // What the bar was told last is what it shows.
        QCOMPARE(shown.last().at(0).toLongLong(), seen[2 * file]);
        QCOMPARE(shown.last().at(1).toLongLong(), seen[2 * file + 1]);
    }
    QCOMPARE(seen, stretches);
    // A new recording starts without marks.
    controller.Play(DriveFile(0), Origin::LocalFile);
    QCOMPARE(controller.MarksShown(), qMakePair(qint64(-1), qint64(-1)));
}

void TestPlaybackController::exportNeedsOrderedMarks_data()
{
    QTest::addColumn<QStringList>("marks");
    // -1: exported.
    QTest::addColumn<int>("refusal");
    // Where the clip starts when that is before its start mark; -1 at it.
    QTest::addColumn<qint64>("keyFrameMs");
    // Refusals are stored as int. -1 in a row means the clip is exported.
    const int noMarks = int(Refusal::NoClipMarks);
    const int endFirst = int(Refusal::ClipEndBeforeStart);
    QTest::newRow("no marks") << QStringList() << noMarks << qint64(-1);
    QTest::newRow("start only") << QStringList{QStringLiteral("I 0 1500")} << noMarks << qint64(-1);
    QTest::newRow("end only") << QStringList{QStringLiteral("O 0 1500")} << noMarks << qint64(-1);
    QTest::newRow("end before start") << QStringList{QStringLiteral("I 0 1500"), QStringLiteral("O 0 500")}
                                      << endFirst << qint64(-1);
    // An end mark on the start gives an empty clip, refused the same way as an end before the
    // start.
    QTest::newRow("end on the start") << QStringList{QStringLiteral("I 0 1000"), QStringLiteral("O 0 1000")}
                                      << endFirst << qint64(-1);
    QTest::newRow("end in the file before the start")
        << QStringList{QStringLiteral("I 1 500"), QStringLiteral("O 0 1500")} << endFirst << qint64(-1);
    // The fixtures have a key frame each second.
    QTest::newRow("from a key frame") << QStringList{QStringLiteral("I 0 1000"), QStringLiteral("O 0 1500")} << -1
                                      << qint64(-1);
    // The start mark at 1500 falls between key frames. The export starts at 1000, the key frame
    // before it, and runs into the second recording up to 1000 there.
    QTest::newRow("between key frames, across the drive")
        << QStringList{QStringLiteral("I 0 1500"), QStringLiteral("O 1 1000")} << -1 << qint64(1000);
}

// The spies are made after the marks are set, so only ExportClip's own signals are counted.
void TestPlaybackController::exportNeedsOrderedMarks()
{
    QFETCH(QStringList, marks);
    QFETCH(int, refusal);
    QFETCH(qint64, keyFrameMs);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    auto* player = new FakeMediaPlayer;
    PlaybackController controller(player);
    // Exports go to a capture folder under this temporary folder.
    controller.SetSaveFolder(folder.path());
    controller.Play(DriveFile(0), Origin::LocalFile);
    SetMarks(controller, *player, marks);
    QSignalSpy refused(&controller, &PlaybackController::Refused);
    QSignalSpy started(&controller, &PlaybackController::ExportStarted);
    QSignalSpy saved(&controller, &PlaybackController::ExportSaved);

    controller.ExportClip();
    if (refusal >= 0) {
        QCOMPARE(refused.count(), 1);
        QCOMPARE(refused.first().first().value<Refusal>(), Refusal(refusal));
        QCOMPARE(started.count(), 0);
        QVERIFY(!controller.Exporting());
        // A refusal writes nothing into the folder, not even a hidden file.
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        return;
    }
    QCOMPARE(refused.count(), 0);
    QCOMPARE(started.count(), 1);
    // ExportStarted names the capture folder that CaptureFolder derives from the save folder.
    QCOMPARE(started.first().first().toString(), QDir(CaptureFolder(folder.path())).absolutePath());
    // The export runs on after ExportClip returns, so Exporting is true until ExportSaved.
    QVERIFY(controller.Exporting());
    QVERIFY(saved.wait(ExportMs));
    QVERIFY(!controller.Exporting());
    // -1 when the clip starts at its mark, otherwise the key frame it starts from.
    QCOMPARE(controller.ExportStartBeforeMark(), keyFrameMs);
}

// Both marks and snapshots must take the time of the picture on screen, not the player's latest
// position.
void TestPlaybackController::marksAndSnapshotsTakeThePictureShown()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    auto* player = new FakeMediaPlayer;
    PlaybackController controller(player);
    controller.SetSaveFolder(folder.path());
    // The recording's name is what the snapshot's file name is built from.
    controller.Play(QStringLiteral("/videos/20240506_070809_001.mp4"), Origin::LocalFile);
    QSignalSpy refused(&controller, &PlaybackController::Refused);
    QSignalSpy saved(&controller, &PlaybackController::SnapshotSaved);
    // Without a picture there is nothing to mark or to save.
    controller.MarkClipStart();
    controller.SaveSnapshot();
    // Each action gives its own refusal, in call order.
    QCOMPARE(refused.count(), 2);
    QCOMPARE(refused.at(0).first().value<Refusal>(), Refusal::NoPictureToMark);
    QCOMPARE(refused.at(1).first().value<Refusal>(), Refusal::NoPictureToSave);
    // The refused start mark left no mark.
    QCOMPARE(controller.MarksShown(), qMakePair(qint64(-1), qint64(-1)));

    player->SetTimes(1000, 2000);
    player->ShowPicture(QImage(64, 48, QImage::Format_RGB32));
    // A step is on its way: the player tells where it goes, its picture
    // has not come yet.
    player->SetTimes(1040, 2000);
    // The mark takes 1000, the time of the picture shown, not 1040, where the player is heading.
    controller.MarkClipStart();
    QCOMPARE(controller.MarksShown().first, qint64(1000));
    controller.SaveSnapshot();
    // The snapshot is written asynchronously, so the test waits for SnapshotSaved.
    QVERIFY(saved.wait(5000));
    // The name is the recording's base name plus the picture's time. 1000 ms becomes 00-00-01.000.
    QCOMPARE(saved.first().at(0).toString(),
             QDir(CaptureFolder(folder.path())).absoluteFilePath(QStringLiteral("20240506_070809_001_00-00-01.000.png")));
    QCOMPARE(saved.first().at(1).value<SnapshotWriter::Outcome>(), SnapshotWriter::Outcome::Saved);
    // With a picture shown, neither action is refused any more.
    QCOMPARE(refused.count(), 2);
}

// On a camera recording the marks and export are ignored silently: no refusal, no bar update and
// no export, even with a picture shown.
void TestPlaybackController::onlinePlayKeepsNoMarks()
{
    auto* player = new FakeMediaPlayer;
    PlaybackController controller(player);
    controller.Play(CameraRecording, Origin::Camera);
    player->SetTimes(1000, 2000);
    player->ShowPicture(Picture());
    QSignalSpy refused(&controller, &PlaybackController::Refused);
    QSignalSpy shown(&controller, &PlaybackController::MarksChanged);
    QSignalSpy started(&controller, &PlaybackController::ExportStarted);
    controller.MarkClipStart();
    controller.MarkClipEnd();
    controller.ExportClip();
    QCOMPARE(refused.count(), 0);
    QCOMPARE(shown.count(), 0);
    QCOMPARE(started.count(), 0);
    QCOMPARE(controller.MarksShown(), qMakePair(qint64(-1), qint64(-1)));
}

// Each row gives relative steps through the fixed list of speeds, starting from 1.0, and the rate
// expected after each step.
void TestPlaybackController::speedSteps_data()
{
    QTest::addColumn<QVector<int>>("steps");
    // The rate after each step.
    QTest::addColumn<QVector<double>>("rates");
    QTest::newRow("faster, held at the top") << QVector<int>{1, 1, 1} << QVector<double>{2.0, 4.0, 4.0};
    QTest::newRow("down again, held at the bottom") << QVector<int>{1, 1, 1, -1, -1, -1, -1, -1}
                                                    << QVector<double>{2.0, 4.0, 4.0, 2.0, 1.0, 0.5, 0.25, 0.25};
    // From 1.0 (index 2), -2 reaches index 0, which is 0.25. Then +2 returns to 1.0.
    QTest::newRow("two steps at once") << QVector<int>{-2, 2} << QVector<double>{0.25, 1.0};
}

void TestPlaybackController::speedSteps()
{
    QFETCH(QVector<int>, steps);
    QFETCH(QVector<double>, rates);
    // The five speeds, in rising order. A step moves by indices in this list.
    QCOMPARE(PlaybackController::Speeds(), (QVector<double>{0.25, 0.5, 1.0, 2.0, 4.0}));
    auto* player = new FakeMediaPlayer;
    PlaybackController controller(player);
    QSignalSpy changed(&controller, &PlaybackController::RateChanged);
    // After every step the player, the controller and the last RateChanged all agree. A step held
    // at an end leaves the rate unchanged.
    for (int index = 0; index < steps.size(); ++index) {
        controller.ChangeSpeed(steps[index]);
        QCOMPARE(player->Rate(), rates[index]);
        QCOMPARE(controller.Rate(), rates[index]);
        QCOMPARE(changed.last().first().toDouble(), rates[index]);
    }
}

// Runs with a QCoreApplication and no GUI. Its event loop is what QSignalSpy::wait spins while it
// waits.
QTEST_GUILESS_MAIN(TestPlaybackController)
#include "test_playback_controller.moc"
