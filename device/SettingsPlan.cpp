/*
 * Turns the settings as read and as edited into either a refusal or an ordered list of command
 * bytes. Build checks the password entry first, then the Wi-Fi name and password when the password
 * changes, and only then writes commands, so a refused plan carries none. Each changed setting
 * adds its command and its SettingField in the same step, which keeps Commands and SentFields in
 * step and in the same order; the read-back walks SentFields. DateSetCommand stands apart: the
 * dialog sends it on its own whenever the clock is edited.
 */
#include "device/SettingsPlan.h"

#include "device/DeviceLog.h"
#include "link/CommandText.h"
#include "protocol/Protocol.h"

namespace {

// The camera's framing cuts its input before every message prefix, so a
// value holding one would arrive as two commands.
bool HoldsMessagePrefix(const QByteArray& value)
{
    return value.contains(Protocol::MessagePrefix);
}

// Counts bytes, not characters: a name whose characters take two bytes each passes at 16
// characters and fails at 17.
bool InByteRange(const QByteArray& bytes, int least, int most)
{
    return bytes.size() >= least && bytes.size() <= most;
}

// WPA2: 8 to 63 printable ASCII characters. Anything else the camera would
// store in some encoding of its own, and the owner could not join.
SettingsCheck PassphraseCheck(const QByteArray& passphrase)
{
    // Characters are checked before length, so a short passphrase with a control character reports
    // PasswordCharacters. Bytes 0x80 and above fail either way: as signed char they are negative,
    // as unsigned char above 0x7e.
    for (const char c : passphrase) {
        if (c < 0x20 || c > 0x7e)
            return SettingsCheck::PasswordCharacters;
    }
    // Example: "12345678" is 8 bytes and is accepted; 7 or 64 bytes give PasswordLength.
    return InByteRange(passphrase, 8, 63) ? SettingsCheck::Accepted : SettingsCheck::PasswordLength;
}

// Pads with a leading zero: 7 becomes "07". A value above 99 keeps all its digits, since the field
// width is a minimum.
QString TwoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// A changed choice goes out as its table text. A position the table does
// not have (an empty selection, a camera value the form cannot show) has
// no text to send, so that setting is left alone.
bool AddChoice(QList<QByteArray>& commands, const char* command, const QStringList& table, quint8 old,
               quint8 edited)
{
    // Unchanged means no command. Example: with a table of 3 names, an edited position of 3
    // returns false and nothing is added.
    if (edited == old || edited >= table.size())
        return false;
    commands << command + CommandText::Encode(table.at(edited));
    return true;
}

// Only the mode and the hour flags count. The period times go out only together with a change to
// one of these.
bool ScheduleChanged(const DeviceSettings& old, const DeviceSettings& edited)
{
    return edited.scheduleMode != old.scheduleMode || edited.scheduleHours != old.scheduleHours;
}

QString ScheduleCommand(const DeviceSettings& edited)
{
    QString hours;
    // One character per flag, and any nonzero flag is '1': flags 1, 0, 2 give "101".
    for (quint8 flag : edited.scheduleHours)
        hours += flag != 0 ? QLatin1Char('1') : QLatin1Char('0');
    // Example: mode 1, start 8:05 and end 17:30 give the mode key then "1", the hour key then the
    // flag string, and the period key then "08:05-17:30".
    return QLatin1String(Protocol::SetScheduleConfig) + QLatin1String(Protocol::ScheduleModeKey) +
           QString::number(edited.scheduleMode) + QLatin1String(Protocol::ScheduleHourKey) + hours +
           QLatin1String(Protocol::SchedulePeriodKey) + TwoDigits(edited.scheduleStartHour) + QLatin1Char(':') +
           TwoDigits(edited.scheduleStartMinute) + QLatin1Char('-') + TwoDigits(edited.scheduleEndHour) +
           QLatin1Char(':') + TwoDigits(edited.scheduleEndMinute);
}

}  // namespace

// The refusals come in a fixed order: wrong current password, then the new passphrase's characters
// or length, then the confirmation, then the Wi-Fi name's length and reserved text.
SettingsPlan SettingsPlan::Build(const DeviceSettings& old, const DeviceSettings& edited,
                                 const PasswordEntry& passwords, bool hVariant)
{
    // Starting from the stored bytes means wifiChanged stays false when no change is asked.
    QByteArray password = old.wifiPassword;
    // A change counts as requested only when the new or the confirmation box holds text; the
    // current box alone does not.
    if (passwords.IsChangeRequested()) {
        // The comparison is made on the encoded bytes, the form in which the camera reported the
        // password.
        if (CommandText::Encode(passwords.Current()) != old.wifiPassword)
            return SettingsPlan(SettingsCheck::CurrentPasswordIncorrect);
        const QByteArray proposed = CommandText::Encode(passwords.Proposed());
        const SettingsCheck check = PassphraseCheck(proposed);
        if (check != SettingsCheck::Accepted)
            return SettingsPlan(check);
        // The confirmation is compared only after the new passphrase has passed its checks.
        if (passwords.Proposed() != passwords.Confirmation())
            return SettingsPlan(SettingsCheck::PasswordMismatch);
        password = proposed;
    }
    // The name box is shown, never taken over: the name goes back exactly
    // as the camera reported it, whatever encoding it used.
    const QByteArray& name = old.wifiName;
    // Wi-Fi passwords are case-sensitive, so any difference is a new password.
    const bool wifiChanged = password != old.wifiPassword;
    // The name goes out only inside the Wi-Fi command, so its rules apply only when that command
    // is sent.
    if (wifiChanged) {
        if (!InByteRange(name, 2, 32))
            return SettingsPlan(SettingsCheck::SsidLength);
        if (HoldsMessagePrefix(name) || HoldsMessagePrefix(password))
            return SettingsPlan(SettingsCheck::ReservedText);
    }

    // The outcome starts with Accepted alone; a resolution or network change adds its bit below.
    SettingsPlan plan(SettingsCheck::Accepted);
    plan.m_Outcome = SettingsOutcome::Accepted;
    // Asked keeps the edited choices, but carries the name and password actually sent, so the
    // read-back compares against the bytes the camera was given.
    plan.m_Asked = edited;
    plan.m_Asked.wifiName = name;
    plan.m_Asked.wifiPassword = password;
    QList<QByteArray>& commands = plan.m_Commands;
    QList<SettingField>& sent = plan.m_SentFields;
    const auto choice = [&](SettingField field, const char* command, const QStringList& table, quint8 was,
                            quint8 now) {
        if (AddChoice(commands, command, table, was, now))
            sent << field;
    };
    // Resolution is handled apart from the other choices: it takes its text from
    // ResolutionNumberNames and sets the ResolutionChanged bit.
    if (edited.frontResolution != old.frontResolution && edited.frontResolution < ResolutionNumberNames.size()) {
        const QString number = ResolutionNumberNames.at(edited.frontResolution);
        commands << Protocol::SetFrontCamera + CommandText::Encode(number);
        sent << SettingField::Resolution;
        qCDebug(lcDevice).noquote() << "--- ResolutionType setting update = " + number;
        plan.m_Outcome |= SettingsOutcome::ResolutionChanged;
    }
    choice(SettingField::VideoLength, Protocol::SetVideoLength, VideoLengthNames, old.videoLength, edited.videoLength);
    choice(SettingField::Quality, Protocol::SetQuality, QualityNames, old.quality, edited.quality);
    choice(SettingField::FrameRate, Protocol::SetFrameRate, FrameRateNames, old.frameRate, edited.frameRate);
    choice(SettingField::BootRecord, Protocol::SetBootRecord, OffOnNames, old.bootRecord, edited.bootRecord);
    choice(SettingField::MotionDetection, Protocol::SetMotionDetection, OffOnNames, old.motionDetection,
           edited.motionDetection);
    choice(SettingField::MotionSensitivity, Protocol::SetMotionSensitivity, MotionSensitivityNames,
           old.motionSensitivity, edited.motionSensitivity);
    if (ScheduleChanged(old, edited)) {
        // The schedule is built as text and encoded only once it is whole.
        commands << CommandText::Encode(ScheduleCommand(edited));
        sent << SettingField::Schedule;
    }
    choice(SettingField::Language, Protocol::SetLanguage, LanguageNames, old.language, edited.language);
    // The H variant takes its video-out text from a table of its own.
    choice(SettingField::VideoOut, Protocol::SetCvbs, hVariant ? VideoOutNamesH : VideoOutNames, old.videoOut,
           edited.videoOut);
    if (wifiChanged) {
        // The name and the password travel in a single command, and the name is the one the camera
        // reported.
        commands << Protocol::SetWifiName + name + Protocol::SetWifiPasswordKey + password;
        sent << SettingField::Wifi;
        plan.m_Outcome |= SettingsOutcome::NetworkChanged;
    }
    choice(SettingField::Channel, Protocol::SetHwChannel, WifiChannelNames, old.wifiChannel, edited.wifiChannel);
    return plan;
}

// The year is padded to four digits and the other five fields to two each, joined as
// year-month-day hour:minute:second.
QString DateSetCommand(const QDateTime& dateTime)
{
    const QDate date = dateTime.date();
    const QTime time = dateTime.time();
    return QLatin1String(Protocol::SetDate) + QStringLiteral("%1-%2-%3 %4:%5:%6")
                                                  .arg(date.year(), 4, 10, QLatin1Char('0'))
                                                  .arg(TwoDigits(date.month()), TwoDigits(date.day()),
                                                       TwoDigits(time.hour()), TwoDigits(time.minute()),
                                                       TwoDigits(time.second()));
}
