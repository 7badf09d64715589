#pragma once

#include "device/SettingsPlan.h"
#include "link/DeviceSettings.h"

#include <QList>

// One setting OK sent that the camera, read again, does not report. For a
// choice, asked and reported are positions in its table (NoValue: none);
// for the schedule, 1 or 0 for on or off. The Wi-Fi password carries no
// values: it is never shown.
struct SettingNotTaken {
    SettingField field;
    quint8 asked;
    quint8 reported;

    bool operator==(const SettingNotTaken& other) const
    {
        return field == other.field && asked == other.asked && reported == other.reported;
    }
};

// Compares what an accepted plan sent with the settings the camera reports
// when read right after it, in the plan's order. The clock is not compared:
// it moves.
QList<SettingNotTaken> SettingsNotTaken(const SettingsPlan& plan, const DeviceSettings& reported);
