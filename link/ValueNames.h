#pragma once

#include <QString>
#include <QStringList>

// The camera names every enumerated setting by a text; the client stores the
// position of that text in its table, and the dialogs use the same position
// as a combo-box index. NoValue marks a text the table does not know.
inline constexpr quint8 NoValue = 255;

extern const QStringList FileTypeNames;
extern const QStringList OffOnNames;
extern const QStringList VideoLengthNames;
extern const QStringList CameraNames;
extern const QStringList WhiteBalanceNames;
extern const QStringList ExposureNames;
extern const QStringList LanguageNames;
extern const QStringList FrequencyNames;
extern const QStringList BrightnessNames;
extern const QStringList QualityNames;
extern const QStringList CollisionNames;
extern const QStringList KeyToneNames;
extern const QStringList MotionSensitivityNames;
extern const QStringList FrameRateNames;
extern const QStringList RcSyncNames;
extern const QStringList VideoOutNames;
extern const QStringList VideoOutNamesH;
extern const QStringList GpsUpdateNames;
extern const QStringList GpsStatusNames;
extern const QStringList WifiModeNames;
extern const QStringList WifiBandNames;
extern const QStringList WifiChannelNames;
extern const QStringList ResolutionNumberNames;

// Position of the first entry equal to value, ignoring letter case. The whole
// text must match: the camera's values are not trimmed, so "ON " is unknown.
quint8 LookupValueIndex(const QStringList& table, const QString& value);
