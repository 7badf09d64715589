// The live view's logic without a window: the poll and the camera's clock,
// the GPS and recording reports, the keys and what they send, the snapshot,
// and the stream's teardown and rebuild, against fake players and a
// recording command channel.

#include "live/LiveController.h"
#include "protocol/Protocol.h"
#include "tests/common/FakeMediaPlayer.h"
#include "tests/common/LiveTestValues.h"
#include "tests/common/RecordingCommandChannel.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

// These enums go into QTest data columns and signal arguments, which need them registered as
// metatypes.
Q_DECLARE_METATYPE(LiveControl)
Q_DECLARE_METATYPE(KeyMode)

namespace {

using Gps = LiveController::GpsState;
using Recording = LiveController::Recording;
using Title = LiveController::Title;

using namespace LiveTestValues;
// The order here is the order Enabled() returns, so expected lists must follow it.
const QList<LiveControl> AllControls = {LiveControl::Up,     LiveControl::Down,     LiveControl::Left,
                                        LiveControl::Right,  LiveControl::Enter,    LiveControl::Record,
                                        LiveControl::Snapshot, LiveControl::ModeChoice};

QImage Picture(Qt::GlobalColor colour)
{
    QImage picture(64, 36, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

}  // namespace

class LiveControllerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void startOpensTheStreamAndAsksForGps_data();
    void startOpensTheStreamAndAsksForGps();
    void cameraClock_data();
    void cameraClock();
    void liveElapsed_data();
    void liveElapsed();
    void gpsReports_data();
    void gpsReports();
    void recordingReports_data();
    void recordingReports();
    void recordToggle_data();
    void recordToggle();
    void keys_data();
    void keys();
    void controlsFollowModeAndSnapshot_data();
    void controlsFollowModeAndSnapshot();
    void photoNoticeNamesThePhoto_data();
    void photoNoticeNamesThePhoto();
    void snapshotWithoutNotice();
    void framesReachTheView();
    void twoFailuresOneRebuild_data();
    void twoFailuresOneRebuild();
    void noRebuildAfterStop();
    void stalledStreamIsRebuilt();
    void slowFirstPictureIsWaitedFor();
    void notAnsweringFromTheThirdFailure();
    void disconnectedLinkGetsNoCommands();
    void destructionSendsTheStopPair();

private:
    void Make(int stallMs = Never, int snapshotTimeoutMs = Never);
    void Start(int level = 1);
    void Tick() { m_Live->Tick(); }
    QList<LiveControl> Enabled() const;

    FakePlayerLog m_Players;
    RecordingCommandChannel m_Link;
    qint64 m_NowMs = 0;
    std::unique_ptr<LiveController> m_Live;
};

void LiveControllerTest::init()
{
    m_Link.SetConnected(true);
    m_Link.Clear();
    // Each test starts its fake clock from the same value, so its offsets give the same readings.
    m_NowMs = 1000000;
}

void LiveControllerTest::cleanup()
{
    m_Live.reset();
}

void LiveControllerTest::Make(int stallMs, int snapshotTimeoutMs)
{
    LiveTiming timing;
    // With the tick off, time moves only when a test adds to m_NowMs and calls Tick.
    timing.tickMs = Never; // the test ticks by hand
    timing.rebuildDelayMs = RebuildMs;
    timing.stallMs = stallMs;
    timing.firstPictureMs = Never;
    timing.snapshotTimeoutMs = snapshotTimeoutMs;
    timing.now = [this] { return m_NowMs; };
    // Every player the controller builds, at first or on a rebuild, is a fake that reports into
    // m_Players, so builds and deaths can be counted.
    m_Live = std::make_unique<LiveController>([this] { return std::make_unique<FakeMediaPlayer>(&m_Players); },
                                              timing);
}

void LiveControllerTest::Start(int level)
{
    Make();
    m_Live->Start(&m_Link, StreamUrl, level);
    // Clearing drops the commands of the start itself, so a test compares only what its own steps
    // send.
    m_Link.Clear();
}

QList<LiveControl> LiveControllerTest::Enabled() const
{
    QList<LiveControl> enabled;
    for (LiveControl control : AllControls) {
        if (m_Live->IsEnabled(control))
            enabled << control;
    }
    return enabled;
}

void LiveControllerTest::startOpensTheStreamAndAsksForGps_data()
{
    QTest::addColumn<int>("level");
    QTest::newRow("control level 1") << 1;
    QTest::newRow("control level 0") << 0;
}

void LiveControllerTest::startOpensTheStreamAndAsksForGps()
{
    QFETCH(int, level);
    Make();
    // Make alone already leaves a player in the log, yet nothing may be opened before Start.
    QCOMPARE(m_Players.Newest()->OpenCount(), 0);
    QVERIFY(Enabled().isEmpty());
    QCOMPARE(m_Live->Clock(), CameraClock::NoReading());
    QSignalSpy controls(m_Live.get(), &LiveController::ControlsChanged);

    m_Live->Start(&m_Link, StreamUrl, level);
    // Start asks once for the GPS state and nothing else.
    QCOMPARE(m_Link.Sent(), Commands({Protocol::GetGpsStatus}));
    const FakeMediaPlayer* player = m_Players.Newest();
    QCOMPARE(player->OpenCount(), 1);
    QCOMPARE(player->Location(), StreamUrl);
    QVERIFY(player->OpenedSource() == MediaPlayer::Source::Rtsp);
    QVERIFY(player->Live().overTcp);
    QCOMPARE(player->Live().latencyMs, 180);
    // Start announces the controls once, enabled for any level but 0 and all disabled at level 0.
    QCOMPARE(controls.count(), 1);
    QCOMPARE(Enabled(), level != 0 ? AllControls : QList<LiveControl>());
}

void LiveControllerTest::cameraClock_data()
{
    QTest::addColumn<qint64>("ageMs");
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("time");
    // The reading is 23:59:58 on the last day of a year; after 1.2 s it is shown unchanged.
    QTest::newRow("fresh reading stays") << qint64(1200) << QStringLiteral("2024/12/31") << QStringLiteral("23:59:58");
    // After 5 s it is shown 5 s later, which carries over midnight into the next day, month and
    // year.
    QTest::newRow("older reading advances") << qint64(5000) << QStringLiteral("2025/01/01")
                                            << QStringLiteral("00:00:03");
    // After 11 s the reading is no longer shown at all.
    QTest::newRow("stale reading is dropped") << qint64(11000) << QStringLiteral("----/--/--")
                                              << QStringLiteral("--:--:--");
}

void LiveControllerTest::cameraClock()
{
    QFETCH(qint64, ageMs);
    QFETCH(QString, day);
    QFETCH(QString, time);
    Start();
    QSignalSpy changed(m_Live.get(), &LiveController::ClockChanged);
    m_Live->OnCameraClock(2024, 12, 31, 23, 59, 58);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(m_Live->Clock().day, QStringLiteral("2024/12/31"));
    QCOMPARE(m_Live->Clock().time, QStringLiteral("23:59:58"));
    // 30 February fails the check, so neither the shown clock nor the ClockChanged count moves.
    m_Live->OnCameraClock(2024, 2, 30, 12, 0, 0); // no such day: ignored
    QCOMPARE(changed.count(), 1);

    m_NowMs += ageMs;
    Tick();
    QCOMPARE(m_Live->Clock().day, day);
    QCOMPARE(m_Live->Clock().time, time);
    // Each tick asks for the date and time first, then for the GPS state.
    QCOMPARE(m_Link.Sent(), Commands({Protocol::GetCurrentDateTime, Protocol::GetGpsStatus}));
}

void LiveControllerTest::liveElapsed_data()
{
    QTest::addColumn<qint64>("elapsedMs");
    QTest::addColumn<QString>("shown");
    QTest::newRow("start") << qint64(0) << QStringLiteral("00:00");
    // 3 599 000 ms is 59 min 59 s, shown as minutes and seconds only.
    QTest::newRow("last minute of the first hour") << qint64(3599000) << QStringLiteral("59:59");
    // At a full hour an hour field is added in front.
    QTest::newRow("one hour") << qint64(3600000) << QStringLiteral("01:00:00");
    // 86 401 000 ms is one day and one second: the shown time counts within a day, so it reads one
    // second.
    QTest::newRow("a day wraps") << qint64(86401000) << QStringLiteral("00:01");
}

void LiveControllerTest::liveElapsed()
{
    QFETCH(qint64, elapsedMs);
    QFETCH(QString, shown);
    Make();
    QSignalSpy elapsed(m_Live.get(), &LiveController::ElapsedChanged);
    m_Live->Start(&m_Link, StreamUrl, 1);
    QCOMPARE(elapsed.count(), 1);
    QCOMPARE(elapsed.last().first().toString(), QStringLiteral("00:00"));
    m_NowMs += elapsedMs;
    Tick();
    QCOMPARE(elapsed.last().first().toString(), shown);
}

void LiveControllerTest::gpsReports_data()
{
    QTest::addColumn<bool>("shownBefore");
    QTest::addColumn<QStringList>("reports");
    QTest::addColumn<QList<Gps>>("shown");
    QTest::newRow("on") << false << QStringList{"ON"} << QList<Gps>{Gps::On};
    QTest::newRow("off in lower case") << false << QStringList{"off"} << QList<Gps>{Gps::Off};
    // FLASH alternates the shown state, whatever the case of the report, starting with On when Off
    // was shown before.
    QTest::newRow("flash blinks") << false << QStringList{"FLASH", "FLASH", "flash"}
                                  << QList<Gps>{Gps::On, Gps::Off, Gps::On};
    // ON then FLASH gives On, then Off: a flash turns over the state last shown.
    QTest::newRow("flash after on") << false << QStringList{"ON", "FLASH"} << QList<Gps>{Gps::On, Gps::Off};
    // AssumeGpsShown(true) makes the first flash turn the view Off.
    QTest::newRow("flash goes on from an earlier view") << true << QStringList{"FLASH"} << QList<Gps>{Gps::Off};
    // An unknown word or an empty report sends no signal.
    QTest::newRow("other values change nothing") << false << QStringList{"BLINK", ""} << QList<Gps>();
}

void LiveControllerTest::gpsReports()
{
    QFETCH(bool, shownBefore);
    QFETCH(QStringList, reports);
    QFETCH(QList<Gps>, shown);
    Start();
    m_Live->AssumeGpsShown(shownBefore);
    QList<Gps> seen;
    connect(m_Live.get(), &LiveController::GpsChanged, this, [&seen](Gps state) { seen << state; });
    for (const QString& report : reports)
        m_Live->OnGpsReport(report);
    QCOMPARE(seen, shown);
}

void LiveControllerTest::recordingReports_data()
{
    QTest::addColumn<bool>("isRecording");
    QTest::addColumn<int>("type");
    QTest::addColumn<QList<Recording>>("shown");
    QTest::newRow("manual") << true << 0 << QList<Recording>{Recording::Manual};
    QTest::newRow("continuous") << true << 1 << QList<Recording>{Recording::Continuous};
    QTest::newRow("motion") << true << 2 << QList<Recording>{Recording::Motion};
    QTest::newRow("busy") << true << 3 << QList<Recording>{Recording::Busy};
    // Type numbers 0 to 3 map to the four looks above; 7 matches none and sends nothing.
    QTest::newRow("unknown type changes nothing") << true << 7 << QList<Recording>();
    QTest::newRow("idle") << false << -1 << QList<Recording>{Recording::Idle};
}

void LiveControllerTest::recordingReports()
{
    QFETCH(bool, isRecording);
    QFETCH(int, type);
    QFETCH(QList<Recording>, shown);
    Start();
    QList<Recording> seen;
    connect(m_Live.get(), &LiveController::RecordingChanged, this, [&seen](Recording look) { seen << look; });
    m_Live->OnRecordingStatus(isRecording, type);
    QCOMPARE(seen, shown);
}

void LiveControllerTest::recordToggle_data()
{
    QTest::addColumn<bool>("isRecording");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("first");
    const QString on = QLatin1String(Protocol::ControlRecordingOn);
    const QString off = QLatin1String(Protocol::ControlRecordingOff);
    QTest::newRow("idle") << false << -1 << on;
    QTest::newRow("manual") << true << 0 << off;
    // Only manual recording is stopped by the button; every other running type, and an unknown
    // one, is answered with a request to record.
    QTest::newRow("continuous") << true << 1 << on;
    QTest::newRow("motion") << true << 2 << on;
    QTest::newRow("busy") << true << 3 << on;
    QTest::newRow("unknown type") << true << 7 << on;
}

void LiveControllerTest::recordToggle()
{
    QFETCH(bool, isRecording);
    QFETCH(int, type);
    QFETCH(QString, first);
    Start();
    // The spy is made after this, so the shown state set here is not counted.
    m_Live->ShowRecording(isRecording, type);
    QSignalSpy shown(m_Live.get(), &LiveController::RecordingChanged);

    // The controller's own idea of the state moves with the click, so a
    // second click asks for the opposite; what is shown waits for the camera.
    m_Live->ToggleRecording();
    m_Live->ToggleRecording();
    const QString on = QLatin1String(Protocol::ControlRecordingOn);
    const QString second = first == on ? QLatin1String(Protocol::ControlRecordingOff) : on;
    const QString query = QLatin1String(Protocol::GetControlRecording);
    // Each toggle sends its command followed by a query for the recording state.
    QCOMPARE(m_Link.Sent(), (QStringList{first, query, second, query}));
    QCOMPARE(shown.count(), 0);
}

void LiveControllerTest::keys_data()
{
    QTest::addColumn<KeyMode>("mode");
    QTest::addColumn<LiveControl>("key");
    QTest::addColumn<QStringList>("afterPress");
    QTest::addColumn<QStringList>("afterClick");
    const struct {
        const char* name;
        LiveControl key;
        const char* menu;
        const char* ptz;
    } keys[] = {{"Up", LiveControl::Up, Protocol::MenuUp, Protocol::PtzNear},
                {"Down", LiveControl::Down, Protocol::MenuDown, Protocol::PtzFar},
                {"Left", LiveControl::Left, Protocol::MenuLeft, Protocol::PtzWide},
                {"Right", LiveControl::Right, Protocol::MenuRight, Protocol::PtzTele},
                {"Enter", LiveControl::Enter, Protocol::MenuEnter, nullptr}};
    for (const auto& key : keys) {
        // In menu mode a press sends nothing; the click sends the menu step.
        QTest::addRow("menu %s", key.name) << KeyMode::Menu << key.key << QStringList() << Commands({key.menu});
        const QStringList ptz = key.ptz ? Commands({key.ptz}) : QStringList();
        // In PTZ mode the press starts the move and the click ends it with a reset; Enter has no
        // PTZ command and sends nothing at all.
        QTest::addRow("ptz %s", key.name) << KeyMode::Ptz << key.key << ptz
                                          << (key.ptz ? ptz + Commands({Protocol::PtzReset}) : QStringList());
    }
}

void LiveControllerTest::keys()
{
    QFETCH(KeyMode, mode);
    QFETCH(LiveControl, key);
    QFETCH(QStringList, afterPress);
    QFETCH(QStringList, afterClick);
    Start();
    m_Live->SetMode(mode);
    // A button reports press, release and click, in this order.
    m_Live->PressKey(key);
    QCOMPARE(m_Link.Sent(), afterPress);
    m_Live->ReleaseKey(key);
    m_Live->ClickKey(key);
    // Sent() keeps everything since Start's clear, so afterClick includes what the press sent.
    QCOMPARE(m_Link.Sent(), afterClick);
}

void LiveControllerTest::controlsFollowModeAndSnapshot_data()
{
    QTest::addColumn<KeyMode>("mode");
    QTest::addColumn<bool>("snapshotAnswered");
    QTest::addColumn<QList<LiveControl>>("enabled");
    QTest::addColumn<QList<LiveControl>>("duringSnapshot");
    const QList<LiveControl> noEnter = {LiveControl::Up,     LiveControl::Down,     LiveControl::Left,
                                        LiveControl::Right,  LiveControl::Record,   LiveControl::Snapshot,
                                        LiveControl::ModeChoice};
    const QList<LiveControl> modeOnly = {LiveControl::ModeChoice};
    // In menu mode all controls are on; while a snapshot is out only the mode choice stays on.
    QTest::newRow("menu, notice") << KeyMode::Menu << true << AllControls << modeOnly;
    QTest::newRow("menu, time-out") << KeyMode::Menu << false << AllControls << modeOnly;
    // PTZ mode leaves Enter off, since it has no PTZ command.
    QTest::newRow("ptz, notice") << KeyMode::Ptz << true << noEnter << modeOnly;
    QTest::newRow("ptz, time-out") << KeyMode::Ptz << false << noEnter << modeOnly;
}

void LiveControllerTest::controlsFollowModeAndSnapshot()
{
    QFETCH(KeyMode, mode);
    QFETCH(bool, snapshotAnswered);
    QFETCH(QList<LiveControl>, enabled);
    QFETCH(QList<LiveControl>, duringSnapshot);
    // The snapshot time-out is RebuildMs here, short enough for the time-out rows to end within
    // Generous.
    Make(Never, RebuildMs);
    m_Live->Start(&m_Link, StreamUrl, 1);
    QSignalSpy controls(m_Live.get(), &LiveController::ControlsChanged);
    m_Live->SetMode(mode);
    QCOMPARE(Enabled(), enabled);
    QCOMPARE(m_Live->Mode(), mode);

    m_Live->TakeSnapshot();
    QCOMPARE(Enabled(), duringSnapshot);
    if (snapshotAnswered)
        m_Live->OnPhotoNotice(QStringLiteral("CMD_CB_GETCAMFILENAME:a.jpgTYPE:picture"));
    else
        QVERIFY(QSignalSpy(m_Live.get(), &LiveController::TitleChanged).wait(Generous));
    QCOMPARE(Enabled(), enabled);
    // At least the mode change and the snapshot's start change the controls; whether setting the
    // same mode emits is left open.
    QVERIFY(controls.count() >= 2);
}

void LiveControllerTest::photoNoticeNamesThePhoto_data()
{
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QString>("name");
    QTest::newRow("camera notice") << QStringLiteral(
        "CMD_CB_GETCAMFILENAME:20240506_071100_003.jpgTYPE:picture:FORM:0:42")
                                   << QStringLiteral("20240506_071100_003.jpg");
    // Without "TYPE:" the whole rest of the notice is the name.
    QTest::newRow("no type key") << QStringLiteral("CMD_CB_GETCAMFILENAME:odd notice") << QStringLiteral("odd notice");
    // A 300-character name is cut down to its first 128 characters.
    QTest::newRow("long name is cut") << QStringLiteral("CMD_CB_GETCAMFILENAME:") + QString(300, QLatin1Char('x'))
                                      << QString(128, QLatin1Char('x'));
}

void LiveControllerTest::photoNoticeNamesThePhoto()
{
    QFETCH(QString, notice);
    QFETCH(QString, name);
    Make(Never, RebuildMs);
    m_Live->Start(&m_Link, StreamUrl, 1);
    m_Link.Clear();
    QSignalSpy titles(m_Live.get(), &LiveController::TitleChanged);

    m_Live->TakeSnapshot();
    QCOMPARE(m_Link.Sent(), Commands({Protocol::ControlPhotograph}));
    m_Live->OnPhotoNotice(notice);
    QCOMPARE(titles.count(), 1);
    QCOMPARE(titles.first().at(0).value<Title>(), Title::Photo);
    QCOMPARE(titles.first().at(1).toString(), name);
    // The notice came in time: the time-out says nothing afterwards. A
    // second snapshot's time-out is the sign that the first one's is gone.
    m_Live->TakeSnapshot();
    // Had the first time-out still run, it would fire before the second one's, and the title count
    // would reach 2 with the first time-out's title; instead the test expects the second
    // snapshot's PhotoUnconfirmed as the second title.
    QVERIFY(titles.wait(Generous));
    QCOMPARE(titles.count(), 2);
    QCOMPARE(titles.last().at(0).value<Title>(), Title::PhotoUnconfirmed);
}

void LiveControllerTest::snapshotWithoutNotice()
{
    Make(Never, RebuildMs);
    m_Live->Start(&m_Link, StreamUrl, 1);
    m_Live->TakeSnapshot();
    // The snapshot button stays off until the notice or the time-out.
    QVERIFY(!m_Live->IsEnabled(LiveControl::Snapshot));
    QSignalSpy titles(m_Live.get(), &LiveController::TitleChanged);
    QVERIFY(titles.wait(Generous));
    QCOMPARE(titles.first().at(0).value<Title>(), Title::PhotoUnconfirmed);
    // After the time-out every control is back on.
    QCOMPARE(Enabled(), AllControls);
}

void LiveControllerTest::framesReachTheView()
{
    Start();
    QSignalSpy frames(m_Live.get(), &LiveController::FrameReady);
    const QImage picture = Picture(Qt::green);
    m_Players.Newest()->ShowPicture(picture);
    QCOMPARE(frames.count(), 1);
    // The same pixels, not a copy of them.
    QCOMPARE(frames.first().first().value<QImage>().constBits(), picture.constBits());
}

void LiveControllerTest::twoFailuresOneRebuild_data()
{
    QTest::addColumn<bool>("ended");
    QTest::newRow("error") << false;
    QTest::newRow("end of stream") << true;
}

void LiveControllerTest::twoFailuresOneRebuild()
{
    QFETCH(bool, ended);
    Start();
    QPointer<FakeMediaPlayer> first = m_Players.Newest();
    const int builtBefore = m_Players.BuiltCount();
    QSignalSpy built(&m_Players, &FakePlayerLog::Built);

    // A clean end of stream is handled the same as an error.
    if (ended)
        first->Finish();
    else
        first->Fail(QStringLiteral("broken"));
    // The failed player is stopped at once, and the stop pair is sent once.
    QVERIFY(first->IsStopped());
    QCOMPARE(m_Link.Sent(), StopPair);
    first->Fail(QStringLiteral("broken again")); // a late report of the same failure
    // Neither a late report from the stopped player nor an asked-for restart while a rebuild is
    // pending adds a second stop pair.
    m_Live->RestartStream();                     // and a second failure before the rebuild
    QCOMPARE(m_Link.Sent(), StopPair);
    // The failed player goes away later, not within the failure's own call, so the test waits for
    // it.
    QTRY_VERIFY(first.isNull());

    // The rebuild comes after a delay, as a signal from the log rather than within the failure.
    QVERIFY(built.wait(Generous));
    QCOMPARE(m_Players.BuiltCount(), builtBefore + 1);
    QCOMPARE(m_Players.AliveCount(), 1);
    QCOMPARE(m_Players.Newest()->Location(), StreamUrl);
    // The new player opens the same URL, and the camera is asked to start the transfer again.
    QCOMPARE(m_Link.Sent(), StopPair + Commands({Protocol::RtspTransStart}));

    // The new player is watched like the first; that there was one rebuild
    // only shows in the count after the next.
    m_Players.Newest()->Fail(QStringLiteral("broken"));
    QVERIFY(built.wait(Generous));
    QCOMPARE(m_Players.BuiltCount(), builtBefore + 2);
}

void LiveControllerTest::noRebuildAfterStop()
{
    // Here the stall period is RebuildMs, so the watchdog would fire well within the six periods
    // waited below.
    Make(RebuildMs);
    m_Live->Start(&m_Link, StreamUrl, 1);
    m_Link.Clear();
    QSignalSpy built(&m_Players, &FakePlayerLog::Built);

    m_Live->Stop();
    QCOMPARE(m_Link.Sent(), StopPair);
    m_Players.Newest()->Fail(QStringLiteral("broken"));
    m_Players.Newest()->Finish();
    // Neither the failure nor the silence (the stall watchdog) rebuilds;
    // a restart asked for is the sign that nothing is watched any more.
    m_Live->RestartStream();
    // A full wait with no build shows the failure, the end, the restart request and the stall
    // watchdog all ignored after Stop.
    QVERIFY(!built.wait(6 * RebuildMs));
    QCOMPARE(m_Link.Sent(), StopPair);
}

void LiveControllerTest::stalledStreamIsRebuilt()
{
    const int stallMs = 100;
    Make(stallMs);
    m_Live->Start(&m_Link, StreamUrl, 1);
    m_Link.Clear();
    QSignalSpy built(&m_Players, &FakePlayerLog::Built);

    // Pictures keep coming for several stall periods: nothing happens.
    const QImage picture = Picture(Qt::green);
    QTimer pictures;
    // The player is the context, so the lambda stops with it if it goes away.
    connect(&pictures, &QTimer::timeout, m_Players.Newest(), [this, &picture] { m_Players.Newest()->ShowPicture(picture); });
    // A picture every 20 ms keeps the 100 ms stall period from ever running out.
    pictures.start(stallMs / 5);
    // 400 ms, four stall periods, pass with no rebuild and no command.
    QVERIFY(!built.wait(4 * stallMs));
    QVERIFY(m_Link.Sent().isEmpty());

    // Then they stop, with no error and no end: the stream is rebuilt.
    pictures.stop();
    QVERIFY(built.wait(Generous));
    QCOMPARE(m_Link.Sent(), StopPair + Commands({Protocol::RtspTransStart}));
    // The rebuilt player is opened once, as any new one.
    QCOMPARE(m_Players.Newest()->OpenCount(), 1);
}

void LiveControllerTest::slowFirstPictureIsWaitedFor()
{
    // The camera takes four stall periods to send its first picture.
    const int stallMs = 100;
    // Make sets firstPictureMs to Never, so before the first picture no stall period counts.
    Make(stallMs);
    m_Live->Start(&m_Link, StreamUrl, 1);
    m_Link.Clear();
    QSignalSpy built(&m_Players, &FakePlayerLog::Built);
    QSignalSpy frames(m_Live.get(), &LiveController::FrameReady);
    FakeMediaPlayer* player = m_Players.Newest();
    const QImage picture = Picture(Qt::blue);
    // The first picture comes 400 ms after start, four times the stall period.
    QTimer::singleShot(4 * stallMs, player, [player, &picture] { player->ShowPicture(picture); });

    QVERIFY(frames.wait(Generous));
    QCOMPARE(built.count(), 0);
    QCOMPARE(player->OpenCount(), 1);
    QVERIFY(m_Link.Sent().isEmpty());

    // From the first picture on, the stall watchdog keeps time.
    QVERIFY(built.wait(Generous));
    QCOMPARE(m_Link.Sent(), StopPair + Commands({Protocol::RtspTransStart}));
}

void LiveControllerTest::notAnsweringFromTheThirdFailure()
{
    Start();
    QSignalSpy built(&m_Players, &FakePlayerLog::Built);
    QSignalSpy notAnswering(m_Live.get(), &LiveController::StreamNotAnsweringChanged);
    // The first two failures are rebuilt without marking the stream as not answering.
    for (int failure = 1; failure <= 2; ++failure) {
        m_Players.Newest()->Fail(QStringLiteral("refused"));
        QVERIFY(built.wait(Generous));
        QCOMPARE(notAnswering.count(), 0);
    }
    // The third failure, here an end of stream, marks it as not answering.
    m_Players.Newest()->Finish();
    QCOMPARE(notAnswering.count(), 1);
    QCOMPARE(notAnswering.last().first().toBool(), true);
    // It goes on trying.
    QVERIFY(built.wait(Generous));
    // The marking does not stop the rebuilds: a new player is built and opened.
    QCOMPARE(m_Players.Newest()->OpenCount(), 1);

    // The first picture clears the mark with a second signal.
    m_Players.Newest()->ShowPicture(Picture(Qt::green));
    QCOMPARE(notAnswering.count(), 2);
    QCOMPARE(notAnswering.last().first().toBool(), false);
}

void LiveControllerTest::disconnectedLinkGetsNoCommands()
{
    // The link is down before Make, so the controller never has a connected link.
    m_Link.SetConnected(false);
    Make();
    m_Live->Start(&m_Link, StreamUrl, 1);
    QSignalSpy built(&m_Players, &FakePlayerLog::Built);
    Tick();
    m_Live->TakeSnapshot();
    m_Live->ToggleRecording();
    m_Live->ClickKey(LiveControl::Up);
    m_Players.Newest()->Fail(QStringLiteral("broken"));
    // The stream is rebuilt even though no command can go out.
    QVERIFY(built.wait(Generous));
    QCOMPARE(m_Players.Newest()->OpenCount(), 1);
    m_Live->Stop();
    m_Live.reset();
    // Not even Stop or the destruction sends the stop pair over a disconnected link.
    QVERIFY(m_Link.Sent().isEmpty());
}

void LiveControllerTest::destructionSendsTheStopPair()
{
    Start();
    m_Live.reset();
    QCOMPARE(m_Link.Sent(), StopPair);
    // Destruction sends the stop pair itself and leaves no player alive.
    QCOMPARE(m_Players.AliveCount(), 0);

    // A normal close: once from the stop, once from the deletion.
    m_Link.Clear();
    Start();
    m_Live->Stop();
    m_Live.reset();
    // Stop followed by destruction sends the pair twice; the destructor does not skip it after a
    // stop.
    QCOMPARE(m_Link.Sent(), StopPair + StopPair);
}

QTEST_GUILESS_MAIN(LiveControllerTest)
#include "test_live_controller.moc"
