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

// A settings file holds five short lines; one larger than this is not read.
inline constexpr qint64 MaxSettingsFileBytes = 1024 * 1024;

enum class SettingsFileRead {
    Read,
    Unreadable,  // cannot be opened, for instance because it does not exist
    TooLarge,    // larger than MaxSettingsFileBytes: not a settings file to trust
};

// Reads the file at path into values. Unless it was read, values stay as they were.
SettingsFileRead ReadSettingsFile(const QString& path, LocalSettingsValues& values);

// Whether a video folder reads back from the file exactly as written: not
// empty, not starting with a blank or tab (the reader skips them after the
// key), and without a control character other than tab (a line break or a
// carriage return would end or change the line, a NUL would cut it).
bool IsStorableVideoFolder(const QString& folder);

// Replaces the file at path with FormatSettingsText(values) in one step, so a
// crash or a full disk never leaves a half-written file behind. False when it
// cannot be written, or when the video folder is not storable; errorText then
// holds the reason.
bool WriteSettingsFile(const QString& path, const LocalSettingsValues& values, QString& errorText);
