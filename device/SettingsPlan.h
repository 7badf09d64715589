#pragma once

#include "device/ReturnCode.h"
#include "link/DeviceSettings.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// Why OK was refused. Each one is a message to the user; nothing is sent.
enum class SettingsCheck {
    Accepted,
    CurrentPasswordIncorrect,
    PasswordLength,
    PasswordCharacters,  // WPA2 passphrases are printable ASCII
    PasswordMismatch,
    SsidLength,
    ReservedText,  // "CMD_" in the Wi-Fi name or password
};

// The settings OK can send, each by its one command.
enum class SettingField {
    Resolution,
    VideoLength,
    Quality,
    FrameRate,
    BootRecord,
    MotionDetection,
    MotionSensitivity,
    Schedule,
    Language,
    VideoOut,
    Wifi,
    Channel,
};

// The password texts of the dialog as they are when OK is pressed.
class PasswordEntry
{
public:
    PasswordEntry(const QString& current, const QString& proposed, const QString& confirmation)
        : m_Current(current), m_Proposed(proposed), m_Confirmation(confirmation)
    {
    }
    const QString& Current() const { return m_Current; }
    const QString& Proposed() const { return m_Proposed; }
    const QString& Confirmation() const { return m_Confirmation; }
    bool IsChangeRequested() const { return !m_Proposed.isEmpty() || !m_Confirmation.isEmpty(); }

private:
    QString m_Current;
    QString m_Proposed;
    QString m_Confirmation;
};

// What OK does with the settings as read and as edited: either a refusal,
// or the commands for the changed settings in the camera's order and the
// code the dialog ends with. The edited record carries the schedule boxes
// (mode 0 or 1) and the channel box's index; its Wi-Fi name and password are
// not used (a new password comes from the entry, the name is the one
// reported). Commands are bytes: the Wi-Fi name and password the camera
// reported go back as it sent them.
class SettingsPlan
{
public:
    static SettingsPlan Build(const DeviceSettings& old, const DeviceSettings& edited, const PasswordEntry& passwords,
                              bool hVariant);

    SettingsCheck Check() const { return m_Check; }
    bool IsAccepted() const { return m_Check == SettingsCheck::Accepted; }
    const QList<QByteArray>& Commands() const { return m_Commands; }
    SettingsOutcomes Outcome() const { return m_Outcome; }
    // The settings the commands set, in their order, and the record the
    // camera should report once it took them all (its Wi-Fi password the
    // one sent).
    const QList<SettingField>& SentFields() const { return m_SentFields; }
    const DeviceSettings& Asked() const { return m_Asked; }

private:
    explicit SettingsPlan(SettingsCheck check) : m_Check(check) {}

    SettingsCheck m_Check;
    QList<QByteArray> m_Commands;
    QList<SettingField> m_SentFields;
    DeviceSettings m_Asked;
    SettingsOutcomes m_Outcome;
};

// The command that sets the camera's clock, sent as soon as the user
// changes the date-time editor.
QString DateSetCommand(const QDateTime& dateTime);
