// The live window's wiring: its form, what it shows of its controller's
// reports, the buttons that reach the controller, and the picture; what the
// controller decides is tested without a window (tests/live).

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QCoreApplication>
#include <QIcon>
#include <QLabel>
#include <QRadioButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

#include <memory>

#include "app/LiveWindow.h"
#include "media/GstMediaPlayer.h"
#include "media/widgets/VideoView.h"
#include "protocol/CameraUrls.h"
#include "protocol/Protocol.h"
#include "tests/common/CamsimProcess.h"
#include "tests/common/FakeMediaPlayer.h"
#include "tests/common/LiveTestValues.h"
#include "tests/common/MarkingTranslator.h"
#include "tests/common/RecordingCommandChannel.h"

namespace {

using namespace LiveTestValues;
// The five key names, in the order Controls() and the PTZ name list use. Each name is also the
// suffix of the button's object name ("toolButton_" + name) and the tooltip and accessible name
// the key carries in OSD mode.
const QStringList KeyNames{QStringLiteral("Up"), QStringLiteral("Down"), QStringLiteral("Left"),
                           QStringLiteral("Right"), QStringLiteral("Enter")};

// Renders the resource icon at 32x32 and converts it to ARGB32. LabelImage does the same, so
// QCOMPARE sees one pixel format on both sides and compares the pixels.
QImage IconImage(const QString& path)
{
    return QIcon(path).pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Takes a copy of the label's pixmap and converts it to the same format as IconImage. A label with
// no pixmap gives a null image, which matches no icon.
QImage LabelImage(const QLabel* label)
{
    return label->pixmap(Qt::ReturnByValue).toImage().convertToFormat(QImage::Format_ARGB32);
}

// What a screen reader does to a radio button: its Toggle action, which
// checks the button without clicking it.
void ToggleAccessibly(QWidget* widget)
{
    // The accessible interface must exist and offer the toggle action before it is invoked. A
    // failing QVERIFY returns from this helper only, not from the calling test.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(accessible != nullptr && accessible->actionInterface() != nullptr);
    QVERIFY(accessible->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
}

}  // namespace

// Drives one LiveWindow per test with a fake player factory, a recording command link and a
// hand-set clock. The controller's decisions are not retested here; these tests check what reaches
// the widgets and the link.
class LiveWindowTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before every test function: it reconnects the link, forgets what it recorded and resets
    // the clock.
    void init();
    void cleanup();
    void formBeforeStart();
    void startLive_data();
    void startLive();
    void keysReachTheCamera_data();
    void keysReachTheCamera();
    void modeFollowsTheCheckedButton_data();
    void modeFollowsTheCheckedButton();
    void snapshotGivesTheKeysBack_data();
    void snapshotGivesTheKeysBack();
    void clockAndElapsedTime();
    void gpsIcon();
    void recordingIcon_data();
    void recordingIcon();
    void recordButtonAsksTheCamera();
    void pictureIsShown();
    void notAnsweringIsSaidInTheWindow();
    void slowCameraShowsItsPictureWithoutRebuild();
    void closeAndDestructionStopTheStream();
    void languageChange();

private:
    // Never as the default gives no snapshot timeout. Start() passes RebuildMs instead, so the
    // no-notice snapshot rows can time out.
    void MakeWindow(int snapshotTimeoutMs = Never);
    // Level 1 enables the controls; startLive shows that level 0 disables all nine of them.
    void Start(int level = 1);
    template <typename T>
    T* Child(const char* name) const
    {
        // Searches the window's children recursively by object name. It returns nullptr when
        // nothing matches, and most callers dereference the result directly.
        return m_Window->findChild<T*>(QLatin1String(name));
    }
    QToolButton* Key(const QString& name) const { return Child<QToolButton>(qPrintable("toolButton_" + name)); }
    // Nine controls: the five keys, Record, Snapshot and the two mode radio buttons.
    QList<QWidget*> Controls() const;

    // Logs every fake player the factory builds; Newest() is the one the window currently holds.
    FakePlayerLog m_Players;
    RecordingCommandChannel m_Link;
    // The window reads time only through timing.now, so elapsed time moves only when a test adds
    // to this value.
    qint64 m_NowMs = 0;
    std::unique_ptr<LiveWindow> m_Window;
};

void LiveWindowTest::init()
{
    // The link must report connected for the window to send anything. Clear drops commands left
    // over from an earlier test.
    m_Link.SetConnected(true);
    m_Link.Clear();
    // A fixed, nonzero base time, so the elapsed label starts from a known point in every test.
    m_NowMs = 1000000;
}

void LiveWindowTest::cleanup()
{
    // Destroys the window after each test, so players and commands from one test never reach the
    // next.
    m_Window.reset();
}

void LiveWindowTest::MakeWindow(int snapshotTimeoutMs)
{
    LiveWindowTiming timing;
    timing.tickMs = Never; // the test ticks by hand
    timing.rebuildDelayMs = RebuildMs;
    timing.stallMs = Never;
    timing.firstPictureMs = Never;
    timing.snapshotTimeoutMs = snapshotTimeoutMs;
    // The captured this keeps the clock tied to m_NowMs for the window's whole life.
    timing.now = [this] { return m_NowMs; };
    // The factory registers each new FakeMediaPlayer in m_Players. formBeforeStart finds a player
    // before StartLive, so the window builds one at construction. Every later rebuild calls the
    // factory again, which the Built signal counts.
    m_Window = std::make_unique<LiveWindow>([this] { return std::make_unique<FakeMediaPlayer>(&m_Players); }, timing);
}

void LiveWindowTest::Start(int level)
{
    // Passing RebuildMs as the snapshot timeout means a snapshot with no notice ends after the
    // same delay as a rebuild.
    MakeWindow(RebuildMs);
    m_Window->StartLive(&m_Link, StreamUrl, level);
    // startLive shows that StartLive itself sends GetGpsStatus. Clearing here leaves only what
    // each test causes.
    m_Link.Clear();
}

QList<QWidget*> LiveWindowTest::Controls() const
{
    QList<QWidget*> controls;
    for (const QString& name : KeyNames)
        controls << Key(name);
    controls << Child<QToolButton>("toolButton_Record") << Child<QToolButton>("toolButton_Snapshot")
             << Child<QRadioButton>("radioButton_OSD") << Child<QRadioButton>("radioButton_PTZ");
    return controls;
}

// Checks the form as built, before StartLive: hidden, top-level, stays on top, fixed size,
// placeholder clock texts, and no stream opened.
void LiveWindowTest::formBeforeStart()
{
    MakeWindow();
    QVERIFY(m_Window->parent() == nullptr);
    QVERIFY(m_Window->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(m_Window->size(), QSize(754, 580));
    QCOMPARE(m_Window->windowTitle(), QStringLiteral("Norva_DVR LiveWindow"));
    QVERIFY(!m_Window->isVisible());
    QVERIFY(Child<VideoView>("LiveVideo") != nullptr);
    QCOMPARE(Child<QLabel>("label_CameraDay")->text(), QStringLiteral("----/--/--"));
    QCOMPARE(Child<QLabel>("label_CameraTime")->text(), QStringLiteral("--:--:--"));
    QVERIFY(Child<QLabel>("label_CameraTime")->font().bold());
    QCOMPARE(Child<QToolButton>("toolButton_Record")->text(), QStringLiteral("MRecord"));
    QVERIFY(!Child<QToolButton>("toolButton_Record")->isEnabled());
    QVERIFY(Child<QRadioButton>("radioButton_OSD")->isChecked());
    QCOMPARE(LabelImage(Child<QLabel>("label_GpsStatus")), IconImage(QStringLiteral(":/Icon/Resource/GPS.png")));
    QCOMPARE(LabelImage(Child<QLabel>("label_CameraStatus")), IconImage(QStringLiteral(":/Icon/Resource/Record.png")));

    for (const QString& name : KeyNames) {
        const QToolButton* key = Key(name);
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
    // Record is as wide as the wider of its two texts plus 24. Switching between "MRecord" and
    // "Stop MRec" therefore never changes the button's size.
    QCOMPARE(record->minimumWidth(), qMax(metrics.horizontalAdvance(QStringLiteral("Stop MRec")),
                                          metrics.horizontalAdvance(QStringLiteral("MRecord"))) + 24);
    QCOMPARE(Child<QToolButton>("toolButton_Snapshot")->minimumWidth(),
             metrics.horizontalAdvance(QStringLiteral("Snapshot")) + 24);
    // A player exists but has not been opened, so constructing the window alone starts no stream.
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
    // Called without Start() so the GetGpsStatus that StartLive sends is still on the link.
    m_Window->StartLive(&m_Link, StreamUrl, level);

    QVERIFY(m_Window->isVisible());
    QCOMPARE(m_Link.Sent(), Commands({Protocol::GetGpsStatus}));
    QCOMPARE(m_Players.Newest()->OpenCount(), 1);
    QCOMPARE(m_Players.Newest()->Location(), StreamUrl);
    // Each control is enabled exactly when the level is nonzero. The object name is printed with a
    // failure.
    for (const QWidget* control : Controls())
        QVERIFY2(control->isEnabled() == (level != 0), qPrintable(control->objectName()));
    QVERIFY(Child<QToolButton>("toolButton_Record")->isVisible());
}

// In OSD mode a key sends its menu command only on release. In PTZ mode it sends its move on press
// and PtzReset on release, so the camera stops moving when the button is let go.
void LiveWindowTest::keysReachTheCamera_data()
{
    QTest::addColumn<bool>("ptz");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("afterPress");
    QTest::addColumn<QStringList>("afterRelease");
    QTest::newRow("OSD Up") << false << "Up" << QStringList() << Commands({Protocol::MenuUp});
    QTest::newRow("OSD Enter") << false << "Enter" << QStringList() << Commands({Protocol::MenuEnter});
    QTest::newRow("PTZ Left") << true << "Left" << Commands({Protocol::PtzWide})
                              << Commands({Protocol::PtzWide, Protocol::PtzReset});
}

void LiveWindowTest::keysReachTheCamera()
{
    QFETCH(bool, ptz);
    QFETCH(QString, key);
    QFETCH(QStringList, afterPress);
    QFETCH(QStringList, afterRelease);
    Start();
    // Leaves the window in PTZ mode before the key is pressed.
    if (ptz)
        QTest::mouseClick(Child<QRadioButton>("radioButton_PTZ"), Qt::LeftButton);
    QTest::mousePress(Key(key), Qt::LeftButton);
    QCOMPARE(m_Link.Sent(), afterPress);
    QTest::mouseRelease(Key(key), Qt::LeftButton);
    QCOMPARE(m_Link.Sent(), afterRelease);
}

void LiveWindowTest::modeFollowsTheCheckedButton_data()
{
    QTest::addColumn<bool>("accessibly");
    QTest::newRow("click") << false;
    QTest::newRow("accessibility toggle") << true;
}

// Runs once with a mouse click and once with the accessibility toggle. Both must switch the mode,
// because the window follows the checked button and not the click.
void LiveWindowTest::modeFollowsTheCheckedButton()
{
    QFETCH(bool, accessibly);
    Start();
    QRadioButton* ptz = Child<QRadioButton>("radioButton_PTZ");
    QRadioButton* osd = Child<QRadioButton>("radioButton_OSD");
    if (accessibly)
        ToggleAccessibly(ptz);
    else
        QTest::mouseClick(ptz, Qt::LeftButton);
    QVERIFY(ptz->isChecked());
    // Parallel to KeyNames: Up becomes Near, Down Far, Left Wide, Right Tele, and Enter keeps its
    // name.
    const QStringList ptzNames{QStringLiteral("Near"), QStringLiteral("Far"), QStringLiteral("Wide"),
                               QStringLiteral("Tele"), QStringLiteral("Enter")};
    for (int i = 0; i < KeyNames.size(); ++i) {
        QCOMPARE(Key(KeyNames.at(i))->toolTip(), ptzNames.at(i));
        QCOMPARE(Key(KeyNames.at(i))->accessibleName(), ptzNames.at(i));
    }
    // Enter has no PTZ meaning, so it is disabled in this mode.
    QVERIFY(!Key(QStringLiteral("Enter"))->isEnabled());
    QTest::mousePress(Key(QStringLiteral("Up")), Qt::LeftButton);
    QTest::mouseRelease(Key(QStringLiteral("Up")), Qt::LeftButton);
    // The link was not cleared after the mode switch, so this also shows that switching mode sends
    // nothing.
    QCOMPARE(m_Link.Sent(), Commands({Protocol::PtzNear, Protocol::PtzReset}));

    if (accessibly)
        ToggleAccessibly(osd);
    else
        QTest::mouseClick(osd, Qt::LeftButton);
    // Going back to OSD restores the key names and enables Enter again.
    for (const QString& key : KeyNames)
        QCOMPARE(Key(key)->toolTip(), key);
    QVERIFY(Key(QStringLiteral("Enter"))->isEnabled());
}

// Rows with a notice report the snapshot directly, and the title gains the file name in
// parentheses. Rows without one wait for the snapshot timeout that Start() set; their empty title
// is never compared.
void LiveWindowTest::snapshotGivesTheKeysBack_data()
{
    QTest::addColumn<bool>("ptz");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QString>("title");
    const QString notice = QStringLiteral("CMD_CB_GETCAMFILENAME:20240506_071100_003.jpgTYPE:picture:FORM:0:42");
    const QString named = QStringLiteral("Norva_DVR LiveWindow (20240506_071100_003.jpg)");
    QTest::newRow("OSD, notice") << false << notice << named;
    QTest::newRow("PTZ, notice") << true << notice << named;
    QTest::newRow("OSD, no notice") << false << QString() << QString();
    QTest::newRow("PTZ, no notice") << true << QString() << QString();
}

void LiveWindowTest::snapshotGivesTheKeysBack()
{
    QFETCH(bool, ptz);
    QFETCH(QString, notice);
    QFETCH(QString, title);
    Start();
    if (ptz)
        QTest::mouseClick(Child<QRadioButton>("radioButton_PTZ"), Qt::LeftButton);
    // Armed before the click, so a title change caused by the snapshot cannot be missed.
    QSignalSpy titles(m_Window.get(), &QWidget::windowTitleChanged);
    QTest::mouseClick(Child<QToolButton>("toolButton_Snapshot"), Qt::LeftButton);
    QCOMPARE(m_Link.Sent(), Commands({Protocol::ControlPhotograph}));
    // While a snapshot is pending only the two mode radio buttons stay enabled; every key, Record
    // and Snapshot are locked.
    for (QWidget* control : Controls()) {
        const bool modeChoice = qobject_cast<QRadioButton*>(control) != nullptr;
        QVERIFY2(control->isEnabled() == modeChoice, qPrintable(control->objectName()));
    }

    if (notice.isEmpty()) {
        // With no notice, the window still changes its title on its own once the snapshot timeout
        // has passed.
        QVERIFY(titles.wait(Generous));
        QVERIFY(m_Window->windowTitle().startsWith(QStringLiteral("Norva_DVR LiveWindow (")));
    } else {
        // Called directly as the report of the taken snapshot would arrive, with no camera
        // involved.
        m_Window->OnSnapshotTaken(notice);
        QCOMPARE(m_Window->windowTitle(), title);
    }
    // Enter means nothing to pan/tilt/zoom, after a snapshot as before.
    for (const QWidget* control : Controls())
        QVERIFY2(control->isEnabled() == (!ptz || control->objectName() != QLatin1String("toolButton_Enter")),
                 qPrintable(control->objectName()));
}

void LiveWindowTest::clockAndElapsedTime()
{
    Start();
    // 23:59:58 is set two seconds before midnight, so one tick five seconds later must wrap the
    // time of day.
    m_Window->SetCameraDateTime(2024, 12, 31, 23, 59, 58);
    QCOMPARE(Child<QLabel>("label_CameraDay")->text(), QStringLiteral("2024/12/31"));
    QCOMPARE(Child<QLabel>("label_CameraTime")->text(), QStringLiteral("23:59:58"));
    QCOMPARE(Child<QLabel>("label_Elapsed")->text(), QStringLiteral("00:00"));
    m_NowMs += 5000;
    // Invoked by name through the meta-object, so OneSecondInterval must stay a slot or invokable.
    // The test uses this call in place of the timer, which was set to Never.
    QVERIFY(QMetaObject::invokeMethod(m_Window.get(), "OneSecondInterval"));
    // 23:59:58 plus the 5000 ms added to the clock gives 00:00:03. The elapsed label counts the
    // same 5 s from StartLive as 00:05.
    QCOMPARE(Child<QLabel>("label_CameraTime")->text(), QStringLiteral("00:00:03"));
    QCOMPARE(Child<QLabel>("label_Elapsed")->text(), QStringLiteral("00:05"));
    // Each tick asks the camera for its clock and its GPS state, in that order.
    QCOMPARE(m_Link.Sent(), Commands({Protocol::GetCurrentDateTime, Protocol::GetGpsStatus}));
}

void LiveWindowTest::gpsIcon()
{
    Start();
    QLabel* gps = Child<QLabel>("label_GpsStatus");
    m_Window->SetGpsStatus(false);
    QCOMPARE(LabelImage(gps), IconImage(QStringLiteral(":/Icon/Resource/Blank.png")));
    const QString offTip = gps->toolTip();
    // The report goes through the controller and not the window setter, so the controller's
    // decision reaches the label.
    m_Window->Controller().OnGpsReport(QStringLiteral("FLASH"));
    QCOMPARE(LabelImage(gps), IconImage(QStringLiteral(":/Icon/Resource/GPS.png")));
    QVERIFY(gps->toolTip() != offTip);
}

// Recording types 0 to 3 pick the icon and the Record text; type 7 is not one of them. Idle uses
// -1.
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
    // Every row starts from a manual recording, the only state in which Record reads "Stop MRec".
    m_Window->SetCameraRecordingIcon(true, 0);
    const QString manualTip = Child<QLabel>("label_CameraStatus")->toolTip();
    m_Window->OnRecordingStatusChanged(isRecording, type);
    QCOMPARE(Child<QToolButton>("toolButton_Record")->text(), text);
    QCOMPARE(LabelImage(Child<QLabel>("label_CameraStatus")), IconImage(icon));
    // The tooltip stays the same exactly when the icon stays the manual one, as in the manual and
    // unknown-type rows.
    QCOMPARE(Child<QLabel>("label_CameraStatus")->toolTip() == manualTip,
             icon == QStringLiteral(":/Icon/Resource/manual_record.png"));
}

void LiveWindowTest::recordButtonAsksTheCamera()
{
    Start();
    QToolButton* record = Child<QToolButton>("toolButton_Record");
    QTest::mouseClick(record, Qt::LeftButton);
    // The click asks the camera to record and at once asks for the recording state back.
    QCOMPARE(m_Link.Sent(), Commands({Protocol::ControlRecordingOn, Protocol::GetControlRecording}));
    // The text does not change on the click; it changes only when the camera reports a manual
    // recording.
    QCOMPARE(record->text(), QStringLiteral("MRecord"));
}

void LiveWindowTest::pictureIsShown()
{
    Start();
    QImage frame(64, 36, QImage::Format_RGB32);
    frame.fill(Qt::green);
    // The picture goes through the fake player, as a real decoded frame would.
    m_Players.Newest()->ShowPicture(frame);
    QCOMPARE(Child<VideoView>("LiveVideo")->CurrentFrame(), frame);
}

void LiveWindowTest::notAnsweringIsSaidInTheWindow()
{
    Start();
    // Counts player builds from here on; each failure should lead to a rebuild after RebuildMs.
    QSignalSpy built(&m_Players, &FakePlayerLog::Built);
    const QLabel* state = Child<QLabel>("label_StreamState");
    for (int failure = 1; failure <= 2; ++failure) {
        m_Players.Newest()->Fail(QStringLiteral("refused"));
        QVERIFY(built.wait(Generous));
        // Two failures in a row still leave the state label hidden.
        QVERIFY(!state->isVisible());
    }
    // Finish, after the two failures, is what makes the window say that the camera is not
    // answering.
    m_Players.Newest()->Finish();
    QVERIFY(state->isVisible());
    QVERIFY(!state->text().isEmpty());
    // The window goes on trying, and shows nothing but itself.
    QVERIFY(built.wait(Generous));
    // No message box or other top-level window may appear; the notice stays inside the live
    // window.
    for (const QWidget* widget : QApplication::topLevelWidgets())
        QVERIFY2(widget == m_Window.get() || !widget->isVisible(), widget->metaObject()->className());

    QImage frame(64, 36, QImage::Format_RGB32);
    frame.fill(Qt::green);
    m_Players.Newest()->ShowPicture(frame);
    // A picture from the newest player hides the notice again.
    QVERIFY(!state->isVisible());
}

void LiveWindowTest::slowCameraShowsItsPictureWithoutRebuild()
{
    // A camera that takes 4.5 s to start its stream, watched by the real
    // player with the product's limits.
    const int startMs = 4500;
    // The emulator waits startMs before it starts streaming a small 320x180 picture.
    CamsimProcess camsim({QStringLiteral("--stream-size"), QStringLiteral("320x180"), QStringLiteral("--stream-delay"),
                          QString::number(startMs)});
    QVERIFY(camsim.start());
    // Counts factory calls. Only tickMs is changed from the defaults, so the real rebuild and
    // stall limits apply.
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

    const VideoView* video = Child<VideoView>("LiveVideo");
    // The timeout is scaled for the emulator, far above the 4.5 s start.
    QTRY_VERIFY_WITH_TIMEOUT(!video->CurrentFrame().isNull(), CamsimProcess::scaledTimeout(15000));
    // The first frame cannot arrive before the emulator's delay; the elapsed time is printed on
    // failure.
    QVERIFY2(clock.elapsed() >= startMs, qPrintable(QString::number(clock.elapsed())));
    // One player for the whole wait means the slow start did not trigger a rebuild.
    QCOMPARE(built, 1);
    QVERIFY(m_Link.Sent().isEmpty());
    QVERIFY(!Child<QLabel>("label_StreamState")->isVisible());
}

void LiveWindowTest::closeAndDestructionStopTheStream()
{
    Start();
    // Armed before close(), so the single WindowClose emission is counted.
    QSignalSpy closed(m_Window.get(), &LiveWindow::WindowClose);
    QVERIFY(m_Window->close());
    QCOMPARE(closed.count(), 1);
    // Closing sends the stop pair once. Destroying the window sends it again, which gives two
    // pairs in all.
    QCOMPARE(m_Link.Sent(), StopPair);
    m_Window.reset();
    QCOMPARE(m_Link.Sent(), StopPair + StopPair);
    // Every fake player the window built has been destroyed by now.
    QCOMPARE(m_Players.AliveCount(), 0);
}

void LiveWindowTest::languageChange()
{
    Start();
    // Manual recording and PTZ mode are set first, so the texts checked below are the
    // state-dependent ones: "Stop MRec" and Wide.
    m_Window->SetCameraRecordingIcon(true, 0);
    QTest::mouseClick(Child<QRadioButton>("radioButton_PTZ"), Qt::LeftButton);
    MarkingTranslator marking("LiveWindow");
    // Installing the translator leads to a language change event delivered later, which is why the
    // first check uses QTRY.
    QVERIFY(QCoreApplication::installTranslator(&marking));

    QToolButton* record = Child<QToolButton>("toolButton_Record");
    QTRY_COMPARE(record->text(), QStringLiteral("[Stop MRec]"));
    QCOMPARE(Child<QToolButton>("toolButton_Snapshot")->text(), QStringLiteral("[Snapshot]"));
    QCOMPARE(Child<QRadioButton>("radioButton_OSD")->text(), QStringLiteral("[OSD]"));
    QCOMPARE(Key(QStringLiteral("Left"))->toolTip(), QStringLiteral("[Wide]"));
    QVERIFY(Child<QLabel>("label_CameraStatus")->toolTip().startsWith(QLatin1Char('[')));
    QCOMPARE(m_Window->windowTitle(), QStringLiteral("[Norva_DVR LiveWindow]"));
    const QFontMetrics metrics = record->fontMetrics();
    // The minimum widths are computed again from the translated texts, with the same 24-pixel
    // margin.
    QCOMPARE(record->minimumWidth(), qMax(metrics.horizontalAdvance(QStringLiteral("[Stop MRec]")),
                                          metrics.horizontalAdvance(QStringLiteral("[MRecord]"))) + 24);
    QCOMPARE(Child<QToolButton>("toolButton_Snapshot")->minimumWidth(),
             metrics.horizontalAdvance(QStringLiteral("[Snapshot]")) + 24);

    QCoreApplication::removeTranslator(&marking);
    // Removing the translator brings the untranslated texts back through the same event.
    QTRY_COMPARE(record->text(), QStringLiteral("Stop MRec"));
}

QTEST_MAIN(LiveWindowTest)
#include "test_live_window.moc"
