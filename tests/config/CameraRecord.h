/*
 * Builds one fixed camera report and edits single fields of a copy by name. Data tables name a
 * change as a field and a value.
 */
#pragma once

#include "link/DeviceSettings.h"

#include <QString>
#include <QtTest>

// The settings a camera reports in the settings tests, and single edits to
// such a record by field name, for data tables.
namespace CameraRecord {

// One character per hour from midnight; hours 8 to 17 are 1, and read() turns each character into
// a scheduleHours flag.
inline const QString Hours = QStringLiteral("000000001111111111000000");

inline DeviceSettings read()
{
    DeviceSettings camera;
    camera.resolutionNames = QStringList{QStringLiteral("1080P"), QStringLiteral("720P"), QStringLiteral("WVGA")};
    camera.frontResolution = 0;
    camera.videoLength = 1;
    camera.quality = 2;
    camera.frameRate = 4;
    camera.bootRecord = 1;
    camera.motionDetection = 0;
    camera.motionSensitivity = 2;
    camera.language = 0;
    camera.videoOut = 0;
    camera.scheduleMode = 1;
    for (int hour = 0; hour < 24; ++hour)
        camera.scheduleHours[hour] = Hours.at(hour) == QLatin1Char('1') ? 1 : 0;
    // These times appear in the dialog's schedule command as Period08:00-18:05.
    camera.scheduleStartHour = 8;
    camera.scheduleEndHour = 18;
    camera.scheduleEndMinute = 5;
    camera.cameraTime = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9));
    camera.version = QStringLiteral("NV-1.2.3");
    camera.wifiName = QByteArrayLiteral("NORVA_DVR");
    camera.wifiPassword = QByteArrayLiteral("12345678");
    camera.wifiChannel = 5;
    return camera;
}

// Sets one choice field; false for a name it does not know.
inline bool edit(DeviceSettings& settings, const QString& field, int value)
{
    // Cut to eight bits; the tables write 255 for an unreported field, and values above 255 wrap.
    const quint8 v = static_cast<quint8>(value);
    // Parallel to names: entry i is set when field equals names[i], so both lists must keep the
    // same order and length. hour7 reaches scheduleHours[7] only.
    quint8* const choices[] = {&settings.frontResolution, &settings.videoLength, &settings.quality,
                               &settings.frameRate, &settings.bootRecord, &settings.motionDetection,
                               &settings.motionSensitivity, &settings.scheduleMode, &settings.scheduleHours[7],
                               &settings.language, &settings.videoOut, &settings.wifiChannel};
    const QStringList names{QStringLiteral("frontResolution"), QStringLiteral("videoLength"),
                            QStringLiteral("quality"), QStringLiteral("frameRate"),
                            QStringLiteral("bootRecord"), QStringLiteral("motionDetection"),
                            QStringLiteral("motionSensitivity"), QStringLiteral("scheduleMode"),
                            QStringLiteral("hour7"), QStringLiteral("language"),
                            QStringLiteral("videoOut"), QStringLiteral("wifiChannel")};
    // An unknown name gives -1 and leaves settings unchanged.
    const int at = names.indexOf(field);
    if (at < 0)
        return false;
    *choices[at] = v;
    return true;
}

}  // namespace CameraRecord
