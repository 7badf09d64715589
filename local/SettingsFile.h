#pragma once

#include <QByteArray>
#include <QString>

// The client's own settings, as kept in Setting.txt.
struct LocalSettingsValues
{
    QString videoPath;
    QString settingIp;
    QString settingPort;
    int language;
    bool thumbnail;
};

// What a first start uses: downloads go to the working directory, Japanese interface.
LocalSettingsValues DefaultLocalSettings();

// Overwrites each value named by a recognised line of content (the last such line
// wins); comments, unknown keys and keys without a value leave values unchanged.
// Accepts LF and CR LF line ends.
void ParseSettingsText(const QByteArray& content, LocalSettingsValues& values);

// The complete file: the fixed header, then the five settings, each line ending in "\n".
QByteArray FormatSettingsText(const LocalSettingsValues& values);

// Setting.txt in the working directory as it is at the moment of the call.
QString SettingsFilePath();

// True for 192.168.X.Y with X in 0..255 and Y in 1..255, both decimal without
// leading zeros, and nothing else around it.
bool IsAcceptedCameraAddress(const QString& address);

// Reads the file at path into values. False when it cannot be opened; values then
// stay as they were.
bool ReadSettingsFile(const QString& path, LocalSettingsValues& values);

// Replaces the file at path with FormatSettingsText(values) in one step, so a
// crash or a full disk never leaves a half-written file behind. False when it
// cannot be written; errorText then holds the reason.
bool WriteSettingsFile(const QString& path, const LocalSettingsValues& values, QString& errorText);
