/*
 * Drives CameraSettingDlg the way the main window does and checks its layout, how a reported
 * DeviceSettings fills the form, which commands OK, the clock and maintenance buttons send, the
 * message boxes the user sees, retranslation, and the report of settings the camera did not take.
 * DialogFixture owns the format and upload jobs, the dialog and a recording link, and collects
 * every close code the dialog reports. ModalAnswerer answers each box so no case blocks.
 * answerFormatQueries scripts the card format replies, and the firmware cases run against a camsim
 * process through CamsimCommandLink.
 */
#include "dialogs/CameraSettingDlg.h"
#include "device/Crc32b.h"
#include "protocol/Protocol.h"
#include "tests/common/CamsimProcess.h"
#include "tests/common/MarkingTranslator.h"
#include "tests/common/ModalAnswerer.h"
#include "tests/config/CameraRecord.h"
#include "tests/config/CamsimCommandLink.h"
#include "tests/common/RecordingCommandChannel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The outcome's bits, as the cases list them.
int Bits(SettingsOutcomes outcome)
{
    // SettingsOutcomes is a flag set; turning it into an int lets the fixture's QList<int> of
    // close codes be compared with the tables' int code column.
    return int(outcome);
}

// The upload port given to OpenSettings unless a case passes its own, as the camsim case does with
// the real or a closed port.
constexpr int UploadPort = 18890;

// Both questions end in a newline, and the cases compare the whole box text, so the newline has to
// match exactly.
const QString FormatQuestion = QStringLiteral("Do you really want to format SD?\n");
const QString RecoveryQuestion = QStringLiteral("Do you really want to recovery?\n");

QStringList itemsOf(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// A command is its protocol name followed directly by its value with no separator, so
// command(Protocol::SetFrameRate, "10") is the SetFrameRate text with 10 appended.
QString command(const char* name, const QString& value = QString())
{
    return QLatin1String(name) + value;
}

// Mode, the 24 hour flags and the fixed period run together; scheduleCommand(1,
// CameraRecord::Hours) is what the unchanged CameraRecord schedule sends, with Period08:00-18:05
// from its start and end times.
QString scheduleCommand(int mode, const QString& hours)
{
    return command(Protocol::SetScheduleConfig, QStringLiteral("Mode%1Hour%2Period08:00-18:05").arg(mode).arg(hours));
}

// The dialog as the main window drives it, over a recording link, with the
// codes it closed with.
class DialogFixture
{
public:
    DialogFixture()
    {
        // Each WindowClose is appended, so a case can tell no close from one or from several.
        QObject::connect(&dialog, &CameraSettingDlg::WindowClose, &link, [this](SettingsOutcomes outcome) { closes << int(outcome); });
        // A short poll interval makes the format job query its status quickly, so scripted answers
        // are used up well within the test timeouts.
        dialog.CardFormat().SetPollInterval(5);
    }

    template <typename Widget>
    Widget* find(const char* name) const
    {
        // The names are the form's object names; a miss is logged with the name, which tells which
        // widget a failing case looked for.
        auto* widget = dialog.findChild<Widget*>(QLatin1String(name));
        if (widget == nullptr)
            qWarning("no widget %s", name);
        return widget;
    }
    void open(const DeviceSettings& settings = CameraRecord::read(), CommandChannel* channel = nullptr,
              int uploadPort = UploadPort)
    {
        // Without a channel of its own the dialog talks to the fixture's recording link; the
        // camera host is always loopback.
        dialog.OpenSettings(channel != nullptr ? channel : &link, settings, QStringLiteral("127.0.0.1"), uploadPort);
    }
    void press(const char* name) { find<QPushButton>(name)->click(); }
    bool hasWaitCursor() const
    {
        // Only a cursor set on the dialog itself counts, not one inherited from a parent, hence
        // the WA_SetCursor test before the shape.
        return dialog.testAttribute(Qt::WA_SetCursor) && dialog.cursor().shape() == Qt::WaitCursor;
    }

    // The camera client's jobs, which the dialog shows.
    FormatJob format;
    FirmwareUpload upload;
    // The dialog is built from references to format and upload, which are declared above it, so
    // they exist first and, as members are destroyed in reverse order, outlive it.
    CameraSettingDlg dialog{format, upload};
    RecordingCommandChannel link;
    QList<int> closes;
};

// Answers each format status query with the next status of a script.
void answerFormatQueries(DialogFixture& f, const QList<int>& answers)
{
    // The script is shared by every copy of the lambda; each GetFormatStatus sent takes the first
    // remaining answer, and once the script is empty queries go unanswered, which the no-answer
    // case uses to reach the answer timeout.
    auto remaining = std::make_shared<QList<int>>(answers);
    // The status is fed back from inside SendCommand, before the job's send call has returned.
    QObject::connect(&f.link, &RecordingCommandChannel::CommandSent, &f.link, [&f, remaining](const QString& sent) {
        if (sent == QLatin1String(Protocol::GetFormatStatus) && !remaining->isEmpty())
            f.dialog.CardFormat().StatusReceived(remaining->takeFirst());
    });
}

}  // namespace

class TestCameraSettingDlg : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void formAsTheCameraWindow();
    void fillsFromSettings();
    void okSendsChangedSettings_data();
    void okSendsChangedSettings();
    void passwordChecks_data();
    void passwordChecks();
    void wifiChangeGoesOutAsBytes_data();
    void wifiChangeGoesOutAsBytes();
    void dateTimeSentAtOnce_data();
    void dateTimeSentAtOnce();
    void computerTimeSentAtOnce();
    void showPasswordToggles();
    void endingWithoutOk_data();
    void endingWithoutOk();
    void formatSd_data();
    void formatSd();
    void factoryReset_data();
    void factoryReset();
    void enterCancelsMaintenance_data();
    void enterCancelsMaintenance();
    void formatQuestionCountsFiles_data();
    void formatQuestionCountsFiles();
    void firmwareChooser_data();
    void firmwareChooser();
    void firmwareThroughCamsim_data();
    void firmwareThroughCamsim();
    void retranslates();
    void readBackReport_data();
    void readBackReport();
};

void TestCameraSettingDlg::initTestCase()
{
    // Silences the debug messages of the norva.device category for the whole run.
    QLoggingCategory::setFilterRules(QStringLiteral("norva.device.debug=false"));
}

// Checks the fixed form before and after OpenSettings: the listed widgets stay hidden even once
// the dialog is shown, while the rest become visible.
void TestCameraSettingDlg::formAsTheCameraWindow()
{
    DialogFixture f;
    QCOMPARE(f.dialog.windowTitle(), QStringLiteral("Setting"));
    QCOMPARE(f.dialog.size(), QSize(644, 499));
    QVERIFY(f.dialog.isWindow());
    QVERIFY(f.dialog.windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint));
    QCOMPARE(f.dialog.windowModality(), Qt::NonModal);
    QVERIFY(!f.dialog.isVisible());
    auto* title = f.find<QLabel>("label_Title");
    QCOMPARE(title->text(), QStringLiteral("DVR configure"));
    QCOMPARE(title->font().family(), QStringLiteral("Arial Black"));
    QVERIFY(title->font().bold());
    auto* progress = f.find<QProgressBar>("progressBar");
    QCOMPARE(progress->minimum(), 0);
    // A 0 to 1 range at 0 is the idle bar; the accepted firmware case sees it end at 2 of 2 and
    // return to this on reopening.
    QCOMPARE(progress->maximum(), 1);
    QCOMPARE(progress->value(), 0);
    auto* clock = f.find<QDateTimeEdit>("dateTimeEdit");
    QVERIFY(clock->calendarPopup());
    QCOMPARE(clock->toolTip(), QStringLiteral("The date and time will set to device immediately."));
    QCOMPARE(f.find<QGroupBox>("groupBox")->title(), QStringLiteral("WLAN Settings"));

    f.open();
    QVERIFY(f.dialog.isVisible());
    QVERIFY(f.dialog.IsOpen());
    // Video out, boot record, video length and the first and last hour boxes, 00 and 23, stay
    // hidden even though the dialog still fills them.
    for (const char* name : {"label_CvbsOut", "comboBox_CvbsOut", "checkBox_BootRecord", "label_VideoLength",
                             "comboBox_VideoLength", "checkBox_S00", "checkBox_S23"})
        QVERIFY2(f.find<QWidget>(name)->isHidden(), name);
    for (const char* name : {"comboBox_Resolution", "comboBox_Quality", "comboBox_FrameRate", "checkBox_MotionDetect",
                             "comboBox_MotionSensitivity", "checkBox_Son", "lineEdit_Password",
                             "lineEdit_NewPassword", "lineEdit_ConfirmPassword", "pushButton_ShowPassword",
                             "lineEdit_DeviceName", "comboBox_Channel", "comboBox_Language", "dateTimeEdit",
                             "lineEdit_Version", "pushButton_FormatSD", "pushButton_Recovery",
                             "pushButton_FirmwareUpdate", "progressBar", "pushButton_Okey", "pushButton_Cancel"})
        QVERIFY2(f.find<QWidget>(name)->isVisible(), name);

    QCOMPARE(itemsOf(f.find<QComboBox>("comboBox_Resolution")), CameraRecord::read().resolutionNames);
    QCOMPARE(itemsOf(f.find<QComboBox>("comboBox_Quality")), (QStringList{"Low", "Mid", "HIGH"}));
    const QStringList frameRates = itemsOf(f.find<QComboBox>("comboBox_FrameRate"));
    // Thirty entries from 1 FPS to 30 FPS, so index i means i+1 FPS; the tables rely on this when
    // index 9 sends 10.
    QCOMPARE(frameRates.size(), 30);
    QCOMPARE(frameRates.first(), QStringLiteral("1 FPS"));
    QCOMPARE(frameRates.last(), QStringLiteral("30 FPS"));
    QCOMPARE(itemsOf(f.find<QComboBox>("comboBox_MotionSensitivity")), (QStringList{"1", "2", "3", "4", "5"}));
    QCOMPARE(itemsOf(f.find<QComboBox>("comboBox_Language")), (QStringList{"English", "Japanese"}));
    QCOMPARE(itemsOf(f.find<QComboBox>("comboBox_VideoLength")), (QStringList{"1 Min", "3 Min", "5 Min"}));
    QCOMPARE(itemsOf(f.find<QComboBox>("comboBox_CvbsOut")), QStringList{"NTSC"});
    QCOMPARE(itemsOf(f.find<QComboBox>("comboBox_Channel")), WifiChannelNames);
    QCOMPARE(f.find<QCheckBox>("checkBox_S07")->text(), QStringLiteral("07"));
    for (const char* name : {"lineEdit_Password", "lineEdit_NewPassword", "lineEdit_ConfirmPassword"})
        QCOMPARE(f.find<QLineEdit>(name)->echoMode(), QLineEdit::Password);
}

// A second OpenSettings on the open dialog refills every widget from the new record, clears typed
// password text and sends nothing.
void TestCameraSettingDlg::fillsFromSettings()
{
    DialogFixture f;
    f.open();
    f.find<QLineEdit>("lineEdit_NewPassword")->setText(QStringLiteral("typed"));
    DeviceSettings camera = CameraRecord::read();
    // An unreported quality leaves the combo with no selection, index -1, instead of falling back
    // to the first item.
    camera.quality = NoValue;
    camera.frameRate = 29;
    camera.scheduleMode = 0;
    // Hour 0 is set while schedule mode is 0: the hour box still shows its flag, and only the
    // schedule tick follows the mode.
    camera.scheduleHours[0] = 1;
    f.open(camera);

    QCOMPARE(f.find<QComboBox>("comboBox_Resolution")->currentIndex(), 0);
    QCOMPARE(f.find<QComboBox>("comboBox_Quality")->currentIndex(), -1);
    QCOMPARE(f.find<QComboBox>("comboBox_FrameRate")->currentIndex(), 29);
    QCOMPARE(f.find<QComboBox>("comboBox_MotionSensitivity")->currentIndex(), 2);
    QCOMPARE(f.find<QComboBox>("comboBox_VideoLength")->currentIndex(), 1);
    QCOMPARE(f.find<QComboBox>("comboBox_CvbsOut")->currentIndex(), 0);
    QCOMPARE(f.find<QComboBox>("comboBox_Channel")->currentIndex(), 5);
    QVERIFY(f.find<QCheckBox>("checkBox_BootRecord")->isChecked());
    QVERIFY(!f.find<QCheckBox>("checkBox_MotionDetect")->isChecked());
    QVERIFY(!f.find<QCheckBox>("checkBox_Son")->isChecked());
    QVERIFY(f.find<QCheckBox>("checkBox_S00")->isChecked());
    // Hour 8 is among the flagged hours and hour 18 is not, although the schedule's end time is
    // 18:05.
    QVERIFY(f.find<QCheckBox>("checkBox_S08")->isChecked());
    QVERIFY(!f.find<QCheckBox>("checkBox_S18")->isChecked());
    QCOMPARE(f.find<QDateTimeEdit>("dateTimeEdit")->dateTime(), camera.cameraTime);
    QCOMPARE(f.find<QLineEdit>("lineEdit_Version")->text(), QStringLiteral("NV-1.2.3"));
    QCOMPARE(f.find<QLineEdit>("lineEdit_DeviceName")->text(), QStringLiteral("NORVA_DVR"));
    QVERIFY(f.find<QLineEdit>("lineEdit_NewPassword")->text().isEmpty());
    // Filling, including setting the clock editor, must not send SetDate or any other command.
    QVERIFY(f.link.Sent().isEmpty());
}

void TestCameraSettingDlg::okSendsChangedSettings_data()
{
    QTest::addColumn<QString>("camera");  // field=value the camera reported differently
    QTest::addColumn<QString>("action");  // what the user does before OK
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<int>("code");
    const auto row = [](const char* name, const char* camera, const char* action, const QString& sent,
                        int code = Bits(SettingsOutcome::Accepted)) {
        QTest::newRow(name) << QString::fromLatin1(camera) << QString::fromLatin1(action)
                            << (sent.isEmpty() ? QStringList() : QStringList{sent}) << code;
    };
    const QString hours = CameraRecord::Hours;
    row("untouched", "", "", QString());
    // Index 9 is the tenth entry, 10 FPS, so what goes out is the FPS number, not the index.
    row("frame rate 4 to 9", "", "comboBox_FrameRate=9", command(Protocol::SetFrameRate, QStringLiteral("10")));
    // Resolution index 1 goes out as 2, one higher, and also adds ResolutionChanged to the close
    // code.
    row("second resolution", "", "comboBox_Resolution=1", command(Protocol::SetFrontCamera, QStringLiteral("2")),
        Bits(SettingsOutcome::Accepted | SettingsOutcome::ResolutionChanged));
    // The chosen quality goes out in capitals, MID, though the item reads Mid, and is sent because
    // the reported value was not a known one.
    row("quality chosen after an unknown one", "quality=255", "comboBox_Quality=1",
        command(Protocol::SetQuality, QStringLiteral("MID")));
    row("motion detection ticked", "", "checkBox_MotionDetect",
        command(Protocol::SetMotionDetection, QStringLiteral("ON")));
    // Unticking the schedule keeps the hour flags unchanged and sends mode 0.
    row("schedule unticked", "", "checkBox_Son", scheduleCommand(0, hours));
    // A reported mode of 2 shows as ticked, and OK then sends mode 1 without any user action.
    row("schedule mode 2 reported", "scheduleMode=2", "", scheduleCommand(1, hours));
    // Ticking hour 7 sets the eighth character of the hour string to 1.
    row("hour ticked", "", "checkBox_S07", scheduleCommand(1, QStringLiteral("000000011111111111000000")));
    // Channel index 10 goes out as 11.
    row("channel chosen", "", "comboBox_Channel=10", command(Protocol::SetHwChannel, QStringLiteral("11")));
    // A setting the camera did not report shows no value and goes out only
    // when the user sets it.
    row("channel 255 reported", "wifiChannel=255", "", command(Protocol::SetHwChannel, QStringLiteral("1")));
    // An unreported boot record or motion detection leaves its box unticked and sends nothing on
    // OK.
    row("boot record not reported", "bootRecord=255", "", QString());
    row("motion detection not reported", "motionDetection=255", "", QString());
    row("motion detection not reported, then ticked", "motionDetection=255", "checkBox_MotionDetect",
        command(Protocol::SetMotionDetection, QStringLiteral("ON")));
    row("quality not reported", "quality=255", "", QString());
    // A reported value beyond the combo's items sends nothing on OK.
    row("video length the form cannot show", "videoLength=3", "", QString());
    row("video out the form cannot show", "videoOut=1", "", QString());
}

void TestCameraSettingDlg::okSendsChangedSettings()
{
    QFETCH(QString, camera);
    QFETCH(QString, action);
    DeviceSettings settings = CameraRecord::read();
    // camera is field=value; edit must know the field, or the row fails here before the dialog
    // opens.
    if (!camera.isEmpty())
        QVERIFY(CameraRecord::edit(settings, camera.section(QLatin1Char('='), 0, 0),
                                   camera.section(QLatin1Char('='), 1).toInt()));
    DialogFixture f;
    f.open(settings);
    // For each unreported field, first check that the widget shows no value.
    if (settings.bootRecord == NoValue)
        QVERIFY(!f.find<QCheckBox>("checkBox_BootRecord")->isChecked());
    if (settings.motionDetection == NoValue)
        QVERIFY(!f.find<QCheckBox>("checkBox_MotionDetect")->isChecked());
    if (settings.wifiChannel == NoValue)
        QCOMPARE(f.find<QComboBox>("comboBox_Channel")->currentIndex(), 0);
    const QByteArray widget = action.section(QLatin1Char('='), 0, 0).toLatin1();
    // An action with = sets a combo index, a bare name clicks a check box, and an empty one does
    // nothing.
    if (action.contains(QLatin1Char('=')))
        f.find<QComboBox>(widget.constData())->setCurrentIndex(action.section(QLatin1Char('='), 1).toInt());
    else if (!action.isEmpty())
        f.find<QCheckBox>(widget.constData())->click();

    f.press("pushButton_Okey");
    // QTEST compares against the current row's commands column.
    QTEST(f.link.Sent(), "commands");
    QFETCH(int, code);
    // Exactly one close is reported, carrying the row's code, and OK hides the dialog.
    QCOMPARE(f.closes, QList<int>{code});
    QVERIFY(!f.dialog.isVisible());
    QVERIFY(!f.dialog.IsOpen());
}

void TestCameraSettingDlg::passwordChecks_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("proposed");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("commands");
    const QString right = QStringLiteral("12345678");
    const auto wifi = [](const QString& password) {
        return QStringList{command(Protocol::SetWifiName, QStringLiteral("NORVA_DVR")) +
                           QLatin1String(Protocol::SetWifiPasswordKey) + password};
    };
    // With the current password right, a seven-character new one fails the 8 to 63 length check.
    QTest::newRow("seven characters") << right << "abcdefg" << "abcdefg"
                                      << "The length of password must be 8~63 characters!" << QStringList();
    // The current password and the new one's length are both wrong here, yet only the
    // current-password message appears, so that check comes first.
    QTest::newRow("wrong current password first") << "1234567" << "abcdefg" << "abcdefg"
                                                  << "Current password is incorrect!" << QStringList();
    QTest::newRow("confirmation differs") << right << "abcdefgh" << "abcdefgi"
                                          << "New password and confirmation do not match!" << QStringList();
    // A new password holding CMD_ is refused with the message that covers both the SSID and the
    // password.
    QTest::newRow("message prefix") << right << "abcdCMD_" << "abcdCMD_"
                                    << "The WIFI SSID and password must not contain \"CMD_\"!" << QStringList();
    // A valid change sends a single command: SetWifiName, the reported name, the password key and
    // the new password, run together.
    QTest::newRow("new password") << right << "abcdefgh" << "abcdefgh" << "" << wifi(QStringLiteral("abcdefgh"));
    // Proposing the current password again sends nothing and closes with plain Accepted.
    QTest::newRow("same password again") << right << right << right << "" << QStringList();
    const QString japanese = QString::fromUtf8("日本語のパスワード1");
    // Non-ASCII characters are refused even though the length is within range.
    QTest::newRow("Japanese password") << right << japanese << japanese
                                       << "The password may hold only ASCII letters, digits, spaces and symbols!"
                                       << QStringList();
}

void TestCameraSettingDlg::passwordChecks()
{
    QFETCH(QString, current);
    QFETCH(QString, proposed);
    QFETCH(QString, confirmation);
    QFETCH(QString, message);
    QFETCH(QStringList, commands);
    DialogFixture f;
    // Created before OK is pressed, so each box that OK raises is answered and its text recorded.
    ModalAnswerer answerer;
    f.open();
    f.find<QLineEdit>("lineEdit_Password")->setText(current);
    f.find<QLineEdit>("lineEdit_NewPassword")->setText(proposed);
    f.find<QLineEdit>("lineEdit_ConfirmPassword")->setText(confirmation);
    f.press("pushButton_Okey");

    QCOMPARE(f.link.Sent(), commands);
    // A refusal shows exactly one box and leaves the dialog open with no close; success shows none
    // and adds NetworkChanged only when a command went out.
    if (!message.isEmpty()) {
        QCOMPARE(answerer.texts(), QStringList{message});
        QVERIFY(f.dialog.isVisible());
        QVERIFY(f.closes.isEmpty());
    } else {
        QVERIFY(answerer.texts().isEmpty());
        QCOMPARE(f.closes, QList<int>{commands.isEmpty() ? Bits(SettingsOutcome::Accepted) : Bits(SettingsOutcome::Accepted | SettingsOutcome::NetworkChanged)});
    }
}

void TestCameraSettingDlg::wifiChangeGoesOutAsBytes_data()
{
    QTest::addColumn<QByteArray>("reported");
    QTest::addColumn<QString>("typedName");  // empty: the name box is left alone
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<QByteArray>("sent");
    const QByteArray head = Protocol::SetWifiName;
    const QByteArray key = Protocol::SetWifiPasswordKey;
    // The reported name's bytes are sent unchanged whatever their encoding, including bytes that
    // are not valid UTF-8.
    QTest::newRow("UTF-8 name kept") << QByteArray("Caf\xc3\xa9_DVR") << "" << "abcdefgh"
                                     << head + "Caf\xc3\xa9_DVR" + key + "abcdefgh";
    QTest::newRow("Latin-1 name kept") << QByteArray("Caf\xe9_DVR") << "" << "abcdefgh"
                                       << head + "Caf\xe9_DVR" + key + "abcdefgh";
    QTest::newRow("name that is no text kept") << QByteArray("\xff\xfeNet\x80") << "" << "abcdefgh"
                                               << head + "\xff\xfeNet\x80" + key + "abcdefgh";
    // The name box is shown, not taken over.
    QTest::newRow("name typed over") << QByteArray("NORVA_DVR") << QString::fromUtf8("Café_DVR") << "abcdefgh"
                                     << head + "NORVA_DVR" + key + "abcdefgh";
}

void TestCameraSettingDlg::wifiChangeGoesOutAsBytes()
{
    QFETCH(QByteArray, reported);
    QFETCH(QString, typedName);
    QFETCH(QString, newPassword);
    DeviceSettings camera = CameraRecord::read();
    camera.wifiName = reported;
    DialogFixture f;
    f.open(camera);
    // The box shows the name decoded as UTF-8, which loses Latin-1 and invalid bytes; what goes
    // out still comes from the reported bytes.
    QCOMPARE(f.find<QLineEdit>("lineEdit_DeviceName")->text(), QString::fromUtf8(reported));
    if (!typedName.isEmpty())
        f.find<QLineEdit>("lineEdit_DeviceName")->setText(typedName);
    if (!newPassword.isEmpty()) {
        f.find<QLineEdit>("lineEdit_Password")->setText(QStringLiteral("12345678"));
        f.find<QLineEdit>("lineEdit_NewPassword")->setText(newPassword);
        f.find<QLineEdit>("lineEdit_ConfirmPassword")->setText(newPassword);
    }
    f.press("pushButton_Okey");
    // SentBytes rather than Sent: decoding to text would hide whether the reported bytes survived
    // unchanged.
    QTEST(f.link.SentBytes().value(0), "sent");
    QCOMPARE(f.link.SentBytes().size(), 1);
    QCOMPARE(f.closes, QList<int>{Bits(SettingsOutcome::Accepted | SettingsOutcome::NetworkChanged)});
}

void TestCameraSettingDlg::dateTimeSentAtOnce_data()
{
    QTest::addColumn<bool>("reopen");
    QTest::newRow("filling changes the editor") << false;
    QTest::newRow("filling leaves the editor as it was") << true;
}

void TestCameraSettingDlg::dateTimeSentAtOnce()
{
    QFETCH(bool, reopen);
    DialogFixture f;
    f.open();
    // After Cancel and reopening, filling sets the same time, so the editor does not change; the
    // other row opens once, where filling does change it. Neither may send SetDate.
    if (reopen) {
        f.press("pushButton_Cancel");
        f.open();
    }
    QVERIFY(f.link.Sent().isEmpty());

    auto* clock = f.find<QDateTimeEdit>("dateTimeEdit");
    // Each change goes out at once, one SetDate per change as yyyy-MM-dd HH:mm:ss, and Cancel does
    // not take them back.
    clock->setDateTime(QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5)));
    clock->setDateTime(QDateTime(QDate(2025, 1, 2), QTime(3, 4, 6)));
    f.press("pushButton_Cancel");
    QCOMPARE(f.link.Sent(), (QStringList{command(Protocol::SetDate, QStringLiteral("2025-01-02 03:04:05")),
                                         command(Protocol::SetDate, QStringLiteral("2025-01-02 03:04:06"))}));
}

void TestCameraSettingDlg::computerTimeSentAtOnce()
{
    DialogFixture f;
    f.open();
    // The sent time must lie between clocks read before and after the press, with two seconds'
    // slack as it is sent in whole seconds.
    const QDateTime before = QDateTime::currentDateTime();
    f.press("pushButton_ComputerTime");
    const QDateTime after = QDateTime::currentDateTime();
    QCOMPARE(f.link.Sent().size(), 1);
    const QString sent = f.link.Sent().first();
    QVERIFY2(sent.startsWith(QLatin1String(Protocol::SetDate)), qPrintable(sent));
    // Dropping the command name leaves just the time text.
    const QString text = sent.mid(int(qstrlen(Protocol::SetDate)));
    const QDateTime set = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QVERIFY2(set.isValid(), qPrintable(text));
    QVERIFY2(set >= before.addSecs(-2) && set <= after.addSecs(2), qPrintable(text));
    QCOMPARE(f.find<QDateTimeEdit>("dateTimeEdit")->dateTime(), set);

    // Pressed again within the same second, the time still goes out.
    f.find<QDateTimeEdit>("dateTimeEdit")->setDateTime(set);
    // The editor already holds this time, so a press that sent only on an editor change would send
    // nothing here.
    f.link.Clear();
    f.press("pushButton_ComputerTime");
    QCOMPARE(f.link.Sent().size(), 1);
}

void TestCameraSettingDlg::showPasswordToggles()
{
    DialogFixture f;
    f.open();
    auto* button = f.find<QPushButton>("pushButton_ShowPassword");
    // One button switches all three password boxes between Normal and Password echo, and its own
    // text between Hide and Show.
    button->click();
    QCOMPARE(button->text(), QStringLiteral("Hide"));
    for (const char* name : {"lineEdit_Password", "lineEdit_NewPassword", "lineEdit_ConfirmPassword"})
        QCOMPARE(f.find<QLineEdit>(name)->echoMode(), QLineEdit::Normal);
    button->click();
    QCOMPARE(button->text(), QStringLiteral("Show"));
    QCOMPARE(f.find<QLineEdit>("lineEdit_ConfirmPassword")->echoMode(), QLineEdit::Password);
}

void TestCameraSettingDlg::endingWithoutOk_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("Cancel") << true;
    QTest::newRow("window closed") << false;
}

void TestCameraSettingDlg::endingWithoutOk()
{
    QFETCH(bool, cancel);
    DialogFixture f;
    f.open();
    // A change made before Cancel or the window's close is dropped.
    f.find<QComboBox>("comboBox_FrameRate")->setCurrentIndex(9);
    if (cancel)
        f.press("pushButton_Cancel");
    else
        f.dialog.close();
    QVERIFY(f.link.Sent().isEmpty());
    // Ending without OK still reports Accepted, with no change bits.
    QCOMPARE(f.closes, QList<int>{Bits(SettingsOutcome::Accepted)});
    QVERIFY(!f.dialog.isVisible());
    QVERIFY(!f.dialog.IsOpen());
}

void TestCameraSettingDlg::formatSd_data()
{
    QTest::addColumn<int>("confirm");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QString>("result");
    // The thirty-error script gives FORMAT_ERROR to thirty queries in a row, which the job reports
    // as failure.
    QList<int> thirtyErrors;
    for (int i = 0; i < 30; ++i)
        thirtyErrors << FORMAT_ERROR;
    QTest::newRow("cancelled") << int(QMessageBox::Cancel) << QList<int>() << QString();
    QTest::newRow("busy, busy, idle") << int(QMessageBox::Ok) << QList<int>{FORMAT_BUSY, FORMAT_BUSY, FORMAT_IDLE}
                                      << QStringLiteral("Format successed.");
    QTest::newRow("thirty errors") << int(QMessageBox::Ok) << thirtyErrors << QStringLiteral("Format failed.");
    // An empty script leaves every query unanswered, so the job ends on the answer timeout set in
    // formatSd.
    QTest::newRow("no answer") << int(QMessageBox::Ok) << QList<int>()
                               << QStringLiteral("The camera stopped answering while formatting the SD card.");
}

void TestCameraSettingDlg::formatSd()
{
    QFETCH(int, confirm);
    QFETCH(QList<int>, answers);
    QFETCH(QString, result);
    DialogFixture f;
    // A short answer timeout keeps the no-answer case brief.
    f.dialog.CardFormat().SetAnswerTimeout(200);
    answerFormatQueries(f, answers);
    QSignalSpy formatted(&f.dialog, &CameraSettingDlg::CardFormatted);
    // confirm answers the format question: Cancel ends the case at the question, Ok starts the
    // format.
    ModalAnswerer answerer{QMessageBox::StandardButton(confirm)};
    f.open();
    auto* state = f.find<QLabel>("label_FormatStatus");
    QVERIFY(state->text().isEmpty());
    f.press("pushButton_FormatSD");
    // An empty result is the cancelled row: only the question was shown, with nothing sent, no
    // wait cursor and no status text.
    if (result.isEmpty()) {
        QCOMPARE(answerer.texts(), QStringList{FormatQuestion});
        QVERIFY(f.link.Sent().isEmpty());
        QVERIFY(!f.hasWaitCursor());
        QVERIFY(state->text().isEmpty());
        return;
    }
    QCOMPARE(f.link.Sent(), QStringList{command(Protocol::FormatCard)});
    QVERIFY(f.hasWaitCursor());
    QCOMPARE(state->text(), QStringLiteral("Formatting the SD card..."));
    // The format goes on, and ends with its message, after the dialog closed.
    f.press("pushButton_Cancel");
    QTRY_COMPARE_WITH_TIMEOUT(answerer.texts(), (QStringList{FormatQuestion, result}),
                              CamsimProcess::scaledTimeout(5000));
    QVERIFY(!f.hasWaitCursor());
    QVERIFY(!f.dialog.CardFormat().IsRunning());
    QVERIFY(state->text().isEmpty());
    // CardFormatted fires only when the format succeeded.
    QCOMPARE(formatted.size(), result == QLatin1String("Format successed.") ? 1 : 0);
}

void TestCameraSettingDlg::factoryReset_data()
{
    QTest::addColumn<int>("confirm");
    QTest::newRow("cancelled") << int(QMessageBox::Cancel);
    QTest::newRow("confirmed") << int(QMessageBox::Ok);
}

void TestCameraSettingDlg::factoryReset()
{
    QFETCH(int, confirm);
    const bool confirmed = confirm == QMessageBox::Ok;
    DialogFixture f;
    QSignalSpy quit(&f.dialog, &CameraSettingDlg::QuitRequested);
    ModalAnswerer answerer{QMessageBox::StandardButton(confirm)};
    f.open();
    f.press("pushButton_Recovery");
    // Only Ok sends FactoryReset; it then shows the re-run message and signals QuitRequested once.
    QCOMPARE(f.link.Sent(), confirmed ? QStringList{command(Protocol::FactoryReset)} : QStringList());
    QCOMPARE(answerer.texts(), confirmed ? (QStringList{RecoveryQuestion,
                                                        "Please re-run this APP while recover successed."})
                                         : QStringList{RecoveryQuestion});
    QCOMPARE(quit.size(), confirmed ? 1 : 0);
}

void TestCameraSettingDlg::enterCancelsMaintenance_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("question");
    // Each question is matched by prefix; the firmware one goes on with the file's size and CRC.
    QTest::newRow("format") << "pushButton_FormatSD" << FormatQuestion;
    QTest::newRow("factory reset") << "pushButton_Recovery" << RecoveryQuestion;
    QTest::newRow("firmware") << "pushButton_FirmwareUpdate" << "Update the camera with firmware.img (";
}

// Enter in a maintenance question is Cancel: a key pressed by habit
// destroys nothing.
void TestCameraSettingDlg::enterCancelsMaintenance()
{
    QFETCH(QString, button);
    QFETCH(QString, question);
    QTemporaryDir dir;
    // A three-byte file, so the firmware path passes the check for a readable, non-empty file and
    // reaches its question.
    const QString image = dir.filePath(QStringLiteral("firmware.img"));
    {
        QFile file(image);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write("abc"), qint64(3));
    }
    DialogFixture f;
    // The chooser is replaced, so no file dialog opens and the test file is always chosen.
    f.dialog.SetFileChooser([&](QWidget*, const QString&, const QString&, const QString&) { return image; });
    QSignalSpy quit(&f.dialog, &CameraSettingDlg::QuitRequested);
    // NoButton makes the answerer press Enter instead of clicking a button.
    ModalAnswerer answerer{QMessageBox::NoButton};
    f.open();
    f.press(qPrintable(button));
    QTRY_COMPARE_WITH_TIMEOUT(answerer.texts().size(), 1, CamsimProcess::scaledTimeout(5000));
    QVERIFY2(answerer.texts().first().startsWith(question), qPrintable(answerer.texts().first()));
    // Cancel being the default button is what makes Enter decline.
    QCOMPARE(answerer.defaultButtons(), QList<QMessageBox::StandardButton>{QMessageBox::Cancel});
    // The firmware question follows a CRC summed from the event loop, so wait until the job has
    // stopped and the cursor is restored.
    QTRY_VERIFY_WITH_TIMEOUT(!f.dialog.Firmware().IsRunning() && !f.hasWaitCursor(),
                             CamsimProcess::scaledTimeout(5000));
    QVERIFY(f.link.Sent().isEmpty());
    QVERIFY(!f.dialog.CardFormat().IsRunning());
    QCOMPARE(quit.size(), 0);
    QVERIFY(f.find<QPushButton>("pushButton_FirmwareUpdate")->isEnabled());
    // Still only one box: declining opened no follow-up message.
    QCOMPARE(answerer.texts().size(), 1);
}

void TestCameraSettingDlg::formatQuestionCountsFiles_data()
{
    QTest::addColumn<int>("listed");
    QTest::addColumn<QString>("detail");
    // -1 stands for no file list made since connecting; the detail then says the count is unknown.
    QTest::newRow("no listing yet") << -1
                                    << "No file list was made since connecting, so how many files the card holds "
                                       "is unknown. All of them will be erased.";
    QTest::newRow("42 listed") << 42 << "Files on the card at the last file list: 42. All of them will be erased.";
}

void TestCameraSettingDlg::formatQuestionCountsFiles()
{
    QFETCH(int, listed);
    DialogFixture f;
    ModalAnswerer answerer{QMessageBox::Cancel};
    // Set before opening; the count appears in the question's informative text.
    f.dialog.SetListedFileCount(listed);
    f.open();
    f.press("pushButton_FormatSD");
    QCOMPARE(answerer.texts(), QStringList{FormatQuestion});
    // value(0) gives an empty string when no box opened, so the compare fails instead of indexing
    // past the end.
    QTEST(answerer.informativeTexts().value(0), "detail");
}

void TestCameraSettingDlg::firmwareChooser_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QStringList>("messages");
    // An empty path from the chooser is a cancel and opens no box at all.
    QTest::newRow("cancelled") << QString() << QStringList();
    QTest::newRow("unreadable file") << QStringLiteral("/nonexistent/firmware.img")
                                     << QStringList{"The firmware file cannot be read or is empty:\n"
                                                    "/nonexistent/firmware.img"};
}

void TestCameraSettingDlg::firmwareChooser()
{
    QFETCH(QString, chosen);
    DialogFixture f;
    QStringList asked;
    QWidget* askedParent = nullptr;
    // Records what the dialog passes to the chooser: itself as parent, the caption, the home
    // folder and the filter.
    f.dialog.SetFileChooser([&](QWidget* parent, const QString& caption, const QString& folder, const QString& filter) {
        askedParent = parent;
        asked << caption << folder << filter;
        return chosen;
    });
    ModalAnswerer answerer;
    f.open();
    f.press("pushButton_FirmwareUpdate");
    QCOMPARE(askedParent, &f.dialog);
    QCOMPARE(asked, (QStringList{"Open image file", QDir::homePath(), "Firmware images (*.img *.bin);;img files(*)"}));
    QTEST(answerer.texts(), "messages");
    // In neither case does anything go out, the wait cursor stay, the button stay disabled or the
    // dialog close.
    QVERIFY(f.link.Sent().isEmpty());
    QVERIFY(!f.hasWaitCursor());
    QVERIFY(f.find<QPushButton>("pushButton_FirmwareUpdate")->isEnabled());
    QVERIFY(f.dialog.isVisible());
}

void TestCameraSettingDlg::firmwareThroughCamsim_data()
{
    QTest::addColumn<bool>("portOpen");
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("accepted") << true << true;
    QTest::newRow("upload port closed") << false << true;
    QTest::newRow("not confirmed") << true << false;
}

void TestCameraSettingDlg::firmwareThroughCamsim()
{
    QFETCH(bool, portOpen);
    QFETCH(bool, confirmed);
    CamsimProcess camsim;
    QVERIFY(camsim.start());
    CamsimCommandLink link;
    QVERIFY(link.connectTo(camsim.commandPort()));
    quint16 port = camsim.uploadPort();
    // For the closed-port row a server listens on a free port and is destroyed at the end of this
    // block, leaving a port with no listener.
    if (!portOpen) {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("firmware.img"));
    {
        QFile image(path);
        QVERIFY(image.open(QIODevice::WriteOnly));
        // 20000 bytes of 'f'; the question shows this size formatted by the current locale, with
        // the file's CRC.
        QCOMPARE(image.write(QByteArray(20000, 'f')), qint64(20000));
    }
    DialogFixture f;
    f.dialog.SetFileChooser([&](QWidget*, const QString&, const QString&, const QString&) { return path; });
    // camsim's upload verdict is fed to the dialog through this link, as the client's session
    // would do.
    QObject::connect(&link, &CamsimCommandLink::verdict, &f.dialog, &CameraSettingDlg::FirmwareVerdictReceived);
    ModalAnswerer answerer{confirmed ? QMessageBox::Ok : QMessageBox::Cancel};
    // A failure comes from inside the upload socket's own signal: its box
    // opens only after that has returned.
    int boxesAtFailure = -1;
    // Counts the boxes already open when Failed fires; 1 means only the question, so the failure
    // box opened afterwards.
    connect(&f.dialog.Firmware(), &FirmwareUpload::Failed, this, [&] { boxesAtFailure = answerer.texts().size(); });
    // The camsim link replaces the recording one, with the real or the closed upload port.
    f.open(CameraRecord::read(), &link, port);
    f.press("pushButton_FirmwareUpdate");
    // The wait cursor and disabled button appear at once, before any command is sent.
    QVERIFY(f.hasWaitCursor());
    QVERIFY(!f.find<QPushButton>("pushButton_FirmwareUpdate")->isEnabled());
    QCOMPARE(link.sent().size(), 0);  // the CRC is summed first, from the event loop
    // Before anything goes out, the user sees what will be sent.
    const QString crc = Crc32b::FileCrc32(path);
    // The expected question, built from the locale's size text and a CRC computed here over the
    // same file.
    const QString question = QStringLiteral("Update the camera with firmware.img (%1, CRC %2)? Do not switch the "
                                            "camera off.")
                                 .arg(QLocale().formattedDataSize(20000), crc);
    QTRY_COMPARE_WITH_TIMEOUT(answerer.texts().value(0), question, CamsimProcess::scaledTimeout(5000));
    auto* progress = f.find<QProgressBar>("progressBar");

    // Declined: the CRC command reaches neither the link nor camsim, the job stops and the button
    // is enabled again.
    if (!confirmed) {
        QTRY_VERIFY_WITH_TIMEOUT(!f.hasWaitCursor(), CamsimProcess::scaledTimeout(5000));
        QVERIFY(!f.dialog.Firmware().IsRunning());
        QVERIFY(link.sent().isEmpty());
        QVERIFY(!camsim.sentCommands().contains(QLatin1String(Protocol::OtaUploadFileCrc) + crc));
        QVERIFY(f.find<QPushButton>("pushButton_FirmwareUpdate")->isEnabled());
        QCOMPARE(answerer.texts(), QStringList{question});
        return;
    }
    // Accepted by camsim: the dialog closes with plain Accepted and the bar ends at 2 of 2.
    if (portOpen) {
        QTRY_VERIFY_WITH_TIMEOUT(!f.dialog.isVisible(), CamsimProcess::scaledTimeout(5000));
        QCOMPARE(f.closes, QList<int>{Bits(SettingsOutcome::Accepted)});
        QCOMPARE(progress->maximum(), 2);
        QCOMPARE(progress->value(), 2);
        QCOMPARE(answerer.texts(), QStringList{question});
        // Opened again, the window shows no upload of its own yet.
        f.open(CameraRecord::read(), &link, port);
        QCOMPARE(progress->value(), 0);
        QCOMPARE(progress->maximum(), 1);
    } else {
        // Closed port: the failure message follows the question and the dialog stays open.
        QTRY_COMPARE_WITH_TIMEOUT(answerer.texts(),
                                  (QStringList{question, "The camera did not accept the firmware upload connection."}),
                                  CamsimProcess::scaledTimeout(5000));
        QVERIFY(f.dialog.isVisible());
        QCOMPARE(boxesAtFailure, 1);
    }
    // Both confirmed rows send exactly one command, the CRC command with the CRC appended.
    QCOMPARE(link.sent(), QStringList{QLatin1String(Protocol::OtaUploadFileCrc) + crc});
    QVERIFY(!f.hasWaitCursor());
    QVERIFY(f.find<QPushButton>("pushButton_FirmwareUpdate")->isEnabled());
}

void TestCameraSettingDlg::retranslates()
{
    DialogFixture f;
    f.open();
    // Pressing Show first makes the button read Hide, so a text changed at run time is
    // retranslated too.
    f.press("pushButton_ShowPassword");
    MarkingTranslator translator("CameraSettingDlg");
    // Installing a translator posts a LanguageChange event, which reaches the dialog through the
    // event loop, hence QTRY_COMPARE.
    QVERIFY(QCoreApplication::installTranslator(&translator));
    QTRY_COMPARE(f.dialog.windowTitle(), QStringLiteral("[Setting]"));
    QCOMPARE(f.find<QLabel>("label_Title")->text(), QStringLiteral("[DVR configure]"));
    QCOMPARE(f.find<QPushButton>("pushButton_ShowPassword")->text(), QStringLiteral("[Hide]"));
    // Combo items are retranslated as well.
    QCOMPARE(f.find<QComboBox>("comboBox_Quality")->itemText(0), QStringLiteral("[Low]"));

    ModalAnswerer answerer;
    // A wrong current password raises a box, showing that message texts also pass through the
    // translator.
    f.find<QLineEdit>("lineEdit_Password")->setText(QStringLiteral("wrong"));
    f.find<QLineEdit>("lineEdit_NewPassword")->setText(QStringLiteral("abcdefgh"));
    f.press("pushButton_Okey");
    QCOMPARE(answerer.texts(), QStringList{"[Current password is incorrect!]"});
}

void TestCameraSettingDlg::readBackReport_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("line");
    // field and value change both the form and the asked record; taken says whether the camera's
    // read-back equals what was asked.
    QTest::newRow("frame rate taken") << "frameRate" << 9 << true << QString();
    // Index 9 asks 10 FPS, while the reported frameRate 4 reads as 5 FPS.
    QTest::newRow("frame rate kept") << "frameRate" << 9 << false
                                     << "Frame Rate: asked 10 FPS, the camera still reports 5 FPS";
    // Index 0 is Low; the reported quality 2 is HIGH.
    QTest::newRow("quality kept") << "quality" << 0 << false << "Quality: asked Low, the camera still reports HIGH";
    QTest::newRow("resolution kept") << "frontResolution" << 1 << false
                                     << "Resolution: asked 720P, the camera still reports 1080P";
    QTest::newRow("motion detection kept") << "motionDetection" << 1 << false
                                           << "MotionDetect: asked On, the camera still reports Off";
    QTest::newRow("schedule kept") << "scheduleMode" << 0 << false
                                   << "Schedule Record: asked Off, the camera still reports On";
    // The reported channel 5 reads as 6, and index 10 asks 11.
    QTest::newRow("channel kept") << "wifiChannel" << 10 << false
                                  << "Channel: asked 11, the camera still reports 6";
    // The password line names no password, old or new.
    QTest::newRow("password kept") << "password" << 0 << false << "The camera did not take the new Wi-Fi password.";
}

void TestCameraSettingDlg::readBackReport()
{
    QFETCH(QString, field);
    QFETCH(int, value);
    QFETCH(bool, taken);
    QFETCH(QString, line);
    const DeviceSettings camera = CameraRecord::read();
    DialogFixture f;
    ModalAnswerer answerer;
    f.open(camera);
    // SentChanges is false right after opening and must become true once OK has sent a change.
    QVERIFY(!f.dialog.SentChanges());
    DeviceSettings asked = camera;
    if (field == QLatin1String("password")) {
        f.find<QLineEdit>("lineEdit_Password")->setText(QStringLiteral("12345678"));
        f.find<QLineEdit>("lineEdit_NewPassword")->setText(QStringLiteral("n3w-secret"));
        f.find<QLineEdit>("lineEdit_ConfirmPassword")->setText(QStringLiteral("n3w-secret"));
        asked.wifiPassword = QByteArrayLiteral("n3w-secret");
    } else if (field == QLatin1String("motionDetection")) {
        f.find<QCheckBox>("checkBox_MotionDetect")->click();
    } else if (field == QLatin1String("scheduleMode")) {
        f.find<QCheckBox>("checkBox_Son")->click();
    } else {
        const char* box = field == QLatin1String("frameRate")         ? "comboBox_FrameRate"
                          : field == QLatin1String("quality")         ? "comboBox_Quality"
                          : field == QLatin1String("frontResolution") ? "comboBox_Resolution"
                                                                      : "comboBox_Channel";
        f.find<QComboBox>(box)->setCurrentIndex(value);
    }
    // password is no edit field; asked already holds the new password.
    if (field != QLatin1String("password"))
        QVERIFY(CameraRecord::edit(asked, field, value));
    f.press("pushButton_Okey");
    QVERIFY(answerer.texts().isEmpty());
    QVERIFY(f.dialog.SentChanges());

    // The report compares a read-back with what OK asked: passing asked means every change was
    // taken, passing the original camera means the change was kept back.
    const QString report = f.dialog.NotTakenReport(taken ? asked : camera);
    if (taken) {
        QVERIFY(report.isEmpty());
        return;
    }
    QCOMPARE(report, "The camera did not take every new setting:\n" + line);
    // Neither the new nor the current password appears in the report.
    QVERIFY(!report.contains(QLatin1String("n3w-secret")));
    QVERIFY(!report.contains(QLatin1String("12345678")));
}

QTEST_MAIN(TestCameraSettingDlg)
#include "test_camera_setting_dlg.moc"
