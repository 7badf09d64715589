// The main window against the camera emulator on loopback: start state,
// connect and disconnect, the recording poll, the device check, the login
// that guards changes to the camera and the action that follows it, the
// settings read, the keys and buttons around the setting and live windows,
// and the secrets that must never reach the trace.

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QDir>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableView>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "app/TavrixCamera.h"
#include "media/MediaPlayer.h"
#include "dialogs/CameraSettingDlg.h"
#include "dialogs/LoginDlg.h"
#include "files/CardOperations.h"
#include "link/DeviceSettings.h"
#include "protocol/Protocol.h"
#include "tests/app/WindowDriver.h"
#include "tests/common/CamsimProcess.h"
#include "tests/common/ModalAnswerer.h"
#include "tests/common/ScopedWorkDir.h"

using namespace WindowDriver;

namespace {

// Given to the emulator as its two passwords; secretsNeverReachTheTrace checks that neither
// appears in any logged message.
const char kAdminPassword[] = "Adm1n-Secret";
const char kMaintPassword[] = "M4int-Secret";

// Collects every message while CaptureTrace is installed; the test clears it before use.
QStringList g_Trace;

// Shows nothing and never fails: the live window stays open until closed.
class SilentPlayer : public MediaPlayer
{
public:
    // Open does nothing, so the live window gets no picture and no failure and stays open until it
    // is closed.
    void Open(const QString&, Source, const LiveOptions&) override {}
    void Pause() override {}
    void Resume() override {}
    void Stop() override {}
    void Restart() override {}
    qint64 Position() const override { return 0; }
    qint64 Length() const override { return 0; }
    void Seek(qint64) override {}
    void StepFrame(bool) override {}
    void SetRate(double) override {}
    double Rate() const override { return 1.0; }
    void SetNext(const QString&) override {}
};

void CaptureTrace(QtMsgType, const QMessageLogContext&, const QString& message)
{
    // Keeps only the text and drops the type and context, so the message is no longer printed
    // while the handler is installed.
    g_Trace << message;
}

}  // namespace

// Each test starts its own emulator on loopback and a fresh main window. ModalAnswerer records and
// answers the message boxes the window opens.
class MainWindowTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void startState();
    void connectPollAndUserDisconnect();
    void cameraDropsTheLink();
    void connectTimeout();
    void recordingStates_data();
    void recordingStates();
    void deviceCheck_data();
    void deviceCheck();
    void loginGuardsCameraSetup();
    void loginFailureAndCancel();
    void keysWorkAfterCameraSetup();
    void liveKeysLockLikeTheButton();
    void settingsRead_data();
    void settingsRead();
    void silentCameraEndsTheSettingsRead();
    void clockAndGpsNeverChangeTheState();
    void badInputKeepsTheLinkWorking();
    void secretsNeverReachTheTrace();
    void settingChangesAndTheirEnd_data();
    void settingChangesAndTheirEnd();
    void settingsReadBack_data();
    void settingsReadBack();
    void formatEmptiesTheFileTable();

private:
    // The emulator always gets the two known passwords; a test's own arguments are appended after
    // them.
    bool startCamera(const QStringList& args = {});
    void openWindow(const SessionTimings& timings = SessionTimings());
    // Sends a clock reply through the camera and waits until the window's
    // session has handled it, and with it everything the camera sent before.
    bool settle();
    // Sends the key with Control held, after the window has become active so its shortcuts receive
    // the key.
    void pressKeys(Qt::Key key);
    bool connectAndLogIn();
    bool connectAndSeeIdle();

    // Checked once in initTestCase; it stays in place for the whole test case.
    ScopedWorkDir m_WorkDir;
    std::unique_ptr<CamsimProcess> m_Camsim;
    std::unique_ptr<TavrixCamera> m_Window;
};

void MainWindowTest::initTestCase()
{
    QVERIFY(m_WorkDir.isValid());
}

void MainWindowTest::cleanup()
{
    // The window is destroyed before the emulator, so its session ends while the camera is still
    // running.
    m_Window.reset();
    m_Camsim.reset();
}

bool MainWindowTest::startCamera(const QStringList& args)
{
    m_Camsim = std::make_unique<CamsimProcess>(
        QStringList{"--admin-password", kAdminPassword, "--maint-password", kMaintPassword} + args);
    return m_Camsim->start();
}

void MainWindowTest::openWindow(const SessionTimings& timings)
{
    // Without an emulator the window gets a default endpoint, as in startState. Every live window
    // this window opens plays through a SilentPlayer.
    m_Window = std::make_unique<TavrixCamera>(m_Camsim ? LoopbackEndpoint(*m_Camsim) : CameraEndpoint(), timings,
                                              [] { return std::unique_ptr<MediaPlayer>(new SilentPlayer); });
    m_Window->show();
}

bool MainWindowTest::settle()
{
    // Armed before the reply is sent. settle is false if the emulator refuses the send or no clock
    // report arrives within the scaled 3000 ms.
    QSignalSpy clock(&Session(*m_Window), &CameraSession::CameraClockReported);
    return m_Camsim->control("send CMD_ACK_CurrentDateTime:2024/01/02_03:04:05").value("ok").toBool() &&
           clock.wait(Timeout(3000));
}

void MainWindowTest::pressKeys(Qt::Key key)
{
    m_Window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_Window.get()));
    QTest::keyClick(m_Window.get(), key, Qt::ControlModifier);
}

bool MainWindowTest::connectAndLogIn()
{
    // LogIn returning true is not enough; the session must also count itself logged in.
    return Connect(*m_Window) && LogIn(QStringLiteral("Administrator"), QLatin1String(kAdminPassword)) &&
           Session(*m_Window).IsLoggedIn();
}

bool MainWindowTest::connectAndSeeIdle()
{
    // Compared exactly, with the trailing separator, against the whole status line.
    const QString connectedIdle = QStringLiteral("WLAN : Connected...  |  Camera : Idle...  |  ");
    return Connect(*m_Window) &&
           QTest::qWaitFor([this, &connectedIdle] { return StatusLine(*m_Window) == connectedIdle; }, Timeout(5000));
}

void MainWindowTest::startState()
{
    // No emulator: this checks only the state before any connection.
    openWindow();
    QCOMPARE(m_Window->windowTitle(), QString("Norva_DVR"));
    // The status text is matched exactly as the window writes it.
    QCOMPARE(StatusLine(*m_Window), QString("WLAN : Disonnected...  |  Camera : Unknown...  |  "));
    const char* enabled[] = {"pushButton_Connect", "pushButton_LocalSetup", "pushButton_About",
                             "pushButton_FilePlayer"};
    const char* disabled[] = {"pushButton_CameraSetup", "pushButton_LiveVideo", "pushButton_FileList",
                              "pushButton_DownloadFile", "pushButton_OnlinePlayer", "pushButton_DeleteFile"};
    for (const char* name : enabled)
        QVERIFY2(Button(*m_Window, name)->isEnabled(), name);
    for (const char* name : disabled)
        QVERIFY2(!Button(*m_Window, name)->isEnabled(), name);
    // The Send row and the menu bar start hidden.
    QVERIFY(!Button(*m_Window, "pushButton_Send")->isVisible());
    QVERIFY(!m_Window->menuBar()->isVisible());
}

void MainWindowTest::connectPollAndUserDisconnect()
{
    QVERIFY(startCamera());
    openWindow();
    ModalAnswerer answerer;
    QVERIFY(connectAndSeeIdle());
    QVERIFY(Button(*m_Window, "pushButton_FileList")->isEnabled());
    QVERIFY(Button(*m_Window, "pushButton_LiveVideo")->isEnabled());

    // The poll asks again every second.
    QTRY_VERIFY_WITH_TIMEOUT(m_Camsim->sentCommands().count("CMD_GET_Control_Recording") >= 3, Timeout(5000));
    const QStringList sent = m_Camsim->sentCommands();
    // The product ID is asked first, and the poll's first request follows it.
    QCOMPARE(sent.value(0), QString("CMD_GET_PRODUCTID"));
    QCOMPARE(sent.value(1), QString("CMD_GET_Control_Recording"));

    // A lost link would be told as the disconnect is handled.
    QSignalSpy disconnected(&Session(*m_Window), &CameraSession::LinkDisconnected);
    QTest::mouseClick(Button(*m_Window, "pushButton_Connect"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(disconnected.count(), 1, Timeout(5000));
    QCOMPARE(StatusLine(*m_Window), QString("WLAN : Disonnected...  |  Camera : Unknown...  |  "));
    QCOMPARE(Button(*m_Window, "pushButton_Connect")->text(), QString("Connect"));
    QVERIFY(!Button(*m_Window, "pushButton_FileList")->isEnabled());
    QVERIFY(Button(*m_Window, "pushButton_LocalSetup")->isEnabled());
    // A disconnect chosen by the user opens no message box.
    QVERIFY2(answerer.texts().isEmpty(), qPrintable(answerer.texts().join('|')));
}

void MainWindowTest::cameraDropsTheLink()
{
    QVERIFY(startCamera());
    openWindow();
    ModalAnswerer answerer;
    QVERIFY(Connect(*m_Window));
    // The loss is reported from inside the socket's own signal: the box
    // opens only after that has returned.
    int boxesAtLoss = -1;
    // Records how many boxes were open at the moment the session reports the loss.
    connect(&Session(*m_Window), &CameraSession::LinkDisconnected, this,
            [&] { boxesAtLoss = answerer.texts().size(); });
    // "drop" makes the emulator close the link from its side.
    QVERIFY(m_Camsim->control("drop").value("ok").toBool());
    QTRY_COMPARE_WITH_TIMEOUT(answerer.texts(), QStringList{"Connection getting lost !!!"}, Timeout(5000));
    QCOMPARE(boxesAtLoss, 0);
    QCOMPARE(StatusLine(*m_Window), QString("WLAN : Disonnected...  |  Camera : Unknown...  |  "));
    QCOMPARE(Button(*m_Window, "pushButton_Connect")->text(), QString("Connect"));
    // Losing the link also ends the login.
    QVERIFY(!Session(*m_Window).IsLoggedIn());
}

void MainWindowTest::connectTimeout()
{
    // A port that was just free: nothing answers there.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    CameraEndpoint endpoint;
    endpoint.host = QStringLiteral("127.0.0.1");
    endpoint.commandPort = probe.serverPort();
    probe.close();
    // Uses the window's own default player factory; no live window is opened here.
    m_Window = std::make_unique<TavrixCamera>(endpoint);
    m_Window->show();
    ModalAnswerer answerer;
    QTest::mouseClick(Button(*m_Window, "pushButton_Connect"), Qt::LeftButton);
    // While the attempt runs, the button says "Connecting..." and cannot be clicked again.
    QCOMPARE(Button(*m_Window, "pushButton_Connect")->text(), QString("Connecting..."));
    QVERIFY(!Button(*m_Window, "pushButton_Connect")->isEnabled());
    // A longer wait, because the connect timeout has to run out first.
    QTRY_COMPARE_WITH_TIMEOUT(StatusLine(*m_Window), QString("WLAN : Connect timeout...  |  Camera : Unknown...  |  "),
                              Timeout(8000));
    QCOMPARE(Button(*m_Window, "pushButton_Connect")->text(), QString("Connect"));
    QVERIFY(Button(*m_Window, "pushButton_Connect")->isEnabled());
    // A timeout is shown in the status line only, never in a box.
    QVERIFY(answerer.texts().isEmpty());
}

// Each emulator state maps to a status text and to the (recording, type) pair the window signals.
// Types 0 to 3 and idle -1 are the values LiveWindow's recording icon uses.
void MainWindowTest::recordingStates_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("recording");
    QTest::addColumn<int>("type");
    QTest::newRow("manual") << "MANUAL" << "Recording..." << true << 0;
    QTest::newRow("continuous") << "CONTI" << "Recording..." << true << 1;
    QTest::newRow("motion") << "MOTION" << "Recording..." << true << 2;
    QTest::newRow("busy") << "BUSY" << "Recording..." << true << 3;
    QTest::newRow("idle") << "IDLE" << "Idle..." << false << -1;
}

void MainWindowTest::recordingStates()
{
    QFETCH(QString, state);
    QFETCH(QString, shown);
    QFETCH(bool, recording);
    QFETCH(int, type);
    QVERIFY(startCamera());
    // Set before the window connects, so the first poll reply already reports this state.
    QVERIFY(m_Camsim->control("record " + state).value("ok").toBool());
    openWindow();
    ModalAnswerer answerer;
    QSignalSpy changes(m_Window.get(), &TavrixCamera::recordingStatusChanged);
    QVERIFY(Connect(*m_Window));
    QTRY_COMPARE_WITH_TIMEOUT(StatusLine(*m_Window), "WLAN : Connected...  |  Camera : " + shown + "  |  ",
                              Timeout(5000));
    // Checks only the last emission; earlier ones may come from before the first poll reply.
    QVERIFY(!changes.isEmpty());
    QCOMPARE(changes.last().at(0).toBool(), recording);
    QCOMPARE(changes.last().at(1).toInt(), type);
}

void MainWindowTest::deviceCheck_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("matched");
    QTest::addColumn<QString>("productId");
    // Four orders in which the emulator sends its reports, each with and without --glue, so the
    // device check is tested in every order.
    const QStringList orders[] = {{"--report-order", "passwords-first"},
                                  {"--report-order", "passwords-first", "--glue"},
                                  {"--report-order", "productid-first"},
                                  {"--report-order", "productid-first", "--glue"}};
    const char* names[] = {"passwords first", "passwords first glued", "product id first",
                           "product id first glued"};
    for (int i = 0; i < 4; ++i) {
        // Each order gets a matching product ID and a foreign one, which gives eight rows.
        QTest::addRow("%s, our camera", names[i]) << orders[i] + QStringList{"--product-id", "NV1234H"} << true
                                                  << "NV1234H";
        // For the foreign camera the session reports "NV00", not the ID the emulator was given.
        QTest::addRow("%s, other maker", names[i]) << orders[i] + QStringList{"--product-id", "XY9876"} << false
                                                   << "NV00";
    }
}

void MainWindowTest::deviceCheck()
{
    QFETCH(QStringList, args);
    QFETCH(bool, matched);
    QFETCH(QString, productId);
    QVERIFY(startCamera(args));
    openWindow();
    ModalAnswerer answerer;
    QSignalSpy rejected(&Session(*m_Window), &CameraSession::DeviceRejected);
    QVERIFY(Connect(*m_Window));
    if (matched) {
        // A matched camera leads straight to the login window.
        QTRY_VERIFY_WITH_TIMEOUT(LoginWindow()->isVisible(), Timeout(5000));
        QCOMPARE(Session(*m_Window).ProductId(), productId);
        // NV1234H is also taken as the H variant.
        QVERIFY(Session(*m_Window).IsHVariant());
        // A report that came late would still reject the camera.
        QVERIFY(!rejected.wait(Timeout(500)));
        QVERIFY(answerer.texts().isEmpty());
    } else {
        // A foreign camera gets one box and is disconnected.
        QTRY_COMPARE_WITH_TIMEOUT(answerer.texts(), QStringList{"The Device is not matched!"}, Timeout(5000));
        QTRY_COMPARE_WITH_TIMEOUT(Button(*m_Window, "pushButton_Connect")->text(), QString("Connect"),
                                  Timeout(5000));
        QCOMPARE(Session(*m_Window).ProductId(), productId);
        QVERIFY(!LoginWindow()->isVisible());
    }
}

void MainWindowTest::loginGuardsCameraSetup()
{
    QVERIFY(startCamera());
    openWindow();
    // Every box is answered with Cancel until the answer is changed below.
    ModalAnswerer answerer(QMessageBox::Cancel);
    QVERIFY(Connect(*m_Window));
    QTRY_VERIFY_WITH_TIMEOUT(LoginWindow()->isVisible(), Timeout(5000));
    // The login offered at connect is declined, so the session stays logged out.
    LoginWindow()->close();

    QTest::mouseClick(Button(*m_Window, "pushButton_CameraSetup"), Qt::LeftButton);
    // Without a login, Camera Setup only asks; after the Cancel nothing is read from the camera
    // and the button stays usable.
    QCOMPARE(answerer.texts(), QStringList{"Please log in before changing the camera.\nLog in now?"});
    QVERIFY(!m_Camsim->sentCommands().contains("CMD_GETWIFI"));
    QVERIFY(Button(*m_Window, "pushButton_CameraSetup")->isEnabled());

    // Accepting the offer opens the login window again, and once the
    // login succeeds the Camera Setup asked for goes on by itself.
    answerer.setAnswer(QMessageBox::Ok);
    QTest::mouseClick(Button(*m_Window, "pushButton_CameraSetup"), Qt::LeftButton);
    // The Ok answer reopens the login window synchronously within the click.
    QVERIFY(LoginWindow()->isVisible());
    QVERIFY(LogIn(QStringLiteral("Maintenance"), QLatin1String(kMaintPassword)));
    QVERIFY(Session(*m_Window).IsLoggedIn());
    // Cancelling the settings window proves that the setup went on after the login.
    QVERIFY(AnswerSettings("pushButton_Cancel"));
    QTRY_VERIFY_WITH_TIMEOUT(Button(*m_Window, "pushButton_CameraSetup")->isEnabled(), Timeout(5000));

    // A new connection needs a new login.
    QTest::mouseClick(Button(*m_Window, "pushButton_Connect"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(Button(*m_Window, "pushButton_Connect")->text(), QString("Connect"), Timeout(5000));
    QVERIFY(!Session(*m_Window).IsLoggedIn());
    QVERIFY(Connect(*m_Window));
    // Reconnecting brings no login with it.
    QVERIFY(!Session(*m_Window).IsLoggedIn());
}

void MainWindowTest::loginFailureAndCancel()
{
    QVERIFY(startCamera());
    openWindow();
    ModalAnswerer answerer;
    QVERIFY(Connect(*m_Window));
    // The maintenance password does not open the administrator level.
    QVERIFY(!LogIn(QStringLiteral("Administrator"), QLatin1String(kMaintPassword)));
    // The text is matched exactly, including its leading space.
    QCOMPARE(answerer.texts(), QStringList{" Password Incorrect !!!"});
    QVERIFY(!Session(*m_Window).IsLoggedIn());
    // Cancel hides the login window and leaves the session logged out.
    QTest::mouseClick(LoginWindow()->findChild<QPushButton*>("pushButton_Cancel"), Qt::LeftButton);
    QVERIFY(!LoginWindow()->isVisible());
    QVERIFY(!Session(*m_Window).IsLoggedIn());
}

void MainWindowTest::keysWorkAfterCameraSetup()
{
    QVERIFY(startCamera());
    openWindow();
    ModalAnswerer answerer;
    QVERIFY(connectAndLogIn());
    QTest::mouseClick(Button(*m_Window, "pushButton_CameraSetup"), Qt::LeftButton);
    // While Camera Setup is busy, the live video action is locked as well.
    QVERIFY(!m_Window->findChild<QAction*>("actionLive_video")->isEnabled());
    QVERIFY(AnswerSettings("pushButton_Cancel"));
    QTRY_VERIFY_WITH_TIMEOUT(Button(*m_Window, "pushButton_CameraSetup")->isEnabled(), Timeout(5000));

    // Ctrl+I reads the settings again, as the button does.
    QVERIFY(m_Camsim->control("clear-sent").value("ok").toBool());
    pressKeys(Qt::Key_I);
    QTRY_VERIFY_WITH_TIMEOUT(SettingsWindow()->isVisible(), Timeout(5000));
    QVERIFY(m_Camsim->sentCommands().contains("CMD_GETWIFI"));
    QVERIFY(AnswerSettings("pushButton_Cancel"));
    QTRY_VERIFY_WITH_TIMEOUT(Button(*m_Window, "pushButton_CameraSetup")->isEnabled(), Timeout(5000));
    // Once setup ends, the live video action works again.
    QVERIFY(m_Window->findChild<QAction*>("actionLive_video")->isEnabled());
    QVERIFY(answerer.texts().isEmpty());
}

void MainWindowTest::liveKeysLockLikeTheButton()
{
    QVERIFY(startCamera());
    openWindow();
    ModalAnswerer answerer;
    QVERIFY(connectAndLogIn());
    const char* cameraButtons[] = {"pushButton_LiveVideo", "pushButton_CameraSetup", "pushButton_FileList",
                                   "pushButton_DeleteFile", "pushButton_LocalSetup"};
    // Ctrl+L checks the live video action and locks every button that talks to the camera, and
    // LocalSetup too.
    pressKeys(Qt::Key_L);
    QVERIFY(m_Window->findChild<QAction*>("actionLive_video")->isChecked());
    for (const char* name : cameraButtons)
        QVERIFY2(!Button(*m_Window, name)->isEnabled(), name);
    QVERIFY(!m_Window->findChild<QAction*>("actionCamera_Setting")->isEnabled());

    // A QPointer becomes null when the live window is deleted, which the wait below relies on. It
    // is found among the top-level widgets because it has no parent.
    QPointer<LiveWindow> live;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<LiveWindow*>(widget))
            live = window;
    }
    // The live window exists and is shown.
    QVERIFY(live != nullptr && live->isVisible());

    // The same keys close the live window and give the buttons back.
    pressKeys(Qt::Key_L);
    QVERIFY(!m_Window->findChild<QAction*>("actionLive_video")->isChecked());
    // Its stop commands go out as it is deleted, while the session lives.
    QTRY_VERIFY_WITH_TIMEOUT(live.isNull(), Timeout(5000));
    // Once the live window is gone, every locked button works again.
    for (const char* name : cameraButtons)
        QVERIFY2(Button(*m_Window, name)->isEnabled(), name);
    QVERIFY(answerer.texts().isEmpty());
}

// The emulator reports RcSync as 0; without it the field keeps 255.
void MainWindowTest::settingsRead_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("rcSync");
    QTest::newRow("with RcSync") << QStringList{} << 0;
    QTest::newRow("without RcSync") << QStringList{"--no-rcsync"} << 255;
}

void MainWindowTest::settingsRead()
{
    QFETCH(QStringList, args);
    QFETCH(int, rcSync);
    QVERIFY(startCamera(args));
    openWindow();
    ModalAnswerer answerer;
    QVERIFY(connectAndLogIn());
    // Clearing after the login leaves only the commands of the settings read.
    QVERIFY(m_Camsim->control("clear-sent").value("ok").toBool());

    QTest::mouseClick(Button(*m_Window, "pushButton_CameraSetup"), Qt::LeftButton);
    // Listing is locked while the settings are read.
    QVERIFY(!Button(*m_Window, "pushButton_FileList")->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(Session(*m_Window).ReceiveType(), ReceiveState::SettingDialog, Timeout(5000));
    const QStringList expected{"CMD_GETWIFI", "CMD_GET_SCHED_CNFG", "CMD_GET_FRONT_SETTING_RESPLUTION",
                               "CMD_GET_FRONT_CAMERARESPLUTION", "CMD_GET_ARGSETTING"};
    QStringList sent = m_Camsim->sentCommands();
    // Poll requests may fall between the reads, so they are removed before the exact comparison.
    sent.removeAll("CMD_GET_Control_Recording");
    // The five reads, in this order and with nothing else.
    QCOMPARE(sent, expected);

    const DeviceSettings& settings = Session(*m_Window).Settings();
    QVERIFY(!settings.wifiName.isEmpty());
    // 255 is the unread value, so each of these fields must have been filled by a reply.
    QVERIFY(settings.wifiMode != 255 && settings.wifiBand != 255 && settings.wifiChannel != 255);
    QVERIFY(!settings.resolutionNames.isEmpty());
    QVERIFY(settings.frontResolution != 255);
    QVERIFY(settings.videoLength != 255 && settings.quality != 255 && settings.gpsUpdate != 255);
    QVERIFY(settings.videoOut != 255);
    QCOMPARE(int(settings.rcSync), rcSync);
    // The administrator password comes back exactly as the emulator was given it.
    QCOMPARE(settings.adminPassword, QString(kAdminPassword));

    // The settings window shows what was read; cancelling it sends nothing,
    // the window returns to normal and the poll resumes.
    QVERIFY(SettingsWindow()->isVisible());
    QCOMPARE(SettingsWindow()->windowTitle(), QString("Setting"));
    QVERIFY(AnswerSettings("pushButton_Cancel"));
    QTRY_VERIFY_WITH_TIMEOUT(Button(*m_Window, "pushButton_CameraSetup")->isEnabled(), Timeout(5000));
    QTRY_COMPARE_WITH_TIMEOUT(Session(*m_Window).ReceiveType(), ReceiveState::Idle, Timeout(5000));
    QVERIFY(answerer.texts().isEmpty());
}

void MainWindowTest::silentCameraEndsTheSettingsRead()
{
    QVERIFY(startCamera());
    openWindow();
    ModalAnswerer answerer;
    QVERIFY(connectAndLogIn());
    // Short for the read only: a busy machine may log in slower than this.
    Session(*m_Window).SetOperationTimeout(500);
    // From here the emulator answers nothing, so the first read never gets its reply.
    QVERIFY(m_Camsim->control("fault mute on").value("ok").toBool());
    QTest::mouseClick(Button(*m_Window, "pushButton_CameraSetup"), Qt::LeftButton);
    // The click switches the state at once, before any reply.
    QCOMPARE(Session(*m_Window).ReceiveType(), ReceiveState::CameraSetting);
    // A settings reply to a request not yet made answers nothing.
    QVERIFY(m_Camsim->control("send CMD_ACK_GET_ARGSETTINGVideolength:1minRecordMode:Front").value("ok").toBool());

    QTRY_COMPARE_WITH_TIMEOUT(answerer.texts(),
                              QStringList{"The camera did not answer. The operation was stopped; please try again."},
                              Timeout(5000));
    QVERIFY(!SettingsWindow()->isVisible());
    // The settings reply sent out of sequence left videoLength unset.
    QCOMPARE(int(Session(*m_Window).Settings().videoLength), int(NoValue));
    // After the timeout the poll runs again and every button and the setting action work.
    QVERIFY(Session(*m_Window).IsPolling());
    QVERIFY(Button(*m_Window, "pushButton_CameraSetup")->isEnabled());
    QVERIFY(Button(*m_Window, "pushButton_FileList")->isEnabled());
    QVERIFY(Button(*m_Window, "pushButton_LiveVideo")->isEnabled());
    QVERIFY(m_Window->findChild<QAction*>("actionCamera_Setting")->isEnabled());
    // The sequence stopped at its first read; the second request was never sent.
    QVERIFY(!m_Camsim->sentCommands().contains("CMD_GET_SCHED_CNFG"));
}

void MainWindowTest::clockAndGpsNeverChangeTheState()
{
    QVERIFY(startCamera());
    openWindow();
    ModalAnswerer answerer;
    QVERIFY(connectAndLogIn());
    // The poll goes unanswered, so the session stays waiting for the recording state.
    QVERIFY(m_Camsim->control("fault mute on").value("ok").toBool());
    // Unanswered, the poll leaves the window waiting for the recording state.
    QTRY_COMPARE_WITH_TIMEOUT(Session(*m_Window).ReceiveType(), ReceiveState::RecordStatus, Timeout(3000));
    // settle's clock reply goes out with "send", which reaches the window even while the emulator
    // is muted.
    QVERIFY(m_Camsim->control("send CMD_ACK_GpsStatus:flash").value("ok").toBool());
    QVERIFY(settle());
    // Neither the GPS report nor the clock reply changed what the session waits for.
    QCOMPARE(Session(*m_Window).ReceiveType(), ReceiveState::RecordStatus);

    QTest::mouseClick(Button(*m_Window, "pushButton_CameraSetup"), Qt::LeftButton);
    // The same holds in the middle of Camera Setup.
    QCOMPARE(Session(*m_Window).ReceiveType(), ReceiveState::CameraSetting);
    QVERIFY(m_Camsim->control("send CMD_ACK_GpsStatus:ON").value("ok").toBool());
    QVERIFY(settle());
    QCOMPARE(Session(*m_Window).ReceiveType(), ReceiveState::CameraSetting);
}

void MainWindowTest::badInputKeepsTheLinkWorking()
{
    QVERIFY(startCamera());
    openWindow();
    ModalAnswerer answerer;
    QVERIFY(connectAndSeeIdle());
    // Muting leaves a recording request pending, so the fragment below meets a session that is
    // waiting for exactly that reply.
    QVERIFY(m_Camsim->control("fault mute on").value("ok").toBool());
    QTRY_COMPARE_WITH_TIMEOUT(Session(*m_Window).ReceiveType(), ReceiveState::RecordStatus, Timeout(3000));

    // A fragment of a recording reply is not a recording reply.
    QVERIFY(m_Camsim->control("send rol_Recording_MANUAL").value("ok").toBool());
    // A megabyte of nonsense, a huge settings reply outside its sequence,
    // unknown messages and a reply whose numbers are no numbers.
    QVERIFY(m_Camsim->control("send-repeat 20000 CMD_ACK_garbage_0123456789_0123456789_0123456789")
                .value("ok")
                .toBool());
    QVERIFY(m_Camsim->control("send-repeat 1 CMD_ACK_GET_ARGSETTINGVideolength:xxRecordMode:Front")
                .value("ok")
                .toBool());
    QVERIFY(m_Camsim->control("send CMD_ACK_CurrentDateTime:yyyy/mm/dd_hh:mm:ss").value("ok").toBool());
    QVERIFY(settle());
    // The fragment was not taken as a manual recording, and the noise did not break the link.
    QVERIFY(StatusLine(*m_Window).contains("Camera : Idle..."));

    QVERIFY(m_Camsim->control("fault mute off").value("ok").toBool());
    // With replies back on, a real MOTION report must still come through.
    QVERIFY(m_Camsim->control("record MOTION").value("ok").toBool());
    QTRY_COMPARE_WITH_TIMEOUT(StatusLine(*m_Window), QString("WLAN : Connected...  |  Camera : Recording...  |  "),
                              Timeout(5000));
    QVERIFY(answerer.texts().isEmpty());
}

void MainWindowTest::secretsNeverReachTheTrace()
{
    QVERIFY(startCamera());
    openWindow();
    ModalAnswerer answerer;
    g_Trace.clear();
    // Installed before connecting, so the login exchange is captured as well.
    const QtMessageHandler previous = qInstallMessageHandler(CaptureTrace);
    const bool loggedIn = connectAndLogIn();
    // All steps run only after a successful login, and the outcome is checked only after the
    // previous handler has been restored.
    if (loggedIn) {
        QTest::mouseClick(Button(*m_Window, "pushButton_CameraSetup"), Qt::LeftButton);
        QVERIFY(AnswerSettings("pushButton_Cancel"));
        QVERIFY(QTest::qWaitFor([&] { return Button(*m_Window, "pushButton_CameraSetup")->isEnabled(); }, Timeout(5000)));
        // The Send row carries whatever the user types; a Wi-Fi change is
        // the one place a password goes out.
        QLineEdit* message = m_Window->findChild<QLineEdit*>("lineEdit_Message");
        message->setText("CMD_SETWIFIWIFINAME:camPASSWD:new-wifi-secret");
        m_Window->findChild<QPushButton*>("pushButton_Send")->click();
    }
    qInstallMessageHandler(previous);
    QVERIFY(loggedIn);

    // The Wi-Fi password the camera reported during setup; it must be absent from the trace as
    // well.
    const QString wifiPassword = Session(*m_Window).Settings().wifiPassword;
    QVERIFY(!wifiPassword.isEmpty());
    const QString trace = g_Trace.join('\n');
    // The trace does contain the login and Wi-Fi commands, so messages were written, yet none of
    // the four secrets appears in them.
    QVERIFY(trace.contains("AdminPW"));
    QVERIFY(trace.contains("CMD_WIFI_INFO"));
    for (const QString& secret : {QString(kAdminPassword), QString(kMaintPassword), wifiPassword,
                                  QString("new-wifi-secret")})
        QVERIFY2(!trace.contains(secret), qPrintable("trace holds " + secret));
}

// Each row names the control to change, the prefix of the command it sends, the box that follows
// (or none) and whether the window then asks to quit.
void MainWindowTest::settingChangesAndTheirEnd_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("quits");
    QTest::newRow("frame rate") << "comboBox_FrameRate" << "CMD_ARGSETTINGFrameRate:" << "" << false;
    QTest::newRow("resolution") << "comboBox_Resolution" << "CMD_ARGSETTINGFront_camera:front"
                                << "Resolution setting is changed, Live View will restart." << false;
    QTest::newRow("wifi password") << "lineEdit_NewPassword" << "CMD_SETWIFIWIFINAME:"
                                   << "Network setting is changed, please re-run this App!" << true;
}

void MainWindowTest::settingChangesAndTheirEnd()
{
    QFETCH(QString, change);
    QFETCH(QString, command);
    QFETCH(QString, message);
    QFETCH(bool, quits);
    QVERIFY(startCamera());
    openWindow();
    ModalAnswerer answerer;
    // Armed before anything is changed, so a single quit request is counted.
    QSignalSpy quit(m_Window.get(), &TavrixCamera::QuitRequested);
    QVERIFY(connectAndLogIn());
    QTest::mouseClick(Button(*m_Window, "pushButton_CameraSetup"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(SettingsWindow() != nullptr && SettingsWindow()->isVisible(), Timeout(5000));
    CameraSettingDlg* dialog = SettingsWindow();
    if (change.startsWith("comboBox")) {
        auto* box = dialog->findChild<QComboBox*>(change);
        // Moves to the next entry and wraps around, so the value changes: with 3 entries, index 2
        // becomes 0.
        box->setCurrentIndex((box->currentIndex() + 1) % box->count());
    } else {
        // The current Wi-Fi password is entered with the new one, typed twice.
        const QString wifiPassword = Session(*m_Window).Settings().wifiPassword;
        dialog->findChild<QLineEdit*>("lineEdit_Password")->setText(wifiPassword);
        dialog->findChild<QLineEdit*>("lineEdit_NewPassword")->setText("n3w-wifi-pass");
        dialog->findChild<QLineEdit*>("lineEdit_ConfirmPassword")->setText("n3w-wifi-pass");
    }
    QVERIFY(AnswerSettings("pushButton_Okey"));
    // The lambda is built and called again on each retry, so it sees the emulator's latest log.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            for (const QString& sent : m_Camsim->sentCommands()) {
                if (sent.startsWith(command))
                    return true;
            }
            return false;
        }(),
        Timeout(5000));
    if (!message.isEmpty())
        QTRY_COMPARE_WITH_TIMEOUT(answerer.texts(), QStringList{message}, Timeout(5000));
    if (quits)
        QTRY_COMPARE_WITH_TIMEOUT(quit.count(), 1, Timeout(5000));
    else
        QTRY_VERIFY_WITH_TIMEOUT(Button(*m_Window, "pushButton_CameraSetup")->isEnabled(), Timeout(5000));
    // Exactly one quit request for a network change, and none otherwise.
    QCOMPARE(quit.count(), quits ? 1 : 0);
}

// The fault row is the only one with arguments, so ignored is derived from them. The silent row
// mutes the emulator only after the window has read the settings.
void MainWindowTest::settingsReadBack_data()
{
    QTest::addColumn<QStringList>("camsimArgs");
    QTest::addColumn<bool>("silent");
    QTest::newRow("taken") << QStringList() << false;
    QTest::newRow("frame rate ignored") << QStringList{"--fault", "ignore-setting:FrameRate"} << false;
    QTest::newRow("silent camera") << QStringList() << true;
}

// After OK the settings are read again, as the window reads them, and what
// the camera did not take is named; the window is not shown again.
void MainWindowTest::settingsReadBack()
{
    QFETCH(QStringList, camsimArgs);
    QFETCH(bool, silent);
    const bool ignored = !camsimArgs.isEmpty();
    QVERIFY(startCamera(camsimArgs));
    openWindow();
    ModalAnswerer answerer;
    QVERIFY(connectAndLogIn());
    // Short for the reads only: a busy machine may log in slower than this.
    Session(*m_Window).SetOperationTimeout(1000);
    QTest::mouseClick(Button(*m_Window, "pushButton_CameraSetup"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(SettingsWindow() != nullptr && SettingsWindow()->isVisible(), Timeout(5000));
    auto* frameRate = SettingsWindow()->findChild<QComboBox*>("comboBox_FrameRate");
    const QString before = frameRate->currentText();
    // The same wrap-around step as in settingChangesAndTheirEnd, so the requested frame rate
    // always differs from before.
    frameRate->setCurrentIndex((frameRate->currentIndex() + 1) % frameRate->count());
    const QString asked = frameRate->currentText();
    QSignalSpy reads(&Session(*m_Window), &CameraSession::SettingsRead);
    // Muted after the window's read, so only the read-back after OK goes unanswered.
    if (silent)
        QVERIFY(m_Camsim->control("fault mute on").value("ok").toBool());
    QVERIFY(AnswerSettings("pushButton_Okey"));

    if (silent) {
        QTRY_COMPARE_WITH_TIMEOUT(answerer.texts(),
                                  QStringList{"The camera did not answer. The operation was stopped; please try again."},
                                  Timeout(5000));
        QVERIFY(m_Camsim->control("fault mute off").value("ok").toBool());
    } else if (ignored) {
        QTRY_COMPARE_WITH_TIMEOUT(answerer.texts(),
                                  QStringList{"The camera did not take every new setting:\nFrame Rate: asked " + asked +
                                              ", the camera still reports " + before},
                                  Timeout(5000));
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(StatusLine(*m_Window).endsWith("The camera took the new settings."), Timeout(5000));
        QVERIFY(answerer.texts().isEmpty());
    }
    // SettingsRead comes once for the read-back, and not at all when the camera stays silent.
    QCOMPARE(reads.count(), silent ? 0 : 1);
    QVERIFY(!SettingsWindow()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(Button(*m_Window, "pushButton_CameraSetup")->isEnabled(), Timeout(5000));
    QVERIFY(Button(*m_Window, "pushButton_FileList")->isEnabled());
    // The same read as the window's, once more.
    QCOMPARE(m_Camsim->sentCommands().count(QLatin1String(Protocol::GetWifi)), 2);

    // The poll goes on, and the note stays through it.
    QSignalSpy polled(&Session(*m_Window), &CameraSession::RecordingStatusChanged);
    QVERIFY(polled.wait(Timeout(5000)));
    if (!silent && !ignored)
        QVERIFY(StatusLine(*m_Window).endsWith("The camera took the new settings."));
    // A listing must still work afterwards. The wait holds until the request went out and the
    // session has left FileList.
    QTest::mouseClick(Button(*m_Window, "pushButton_FileList"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(Button(*m_Window, "pushButton_FileList")->isEnabled() &&
                                 Session(*m_Window).ReceiveType() != ReceiveState::FileList &&
                                 m_Camsim->sentCommands().contains(CardOperations::ListingRequest()),
                             Timeout(5000));
    QVERIFY(!SettingsWindow()->isVisible());
}

// A format that succeeds empties the file table: the card holds nothing.
void MainWindowTest::formatEmptiesTheFileTable()
{
    // The emulator's card holds three files, which the listing must show.
    QVERIFY(startCamera({"--synthetic-videos", "3"}));
    openWindow();
    ModalAnswerer answerer;
    QVERIFY(connectAndLogIn());
    auto* table = m_Window->findChild<QTableView*>("tableView");
    QTest::mouseClick(Button(*m_Window, "pushButton_FileList"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(table->model()->rowCount(), 3, Timeout(10000));
    // Waits for the listing to finish before opening Camera Setup.
    QTRY_VERIFY_WITH_TIMEOUT(Button(*m_Window, "pushButton_CameraSetup")->isEnabled(), Timeout(5000));

    QTest::mouseClick(Button(*m_Window, "pushButton_CameraSetup"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(SettingsWindow() != nullptr && SettingsWindow()->isVisible(), Timeout(5000));
    QTest::mouseClick(SettingsWindow()->findChild<QPushButton*>("pushButton_FormatSD"), Qt::LeftButton);
    // The answerer's default answer lets the format go ahead after the confirmation.
    QCOMPARE(answerer.texts(), QStringList{"Do you really want to format SD?\n"});
    // The count comes from the last file list: 3.
    QCOMPARE(answerer.informativeTexts(),
             QStringList{"Files on the card at the last file list: 3. All of them will be erased."});
    // The status label is set as the format starts, before the camera answers.
    QCOMPARE(SettingsWindow()->findChild<QLabel*>("label_FormatStatus")->text(),
             QStringLiteral("Formatting the SD card..."));
    QTRY_COMPARE_WITH_TIMEOUT(answerer.texts(), (QStringList{"Do you really want to format SD?\n", "Format successed."}),
                              Timeout(10000));
    // The table is emptied without another listing.
    QCOMPARE(table->model()->rowCount(), 0);
    // The status label is cleared once the format ends.
    QVERIFY(SettingsWindow()->findChild<QLabel*>("label_FormatStatus")->text().isEmpty());
}

QTEST_MAIN(MainWindowTest)
#include "test_main_window.moc"
