// The live window against a fake player and a recording command channel:
// its form, the camera clock and indicators, the keys and the commands they
// send, the snapshot, and the teardown and rebuild of the player.

#include <QApplication>
#include <QCoreApplication>
#include <QIcon>
#include <QLabel>
#include <QRadioButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

#include <memory>

#include "app/FrameView.h"
#include "app/LiveWindow.h"
#include "media/GstMediaPlayer.h"
#include "protocol/CameraUrls.h"
#include "protocol/Protocol.h"
#include "tests/common/CamsimProcess.h"
#include "tests/app/FakeMediaPlayer.h"
#include "tests/common/MarkingTranslator.h"
#include "tests/common/RecordingCommandChannel.h"

namespace {

const QString StreamUrl = QStringLiteral("rtsp://127.0.0.1:8554/stream0");
// Long enough never to fire during a test that does not want it to.
constexpr int Never = 3600 * 1000;
// The short rebuild delay of these tests, and how long a test waits for a
// rebuild that must not happen.
constexpr int RebuildMs = 50;
constexpr int QuietMs = 6 * RebuildMs;

QStringList Commands(std::initializer_list<const char*> texts)
{
    QStringList list;
    for (const char* text : texts)
        list << QLatin1String(text);
    return list;
}

const QStringList StopPair = Commands({Protocol::RtspTransStop, Protocol::LiveStop});

QImage IconImage(const QString& path)
{
    return QIcon(path).pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage LabelImage(const QLabel* label)
{
    return label->pixmap(Qt::ReturnByValue).toImage().convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

class LiveWindowTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void formBeforeStart();
    void startLive_data();
    void startLive();
    void cameraClock_data();
    void cameraClock();
    void liveElapsed_data();
    void liveElapsed();
    void gpsIcon();
    void recordingIcon_data();
    void recordingIcon();
    void recordButton_data();
    void recordButton();
    void directionKeys_data();
    void directionKeys();
    void keyModeNames();
    void snapshotTitleAndControls_data();
    void snapshotTitleAndControls();
    void snapshotWithoutNotice();
    void twoFailuresOneRebuild_data();
    void twoFailuresOneRebuild();
    void noRestartAfterClose();
    void stalledStreamIsRebuilt();
    void slowFirstPictureIsWaitedFor();
    void notAnsweringIsSaidInTheWindow();
    void slowCameraShowsItsPictureWithoutRebuild();
    void disconnectedLinkGetsNoCommands();
    void destructionSendsTheStopPair();
    void languageChange();

private:
    void MakeWindow(int stallMs = Never, int snapshotTimeoutMs = Never);
    void Start(int level = 1);
    void Tick();
    template <typename T>
    T* Child(const char* name) const
    {
        return m_Window->findChild<T*>(QLatin1String(name));
    }
    QList<QToolButton*> SnapshotLockedButtons() const;

    FakePlayerLog m_Players;
    RecordingCommandChannel m_Link;
    qint64 m_NowMs = 0;
    std::unique_ptr<LiveWindow> m_Window;
};

void LiveWindowTest::init()
{
    m_Link.SetConnected(true);
    m_Link.Clear();
    m_NowMs = 1000000;
}

void LiveWindowTest::cleanup()
{
    m_Window.reset();
}

void LiveWindowTest::MakeWindow(int stallMs, int snapshotTimeoutMs)
{
    LiveWindowTiming timing;
    timing.tickMs = Never; // the test ticks by hand
    timing.rebuildDelayMs = RebuildMs;
    timing.stallMs = stallMs;
    timing.firstPictureMs = Never;
    timing.snapshotTimeoutMs = snapshotTimeoutMs;
    timing.now = [this] { return m_NowMs; };
    m_Window = std::make_unique<LiveWindow>([this] { return std::make_unique<FakeMediaPlayer>(m_Players); }, timing);
}

void LiveWindowTest::Start(int level)
{
    MakeWindow();
    m_Window->StartLive(&m_Link, StreamUrl, level);
    m_Link.Clear();
}

void LiveWindowTest::Tick()
{
    QVERIFY(QMetaObject::invokeMethod(m_Window.get(), "OneSecondInterval"));
}

QList<QToolButton*> LiveWindowTest::SnapshotLockedButtons() const
{
    QList<QToolButton*> buttons;
    for (const char* name : {"toolButton_Up", "toolButton_Down", "toolButton_Left", "toolButton_Right",
                             "toolButton_Enter", "toolButton_Record", "toolButton_Snapshot"})
        buttons << Child<QToolButton>(name);
    return buttons;
}

void LiveWindowTest::formBeforeStart()
{
    MakeWindow();
    QVERIFY(m_Window->parent() == nullptr);
    QVERIFY(m_Window->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(m_Window->size(), QSize(754, 580));
    QCOMPARE(m_Window->windowTitle(), QStringLiteral("Norva_DVR LiveWindow"));
    QVERIFY(!m_Window->isVisible());
    QVERIFY(Child<FrameView>("LiveVideo") != nullptr);
    QCOMPARE(Child<QLabel>("label_CameraDay")->text(), QStringLiteral("----/--/--"));
    QCOMPARE(Child<QLabel>("label_CameraTime")->text(), QStringLiteral("--:--:--"));
    QVERIFY(Child<QLabel>("label_CameraTime")->font().bold());
    QCOMPARE(Child<QToolButton>("toolButton_Record")->text(), QStringLiteral("MRecord"));
    QVERIFY(!Child<QToolButton>("toolButton_Record")->isEnabled());
    QVERIFY(Child<QRadioButton>("radioButton_OSD")->isChecked());
    QCOMPARE(LabelImage(Child<QLabel>("label_GpsStatus")), IconImage(QStringLiteral(":/Icon/Resource/GPS.png")));
    QCOMPARE(LabelImage(Child<QLabel>("label_CameraStatus")), IconImage(QStringLiteral(":/Icon/Resource/Record.png")));

    const QStringList names{QStringLiteral("Up"), QStringLiteral("Down"), QStringLiteral("Left"),
                            QStringLiteral("Right"), QStringLiteral("Enter")};
    for (const QString& name : names) {
        const QToolButton* key = Child<QToolButton>(qPrintable(QStringLiteral("toolButton_") + name));
        QCOMPARE(key->toolTip(), name);
        QCOMPARE(key->accessibleName(), name);
        QVERIFY(!key->icon().isNull());
        QVERIFY(key->styleSheet().startsWith(QStringLiteral("QToolButton { background-color: rgba(255, 178, 0, 100%)")));
        QVERIFY(key->styleSheet().endsWith(QStringLiteral("QToolButton:hover { border: 3px solid #148CD2; }")));
    }
    for (const char* indicator : {"label_GpsStatus", "label_CameraStatus"}) {
        QVERIFY(!Child<QLabel>(indicator)->accessibleName().isEmpty());
        QVERIFY(!Child<QLabel>(indicator)->toolTip().isEmpty());
    }
    const QToolButton* record = Child<QToolButton>("toolButton_Record");
    const QFontMetrics metrics = record->fontMetrics();
    QCOMPARE(record->minimumWidth(), qMax(metrics.horizontalAdvance(QStringLiteral("Stop MRec")),
                                          metrics.horizontalAdvance(QStringLiteral("MRecord"))) + 24);
    QCOMPARE(Child<QToolButton>("toolButton_Snapshot")->minimumWidth(),
             metrics.horizontalAdvance(QStringLiteral("Snapshot")) + 24);
    QCOMPARE(m_Players.Newest()->OpenCount(), 0);
}

void LiveWindowTest::startLive_data()
{
    QTest::addColumn<int>("level");
    QTest::newRow("control level 1") << 1;
    QTest::newRow("control level 0") << 0;
}

void LiveWindowTest::startLive()
{
    QFETCH(int, level);
    MakeWindow();
    m_Window->StartLive(&m_Link, StreamUrl, level);

    QVERIFY(m_Window->isVisible());
    QCOMPARE(m_Link.Sent(), Commands({Protocol::GetGpsStatus}));
    const FakeMediaPlayer* player = m_Players.Newest();
    QCOMPARE(player->OpenCount(), 1);
    QCOMPARE(player->Location(), StreamUrl);
    QVERIFY(player->OpenedSource() == MediaPlayer::Source::Rtsp);
    QVERIFY(player->Live().overTcp);
    QCOMPARE(player->Live().latencyMs, 180);

    QList<QWidget*> controls;
    for (QToolButton* button : SnapshotLockedButtons())
        controls << button;
    controls << Child<QRadioButton>("radioButton_OSD") << Child<QRadioButton>("radioButton_PTZ");
    for (const QWidget* control : controls)
        QCOMPARE(control->isEnabled(), level != 0);
    QVERIFY(Child<QToolButton>("toolButton_Record")->isVisible());

    // The indicators follow the camera whatever the level.
    m_Window->SetCameraDateTime(2024, 5, 6, 7, 8, 9);
    m_Window->SetGpsStatus(false);
    m_Window->OnRecordingStatusChanged(true, 1);
    QCOMPARE(Child<QLabel>("label_CameraTime")->text(), QStringLiteral("07:08:09"));
    QCOMPARE(LabelImage(Child<QLabel>("label_GpsStatus")), IconImage(QStringLiteral(":/Icon/Resource/Blank.png")));
    QCOMPARE(LabelImage(Child<QLabel>("label_CameraStatus")),
             IconImage(QStringLiteral(":/Icon/Resource/conti_record.png")));
}

void LiveWindowTest::cameraClock_data()
{
    QTest::addColumn<qint64>("ageMs");
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("time");
    QTest::newRow("fresh reading stays") << qint64(1200) << QStringLiteral("2024/12/31") << QStringLiteral("23:59:58");
    QTest::newRow("older reading advances") << qint64(5000) << QStringLiteral("2025/01/01")
                                            << QStringLiteral("00:00:03");
    QTest::newRow("stale reading is dropped") << qint64(11000) << QStringLiteral("----/--/--")
                                              << QStringLiteral("--:--:--");
}

void LiveWindowTest::cameraClock()
{
    QFETCH(qint64, ageMs);
    QFETCH(QString, day);
    QFETCH(QString, time);
    Start();
    m_Window->SetCameraDateTime(2024, 12, 31, 23, 59, 58);
    QCOMPARE(Child<QLabel>("label_CameraDay")->text(), QStringLiteral("2024/12/31"));
    QCOMPARE(Child<QLabel>("label_CameraTime")->text(), QStringLiteral("23:59:58"));
    m_Window->SetCameraDateTime(2024, 2, 30, 12, 0, 0); // no such day: ignored

    m_NowMs += ageMs;
    Tick();
    QCOMPARE(Child<QLabel>("label_CameraDay")->text(), day);
    QCOMPARE(Child<QLabel>("label_CameraTime")->text(), time);
    QCOMPARE(m_Link.Sent(), Commands({Protocol::GetCurrentDateTime, Protocol::GetGpsStatus}));
}

void LiveWindowTest::liveElapsed_data()
{
    QTest::addColumn<qint64>("elapsedMs");
    QTest::addColumn<QString>("shown");
    QTest::newRow("start") << qint64(0) << QStringLiteral("00:00");
    QTest::newRow("last minute of the first hour") << qint64(3599000) << QStringLiteral("59:59");
    QTest::newRow("one hour") << qint64(3600000) << QStringLiteral("01:00:00");
    QTest::newRow("a day wraps") << qint64(86401000) << QStringLiteral("00:01");
}

void LiveWindowTest::liveElapsed()
{
    QFETCH(qint64, elapsedMs);
    QFETCH(QString, shown);
    Start();
    m_NowMs += elapsedMs;
    Tick();
    const QList<QLabel*> seekLabels = Child<QWidget>("seek")->findChildren<QLabel*>();
    QVERIFY(!seekLabels.isEmpty());
    QCOMPARE(seekLabels.first()->text(), shown);
}

void LiveWindowTest::gpsIcon()
{
    Start();
    QLabel* gps = Child<QLabel>("label_GpsStatus");
    m_Window->SetGpsStatus(false);
    QCOMPARE(LabelImage(gps), IconImage(QStringLiteral(":/Icon/Resource/Blank.png")));
    const QString offTip = gps->toolTip();
    m_Window->SetGpsStatus(true);
    QCOMPARE(LabelImage(gps), IconImage(QStringLiteral(":/Icon/Resource/GPS.png")));
    QVERIFY(gps->toolTip() != offTip);
}

void LiveWindowTest::recordingIcon_data()
{
    QTest::addColumn<bool>("isRecording");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("icon");
    // Each row starts from a manual recording.
    const QString manual = QStringLiteral(":/Icon/Resource/manual_record.png");
    QTest::newRow("manual") << true << 0 << QStringLiteral("Stop MRec") << manual;
    QTest::newRow("continuous") << true << 1 << QStringLiteral("MRecord")
                                << QStringLiteral(":/Icon/Resource/conti_record.png");
    QTest::newRow("motion") << true << 2 << QStringLiteral("MRecord")
                            << QStringLiteral(":/Icon/Resource/motion_record.png");
    QTest::newRow("busy") << true << 3 << QStringLiteral("MRecord") << QStringLiteral(":/Icon/Resource/Record.png");
    QTest::newRow("unknown type changes nothing") << true << 7 << QStringLiteral("Stop MRec") << manual;
    QTest::newRow("idle") << false << -1 << QStringLiteral("MRecord") << QStringLiteral(":/Icon/Resource/Blank.png");
}

void LiveWindowTest::recordingIcon()
{
    QFETCH(bool, isRecording);
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(QString, icon);
    Start();
    m_Window->SetCameraRecordingIcon(true, 0);
    const QString manualTip = Child<QLabel>("label_CameraStatus")->toolTip();
    m_Window->OnRecordingStatusChanged(isRecording, type);
    QCOMPARE(Child<QToolButton>("toolButton_Record")->text(), text);
    QCOMPARE(LabelImage(Child<QLabel>("label_CameraStatus")), IconImage(icon));
    QCOMPARE(Child<QLabel>("label_CameraStatus")->toolTip() == manualTip,
             icon == QStringLiteral(":/Icon/Resource/manual_record.png"));
}

void LiveWindowTest::recordButton_data()
{
    QTest::addColumn<bool>("isRecording");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("first");
    const QString on = QLatin1String(Protocol::ControlRecordingOn);
    const QString off = QLatin1String(Protocol::ControlRecordingOff);
    QTest::newRow("idle") << false << -1 << on;
    QTest::newRow("manual") << true << 0 << off;
    QTest::newRow("continuous") << true << 1 << on;
    QTest::newRow("motion") << true << 2 << on;
    QTest::newRow("busy") << true << 3 << on;
    QTest::newRow("unknown type") << true << 7 << on;
}

void LiveWindowTest::recordButton()
{
    QFETCH(bool, isRecording);
    QFETCH(int, type);
    QFETCH(QString, first);
    Start();
    m_Window->SetCameraRecordingIcon(isRecording, type);
    QToolButton* record = Child<QToolButton>("toolButton_Record");
    const QString textBefore = record->text();

    QTest::mouseClick(record, Qt::LeftButton);
    // The window's own idea of the state moves with the click, so a second
    // click asks for the opposite.
    QTest::mouseClick(record, Qt::LeftButton);
    const QString on = QLatin1String(Protocol::ControlRecordingOn);
    const QString second = first == on ? QLatin1String(Protocol::ControlRecordingOff) : on;
    const QString query = QLatin1String(Protocol::GetControlRecording);
    QCOMPARE(m_Link.Sent(), (QStringList{first, query, second, query}));
    QCOMPARE(record->text(), textBefore);
}

void LiveWindowTest::directionKeys_data()
{
    QTest::addColumn<bool>("ptz");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("afterPress");
    QTest::addColumn<QStringList>("afterRelease");
    QTest::newRow("OSD Up") << false << "Up" << QStringList() << Commands({Protocol::MenuUp});
    QTest::newRow("OSD Down") << false << "Down" << QStringList() << Commands({Protocol::MenuDown});
    QTest::newRow("OSD Left") << false << "Left" << QStringList() << Commands({Protocol::MenuLeft});
    QTest::newRow("OSD Right") << false << "Right" << QStringList() << Commands({Protocol::MenuRight});
    QTest::newRow("OSD Enter") << false << "Enter" << QStringList() << Commands({Protocol::MenuEnter});
    QTest::newRow("PTZ Up") << true << "Up" << Commands({Protocol::PtzNear})
                            << Commands({Protocol::PtzNear, Protocol::PtzReset});
    QTest::newRow("PTZ Down") << true << "Down" << Commands({Protocol::PtzFar})
                              << Commands({Protocol::PtzFar, Protocol::PtzReset});
    QTest::newRow("PTZ Left") << true << "Left" << Commands({Protocol::PtzWide})
                              << Commands({Protocol::PtzWide, Protocol::PtzReset});
    QTest::newRow("PTZ Right") << true << "Right" << Commands({Protocol::PtzTele})
                               << Commands({Protocol::PtzTele, Protocol::PtzReset});
    QTest::newRow("PTZ Enter is off") << true << "Enter" << QStringList() << QStringList();
}

void LiveWindowTest::directionKeys()
{
    QFETCH(bool, ptz);
    QFETCH(QString, key);
    QFETCH(QStringList, afterPress);
    QFETCH(QStringList, afterRelease);
    Start();
    if (ptz)
        QTest::mouseClick(Child<QRadioButton>("radioButton_PTZ"), Qt::LeftButton);
    QToolButton* button = Child<QToolButton>(qPrintable(QStringLiteral("toolButton_") + key));
    QTest::mousePress(button, Qt::LeftButton);
    QCOMPARE(m_Link.Sent(), afterPress);
    QTest::mouseRelease(button, Qt::LeftButton);
    QCOMPARE(m_Link.Sent(), afterRelease);
}

void LiveWindowTest::keyModeNames()
{
    Start();
    QToolButton* enter = Child<QToolButton>("toolButton_Enter");
    QTest::mouseClick(Child<QRadioButton>("radioButton_PTZ"), Qt::LeftButton);
    const QStringList keys{QStringLiteral("Up"), QStringLiteral("Down"), QStringLiteral("Left"),
                           QStringLiteral("Right"), QStringLiteral("Enter")};
    const QStringList ptzNames{QStringLiteral("Near"), QStringLiteral("Far"), QStringLiteral("Wide"),
                               QStringLiteral("Tele"), QStringLiteral("Enter")};
    for (int i = 0; i < keys.size(); ++i) {
        const QToolButton* button = Child<QToolButton>(qPrintable(QStringLiteral("toolButton_") + keys.at(i)));
        QCOMPARE(button->toolTip(), ptzNames.at(i));
        QCOMPARE(button->accessibleName(), ptzNames.at(i));
    }
    QVERIFY(!enter->isEnabled());

    QTest::mouseClick(Child<QRadioButton>("radioButton_OSD"), Qt::LeftButton);
    for (const QString& key : keys)
        QCOMPARE(Child<QToolButton>(qPrintable(QStringLiteral("toolButton_") + key))->toolTip(), key);
    QVERIFY(enter->isEnabled());
    QVERIFY(m_Link.Sent().isEmpty());
}

void LiveWindowTest::snapshotTitleAndControls_data()
{
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QString>("title");
    QTest::newRow("camera notice") << QStringLiteral("CMD_CB_GETCAMFILENAME:20240506_071100_003.jpgTYPE:picture:FORM:0:42")
                                   << QStringLiteral("Norva_DVR LiveWindow (20240506_071100_003.jpg)");
    QTest::newRow("no type key") << QStringLiteral("CMD_CB_GETCAMFILENAME:odd notice")
                                 << QStringLiteral("Norva_DVR LiveWindow (odd notice)");
}

void LiveWindowTest::snapshotTitleAndControls()
{
    QFETCH(QString, notice);
    QFETCH(QString, title);
    MakeWindow(Never, RebuildMs);
    m_Window->StartLive(&m_Link, StreamUrl, 1);
    m_Link.Clear();

    QTest::mouseClick(Child<QToolButton>("toolButton_Snapshot"), Qt::LeftButton);
    QCOMPARE(m_Link.Sent(), Commands({Protocol::ControlPhotograph}));
    for (const QToolButton* button : SnapshotLockedButtons())
        QVERIFY2(!button->isEnabled(), qPrintable(button->objectName()));
    QVERIFY(Child<QRadioButton>("radioButton_PTZ")->isEnabled());

    m_Window->OnSnapshotTaken(notice);
    QCOMPARE(m_Window->windowTitle(), title);
    for (const QToolButton* button : SnapshotLockedButtons())
        QVERIFY2(button->isEnabled(), qPrintable(button->objectName()));
    // The notice came in time: the time-out says nothing afterwards.
    QSignalSpy titleChanges(m_Window.get(), &QWidget::windowTitleChanged);
    QVERIFY(!titleChanges.wait(QuietMs));
}

void LiveWindowTest::snapshotWithoutNotice()
{
    MakeWindow(Never, RebuildMs);
    m_Window->StartLive(&m_Link, StreamUrl, 1);
    QTest::mouseClick(Child<QToolButton>("toolButton_Snapshot"), Qt::LeftButton);
    QVERIFY(!Child<QToolButton>("toolButton_Snapshot")->isEnabled());

    QSignalSpy titleChanges(m_Window.get(), &QWidget::windowTitleChanged);
    QVERIFY(titleChanges.wait(5000));
    QVERIFY(m_Window->windowTitle().startsWith(QStringLiteral("Norva_DVR LiveWindow (")));
    QVERIFY(m_Window->windowTitle() != QStringLiteral("Norva_DVR LiveWindow"));
    for (const QToolButton* button : SnapshotLockedButtons())
        QVERIFY2(button->isEnabled(), qPrintable(button->objectName()));
}

void LiveWindowTest::twoFailuresOneRebuild_data()
{
    QTest::addColumn<bool>("ended");
    QTest::newRow("error") << false;
    QTest::newRow("end of stream") << true;
}

void LiveWindowTest::twoFailuresOneRebuild()
{
    QFETCH(bool, ended);
    Start();
    QPointer<FakeMediaPlayer> first = m_Players.Newest();
    const int builtBefore = m_Players.BuiltCount();
    QSignalSpy built(&m_Players, &FakePlayerLog::Built);

    if (ended)
        Q_EMIT first->Ended();
    else
        Q_EMIT first->Failed(QStringLiteral("broken"));
    QVERIFY(first->IsStopped());
    QCOMPARE(m_Link.Sent(), StopPair);
    Q_EMIT first->Failed(QStringLiteral("broken again")); // a late report of the same failure
    m_Window->RestartStream();                          // and a second failure before the rebuild
    QCOMPARE(m_Link.Sent(), StopPair);
    QTRY_VERIFY(first.isNull());

    QTRY_COMPARE_WITH_TIMEOUT(built.count(), 1, 5000);
    QCOMPARE(m_Players.BuiltCount(), builtBefore + 1);
    QCOMPARE(m_Players.AliveCount(), 1);
    QCOMPARE(m_Players.Newest()->Location(), StreamUrl);
    QCOMPARE(m_Link.Sent(), StopPair + Commands({Protocol::RtspTransStart}));
    QVERIFY(!built.wait(QuietMs));

    // The new player is watched like the first.
    Q_EMIT m_Players.Newest()->Failed(QStringLiteral("broken"));
    QTRY_COMPARE_WITH_TIMEOUT(built.count(), 2, 5000);
    QCOMPARE(m_Players.BuiltCount(), builtBefore + 2);
}

void LiveWindowTest::noRestartAfterClose()
{
    MakeWindow(RebuildMs);
    m_Window->StartLive(&m_Link, StreamUrl, 1);
    m_Link.Clear();
    QSignalSpy closed(m_Window.get(), &LiveWindow::WindowClose);
    QSignalSpy built(&m_Players, &FakePlayerLog::Built);

    QVERIFY(m_Window->close());
    QCOMPARE(closed.count(), 1);
    QCOMPARE(m_Link.Sent(), StopPair);
    Q_EMIT m_Players.Newest()->Failed(QStringLiteral("broken"));
    Q_EMIT m_Players.Newest()->Ended();
    // Neither the failure nor the silence (the stall watchdog) rebuilds.
    QVERIFY(!built.wait(QuietMs));
    QCOMPARE(m_Link.Sent(), StopPair);
}

void LiveWindowTest::stalledStreamIsRebuilt()
{
    const int stallMs = 100;
    MakeWindow(stallMs);
    m_Window->StartLive(&m_Link, StreamUrl, 1);
    m_Link.Clear();
    QSignalSpy built(&m_Players, &FakePlayerLog::Built);

    // Pictures keep coming for several stall periods: nothing happens.
    QImage frame(64, 36, QImage::Format_RGB32);
    frame.fill(Qt::green);
    QTimer pictures;
    connect(&pictures, &QTimer::timeout, m_Players.Newest(), [this, &frame] { Q_EMIT m_Players.Newest()->FrameReady(frame); });
    pictures.start(stallMs / 5);
    QVERIFY(!built.wait(4 * stallMs));
    QCOMPARE(Child<FrameView>("LiveVideo")->CurrentFrame(), frame);
    QVERIFY(m_Link.Sent().isEmpty());

    // Then they stop, with no error and no end: the stream is rebuilt.
    pictures.stop();
    QVERIFY(built.wait(5000));
    QCOMPARE(m_Link.Sent(), StopPair + Commands({Protocol::RtspTransStart}));
    QCOMPARE(m_Players.Newest()->OpenCount(), 1);
}

void LiveWindowTest::slowFirstPictureIsWaitedFor()
{
    // The camera takes four stall periods to send its first picture.
    const int stallMs = 100;
    MakeWindow(stallMs);
    m_Window->StartLive(&m_Link, StreamUrl, 1);
    m_Link.Clear();
    QSignalSpy built(&m_Players, &FakePlayerLog::Built);
    QImage frame(64, 36, QImage::Format_RGB32);
    frame.fill(Qt::blue);
    FakeMediaPlayer* player = m_Players.Newest();
    QTimer::singleShot(4 * stallMs, player, [player, &frame] { Q_EMIT player->FrameReady(frame); });

    QTRY_COMPARE_WITH_TIMEOUT(Child<FrameView>("LiveVideo")->CurrentFrame(), frame, 5000);
    QCOMPARE(built.count(), 0);
    QCOMPARE(player->OpenCount(), 1);
    QVERIFY(m_Link.Sent().isEmpty());

    // From the first picture on, the stall watchdog keeps time.
    QVERIFY(built.wait(5000));
    QCOMPARE(m_Link.Sent(), StopPair + Commands({Protocol::RtspTransStart}));
}

void LiveWindowTest::notAnsweringIsSaidInTheWindow()
{
    Start();
    QSignalSpy built(&m_Players, &FakePlayerLog::Built);
    const QLabel* state = Child<QLabel>("label_StreamState");
    for (int failure = 1; failure <= 2; ++failure) {
        Q_EMIT m_Players.Newest()->Failed(QStringLiteral("refused"));
        QVERIFY(built.wait(5000));
        QVERIFY(!state->isVisible());
    }
    Q_EMIT m_Players.Newest()->Ended();
    QVERIFY(state->isVisible());
    QVERIFY(!state->text().isEmpty());
    // The window goes on trying, and shows nothing but itself.
    QVERIFY(built.wait(5000));
    QCOMPARE(m_Players.Newest()->OpenCount(), 1);
    for (const QWidget* widget : QApplication::topLevelWidgets())
        QVERIFY2(widget == m_Window.get() || !widget->isVisible(), widget->metaObject()->className());

    QImage frame(64, 36, QImage::Format_RGB32);
    frame.fill(Qt::green);
    Q_EMIT m_Players.Newest()->FrameReady(frame);
    QVERIFY(!state->isVisible());
}

void LiveWindowTest::slowCameraShowsItsPictureWithoutRebuild()
{
    // A camera that takes 4.5 s to start its stream, watched by the real
    // player with the product's limits.
    const int startMs = 4500;
    CamsimProcess camsim({QStringLiteral("--stream-size"), QStringLiteral("320x180"), QStringLiteral("--stream-delay"),
                          QString::number(startMs)});
    QVERIFY(camsim.start());
    int built = 0;
    LiveWindowTiming timing;
    timing.tickMs = Never;
    QElapsedTimer clock;
    clock.start();
    m_Window = std::make_unique<LiveWindow>(
        [&built] {
            ++built;
            return std::make_unique<GstMediaPlayer>();
        },
        timing);
    m_Window->StartLive(&m_Link, LiveStreamUrl(camsim.endpoint()), 1);
    m_Link.Clear();

    const FrameView* video = Child<FrameView>("LiveVideo");
    QTRY_VERIFY_WITH_TIMEOUT(!video->CurrentFrame().isNull(), CamsimProcess::scaledTimeout(15000));
    QVERIFY2(clock.elapsed() >= startMs, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(built, 1);
    QVERIFY(m_Link.Sent().isEmpty());
    QVERIFY(!Child<QLabel>("label_StreamState")->isVisible());
}

void LiveWindowTest::disconnectedLinkGetsNoCommands()
{
    m_Link.SetConnected(false);
    MakeWindow();
    m_Window->StartLive(&m_Link, StreamUrl, 1);
    QSignalSpy built(&m_Players, &FakePlayerLog::Built);
    Tick();
    Q_EMIT m_Players.Newest()->Failed(QStringLiteral("broken"));
    QVERIFY(built.wait(5000));
    QCOMPARE(m_Players.Newest()->OpenCount(), 1);
    QVERIFY(m_Window->close());
    m_Window.reset();
    QVERIFY(m_Link.Sent().isEmpty());
}

void LiveWindowTest::destructionSendsTheStopPair()
{
    Start();
    m_Window.reset();
    QCOMPARE(m_Link.Sent(), StopPair);
    QCOMPARE(m_Players.AliveCount(), 0);

    // A normal close: once from the close, once from the deletion.
    m_Link.Clear();
    Start();
    QVERIFY(m_Window->close());
    m_Window.reset();
    QCOMPARE(m_Link.Sent(), StopPair + StopPair);
}

void LiveWindowTest::languageChange()
{
    Start();
    m_Window->SetCameraRecordingIcon(true, 0);
    QTest::mouseClick(Child<QRadioButton>("radioButton_PTZ"), Qt::LeftButton);
    MarkingTranslator marking("LiveWindow");
    QVERIFY(QCoreApplication::installTranslator(&marking));

    QToolButton* record = Child<QToolButton>("toolButton_Record");
    QTRY_COMPARE(record->text(), QStringLiteral("[Stop MRec]"));
    QCOMPARE(Child<QToolButton>("toolButton_Snapshot")->text(), QStringLiteral("[Snapshot]"));
    QCOMPARE(Child<QRadioButton>("radioButton_OSD")->text(), QStringLiteral("[OSD]"));
    QCOMPARE(Child<QToolButton>("toolButton_Left")->toolTip(), QStringLiteral("[Wide]"));
    QVERIFY(Child<QLabel>("label_CameraStatus")->toolTip().startsWith(QLatin1Char('[')));
    const QFontMetrics metrics = record->fontMetrics();
    QCOMPARE(record->minimumWidth(), qMax(metrics.horizontalAdvance(QStringLiteral("[Stop MRec]")),
                                          metrics.horizontalAdvance(QStringLiteral("[MRecord]"))) + 24);
    QCOMPARE(Child<QToolButton>("toolButton_Snapshot")->minimumWidth(),
             metrics.horizontalAdvance(QStringLiteral("[Snapshot]")) + 24);

    QCoreApplication::removeTranslator(&marking);
    QTRY_COMPARE(record->text(), QStringLiteral("Stop MRec"));
}

QTEST_MAIN(LiveWindowTest)
#include "test_live_window.moc"
