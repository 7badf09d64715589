/*
 * Tests SettingsPlan::Build, which compares the settings read from the camera with the edited
 * ones, together with a password entry. It yields a check result, the list of command byte strings
 * to send, and outcome flags. CameraRecord::read supplies one recorded baseline, and
 * CameraRecord::edit changes a single field by name. Cases check single edits against their exact
 * command text, the fixed order of commands when every field changes, password and Wi-Fi name
 * validation, that the camera's name bytes go back unchanged, and the DateSetCommand format.
 */
#include "device/SettingsPlan.h"
#include "protocol/Protocol.h"
#include "tests/config/CameraRecord.h"

#include <QtTest>

namespace {

// The outcome's bits, as the cases list them.
int Bits(SettingsOutcomes outcome)
{
    // Converted to int so that QCOMPARE and QTEST print the flag combination as a number.
    return int(outcome);
}

using CameraRecord::Hours;

void edit(DeviceSettings& settings, const QString& field, int value)
{
    // QVERIFY2 returns only from this helper, so a rejected field name is recorded as a failure,
    // and the caller goes on to build the plan.
    QVERIFY2(CameraRecord::edit(settings, field, value), qPrintable(field));
}

QString schedule(int mode, const QString& hours)
{
    // The whole schedule goes in one command: the mode, a 24-character hour mask, and a period
    // that no case edits.
    return QLatin1String(Protocol::SetScheduleConfig) +
           QStringLiteral("Mode%1Hour%2Period08:00-18:05").arg(mode).arg(hours);
}

QString wifi(const QString& password)
{
    // The Wi-Fi name and password travel in one command, always with the baseline's name.
    return QLatin1String(Protocol::SetWifiName) + QStringLiteral("NORVA_DVR") +
           QLatin1String(Protocol::SetWifiPasswordKey) + password;
}

// All three fields empty: no password change is asked for.
const PasswordEntry NoPasswordChange{QString(), QString(), QString()};

QList<QByteArray> wire(const QStringList& commands)
{
    // Commands are compared as UTF-8 bytes, the form Build returns.
    QList<QByteArray> bytes;
    for (const QString& command : commands)
        bytes << command.toUtf8();
    return bytes;
}

}  // namespace

class TestSettingsPlan : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void singleChange_data();
    void singleChange();
    void everyChangeInOrder();
    void passwords_data();
    void passwords();
    void wifiName_data();
    void wifiName();
    void dateSetCommand_data();
    void dateSetCommand();
};

void TestSettingsPlan::singleChange_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("hVariant");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<int>("code");
    // An empty command means nothing is expected to be sent; the code defaults to Accepted alone.
    const auto row = [](const char* name, const char* field, int value, const QString& command, int code = Bits(SettingsOutcome::Accepted),
                        bool hVariant = false) {
        QTest::newRow(name) << QString::fromLatin1(field) << value << hVariant
                            << (command.isEmpty() ? QStringList() : QStringList{command}) << code;
    };
    const auto set = [](const char* command, const char* value) {
        return QLatin1String(command) + QLatin1String(value);
    };
    row("unchanged", "frameRate", 4, QString());
    // The edited value is a list index, not the rate: index 9 sends "10", and everyChangeInOrder's
    // 29 sends "30". Motion sensitivity and Wi-Fi channel also send index plus one.
    row("frame rate 4 to 9", "frameRate", 9, set(Protocol::SetFrameRate, "10"));
    // Index 1 sends "2". A resolution change also sets ResolutionChanged on top of Accepted.
    row("second resolution", "frontResolution", 1, set(Protocol::SetFrontCamera, "2"),
        Bits(SettingsOutcome::Accepted | SettingsOutcome::ResolutionChanged));
    // An entry without a number, and the 255 that the row name calls no selection, both send
    // nothing yet stay accepted.
    row("resolution without a number", "frontResolution", 6, QString());
    row("resolution not selected", "frontResolution", 255, QString());
    // Index 3 sends "infinite"; everyChangeInOrder shows index 0 sending "1min".
    row("video length", "videoLength", 3, set(Protocol::SetVideoLength, "infinite"));
    row("quality", "quality", 0, set(Protocol::SetQuality, "LOW"));
    row("boot record", "bootRecord", 0, set(Protocol::SetBootRecord, "OFF"));
    row("motion detection", "motionDetection", 1, set(Protocol::SetMotionDetection, "ON"));
    row("motion sensitivity", "motionSensitivity", 4, set(Protocol::SetMotionSensitivity, "5"));
    row("quality not selected", "quality", 255, QString());
    row("schedule off", "scheduleMode", 0, schedule(0, Hours));
    // Turning on one hour resends the whole schedule: hour 7 is the eighth character of the mask,
    // and the mode goes along with it.
    row("schedule hour", "hour7", 1, schedule(1, QStringLiteral("000000011111111111000000")));
    row("language", "language", 1, set(Protocol::SetLanguage, "Japanese"));
    row("video out", "videoOut", 1, set(Protocol::SetCvbs, "PAL"));
    // On the H variant, PAL video out produces no command, yet the plan is still accepted.
    row("video out PAL on the H variant", "videoOut", 1, QString(), Bits(SettingsOutcome::Accepted), true);
    row("channel", "wifiChannel", 10, set(Protocol::SetHwChannel, "11"));
    // Channel index 11 lies past the table and sends nothing.
    row("channel past the table", "wifiChannel", 11, QString());
}

void TestSettingsPlan::singleChange()
{
    QFETCH(QString, field);
    QFETCH(int, value);
    QFETCH(bool, hVariant);
    const DeviceSettings old = CameraRecord::read();
    DeviceSettings edited = old;
    edit(edited, field, value);

    // Build takes the baseline, the edited copy, the password entry and the H-variant switch.
    const SettingsPlan plan = SettingsPlan::Build(old, edited, NoPasswordChange, hVariant);
    QVERIFY(plan.IsAccepted());
    QFETCH(QStringList, commands);
    QCOMPARE(plan.Commands(), wire(commands));
    QTEST(int(plan.Outcome()), "code");
}

void TestSettingsPlan::everyChangeInOrder()
{
    const DeviceSettings old = CameraRecord::read();
    DeviceSettings edited = old;
    // Edits are applied in one order, but the expected commands follow another, so the command
    // order comes from Build, not from the order of the edits.
    for (const auto& change : {std::pair<const char*, int>{"wifiChannel", 0}, {"videoOut", 1}, {"language", 1},
                               {"scheduleMode", 0}, {"motionSensitivity", 0}, {"motionDetection", 1},
                               {"bootRecord", 0}, {"frameRate", 29}, {"quality", 1}, {"videoLength", 0},
                               {"frontResolution", 2}})
        edit(edited, QLatin1String(change.first), change.second);
    // Current password, proposed password and confirmation, in that order.
    const PasswordEntry passwords(QStringLiteral("12345678"), QStringLiteral("abcdefgh"), QStringLiteral("abcdefgh"));

    const SettingsPlan plan = SettingsPlan::Build(old, edited, passwords, false);
    const QStringList expected{
        QLatin1String(Protocol::SetFrontCamera) + QStringLiteral("3"),
        QLatin1String(Protocol::SetVideoLength) + QStringLiteral("1min"),
        QLatin1String(Protocol::SetQuality) + QStringLiteral("MID"),
        QLatin1String(Protocol::SetFrameRate) + QStringLiteral("30"),
        QLatin1String(Protocol::SetBootRecord) + QStringLiteral("OFF"),
        QLatin1String(Protocol::SetMotionDetection) + QStringLiteral("ON"),
        QLatin1String(Protocol::SetMotionSensitivity) + QStringLiteral("1"),
        schedule(0, Hours),
        QLatin1String(Protocol::SetLanguage) + QStringLiteral("Japanese"),
        QLatin1String(Protocol::SetCvbs) + QStringLiteral("PAL"),
        wifi(QStringLiteral("abcdefgh")),
        QLatin1String(Protocol::SetHwChannel) + QStringLiteral("1"),
    };
    QCOMPARE(plan.Commands(), wire(expected));
    // The password change adds NetworkChanged, and the resolution change adds ResolutionChanged.
    QCOMPARE(int(plan.Outcome()), Bits(SettingsOutcome::Accepted | SettingsOutcome::NetworkChanged | SettingsOutcome::ResolutionChanged));
}

void TestSettingsPlan::passwords_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("proposed");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("check");
    QTest::addColumn<QStringList>("commands");
    const QString right = QStringLiteral("12345678");
    const QString name = QStringLiteral("NORVA_DVR");
    const auto refused = [](SettingsCheck check) { return int(check); };
    const int accepted = int(SettingsCheck::Accepted);
    // Seven characters is too short and sixty-four too long, while sixty-three is accepted, so
    // accepted lengths end at 63.
    QTest::newRow("seven characters") << right << "abcdefg" << "abcdefg" << name
                                      << refused(SettingsCheck::PasswordLength) << QStringList();
    // A wrong current password is reported even though the length and the confirmation are also
    // wrong, so it is checked first.
    QTest::newRow("wrong current comes first") << "1234567" << "abcdefg" << "xyz" << name
                                               << refused(SettingsCheck::CurrentPasswordIncorrect) << QStringList();
    QTest::newRow("sixty-four characters") << right << QString(64, QLatin1Char('a')) << QString(64, QLatin1Char('a'))
                                           << name << refused(SettingsCheck::PasswordLength) << QStringList();
    QTest::newRow("confirmation differs") << right << "abcdefgh" << "abcdefgH" << name
                                          << refused(SettingsCheck::PasswordMismatch) << QStringList();
    // An empty proposal with a confirmation is judged by length and refused.
    QTest::newRow("confirmation alone") << right << "" << "abcdefgh" << name
                                        << refused(SettingsCheck::PasswordLength) << QStringList();
    // A one-letter name fails the SSID length check even though the password is fine.
    QTest::newRow("name too short") << right << "abcdefgh" << "abcdefgh" << "N"
                                    << refused(SettingsCheck::SsidLength) << QStringList();
    // "CMD_" is the prefix that commands begin with, as the DateSet command shows, so it may not
    // appear in a password.
    QTest::newRow("message prefix in password") << right << "abCMD_gh" << "abCMD_gh" << name
                                                << refused(SettingsCheck::ReservedText) << QStringList();
    // Giving only the current password is accepted and sends nothing.
    QTest::newRow("current alone") << right << "" << "" << name << accepted << QStringList();
    QTest::newRow("sixty-three characters") << right << QString(63, QLatin1Char('a')) << QString(63, QLatin1Char('a'))
                                            << name << accepted << QStringList{wifi(QString(63, QLatin1Char('a')))};
    // A Wi-Fi password is case-sensitive: a change of case is a new password.
    QTest::newRow("letter case only") << "abcdefgh" << "ABCDEFGH" << "ABCDEFGH" << name << accepted
                                      << QStringList{wifi(QStringLiteral("ABCDEFGH"))};
    // Proposing the password already set sends nothing.
    QTest::newRow("same password") << right << right << right << name << accepted << QStringList();
    // WPA2 passphrases are printable ASCII: anything else the camera would
    // store in an encoding of its own, and the owner could not join.
    const QString japanese = QString::fromUtf8("日本語のパスワード1");
    QTest::newRow("Japanese password") << right << japanese << japanese << name
                                       << refused(SettingsCheck::PasswordCharacters) << QStringList();
    QTest::newRow("accented password") << right << QString::fromUtf8("caf\u00e9caf\u00e9")
                                       << QString::fromUtf8("caf\u00e9caf\u00e9") << name
                                       << refused(SettingsCheck::PasswordCharacters) << QStringList();
    QTest::newRow("control character") << right << "abc\tdefg" << "abc\tdefg" << name
                                       << refused(SettingsCheck::PasswordCharacters) << QStringList();
    // Spaces, quotes and braces are printable ASCII and pass the check.
    QTest::newRow("spaces and symbols") << right << " !~a{}\"z" << " !~a{}\"z" << name << accepted
                                        << QStringList{wifi(QStringLiteral(" !~a{}\"z"))};
}

void TestSettingsPlan::passwords()
{
    QFETCH(QString, current);
    QFETCH(QString, proposed);
    QFETCH(QString, confirmation);
    QFETCH(QString, name);
    QFETCH(QStringList, commands);
    DeviceSettings old = CameraRecord::read();
    old.wifiName = name.toUtf8();
    // Only the letter-case row sets the baseline password; the other rows expect the recorded one
    // to match "12345678".
    if (current == QLatin1String("abcdefgh"))
        old.wifiPassword = current.toUtf8();

    // The baseline is passed as both old and edited, so only the password entry can produce a
    // command.
    const SettingsPlan plan = SettingsPlan::Build(old, old, PasswordEntry(current, proposed, confirmation), false);
    QTEST(int(plan.Check()), "check");
    QCOMPARE(plan.Commands(), wire(commands));
    // A refused plan has no flags; an accepted one is Accepted alone when nothing is sent, and
    // adds NetworkChanged when the Wi-Fi command is sent.
    const int code = !plan.IsAccepted() ? 0 : commands.isEmpty() ? Bits(SettingsOutcome::Accepted) : Bits(SettingsOutcome::Accepted | SettingsOutcome::NetworkChanged);
    QCOMPARE(int(plan.Outcome()), code);
}

void TestSettingsPlan::wifiName_data()
{
    QTest::addColumn<QByteArray>("reported");
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<int>("check");
    QTest::addColumn<QByteArray>("command");
    // These names differ only in their bytes outside ASCII; each must come back byte for byte.
    const QByteArray utf8 = "Caf\xc3\xa9_DVR";
    const QByteArray latin1 = "Caf\xe9_DVR";
    const QByteArray noText = "\xff\xfeNet\x80";
    const int accepted = int(SettingsCheck::Accepted);
    const auto wifi = [](const QByteArray& name, const QByteArray& password) {
        return Protocol::SetWifiName + name + Protocol::SetWifiPasswordKey + password;
    };
    // Without a new password no Wi-Fi command is built, whatever bytes the name holds.
    QTest::newRow("no new password") << utf8 << "" << accepted << QByteArray();
    QTest::newRow("UTF-8 name, new password") << utf8 << "abcdefgh" << accepted << wifi(utf8, "abcdefgh");
    QTest::newRow("Latin-1 name, new password") << latin1 << "abcdefgh" << accepted << wifi(latin1, "abcdefgh");
    QTest::newRow("name that is no text, new password") << noText << "abcdefgh" << accepted
                                                        << wifi(noText, "abcdefgh");
    // Thirty-three bytes is over the 32-byte limit, so the check fails and nothing is sent.
    QTest::newRow("name over 32 bytes, new password") << QByteArray(11 * 3, 'x') << "abcdefgh"
                                                       << int(SettingsCheck::SsidLength) << QByteArray();
}

// The name box is never taken over: the name goes back as the camera's bytes.
void TestSettingsPlan::wifiName()
{
    QFETCH(QByteArray, reported);
    QFETCH(QString, newPassword);
    QFETCH(QByteArray, command);
    DeviceSettings old = CameraRecord::read();
    old.wifiName = reported;
    old.wifiPassword = "12345678";
    DeviceSettings edited = old;
    // Editing the name has no effect: the expected command carries the reported bytes.
    edited.wifiName = "typed over";
    // The current password is given only along with a new one; otherwise the entry stays empty.
    const PasswordEntry passwords(newPassword.isEmpty() ? QString() : QStringLiteral("12345678"), newPassword,
                                 newPassword);

    const SettingsPlan plan = SettingsPlan::Build(old, edited, passwords, false);
    QTEST(int(plan.Check()), "check");
    QCOMPARE(plan.Commands(), command.isEmpty() ? QList<QByteArray>() : QList<QByteArray>{command});
}

void TestSettingsPlan::dateSetCommand_data()
{
    QTest::addColumn<QDateTime>("dateTime");
    QTest::addColumn<QString>("command");
    // Every field is zero-padded to a fixed width, so year 999 becomes "0999".
    QTest::newRow("padded") << QDateTime(QDate(2024, 3, 4), QTime(5, 6, 7))
                            << QStringLiteral("CMD_ARGSETTINGDateSet:2024-03-04 05:06:07");
    QTest::newRow("early year") << QDateTime(QDate(999, 12, 31), QTime(23, 59, 58))
                                << QStringLiteral("CMD_ARGSETTINGDateSet:0999-12-31 23:59:58");
}

void TestSettingsPlan::dateSetCommand()
{
    QFETCH(QDateTime, dateTime);
    QTEST(DateSetCommand(dateTime), "command");
}

QTEST_GUILESS_MAIN(TestSettingsPlan)
#include "test_settings_plan.moc"
