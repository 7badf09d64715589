/*
 * Finds which of the settings an accepted plan sent the camera does not report when read again.
 * SettingsNotTaken walks the plan's SentFields in order and compares each field between the plan's
 * Asked record and the reported record. Every miss is recorded with its asked and reported
 * positions. ChoiceOf reduces a field to one position for both the comparison and the report,
 * while Wi-Fi is compared as raw bytes and reported without values.
 */
#include "device/SettingsReadBack.h"

namespace {

// Returns the stored position unchanged, so "no value" compares equal only to "no value".
quint8 ChoiceOf(const DeviceSettings& settings, SettingField field)
{
    switch (field) {
    case SettingField::Resolution:
        return settings.frontResolution;
    case SettingField::VideoLength:
        return settings.videoLength;
    case SettingField::Quality:
        return settings.quality;
    case SettingField::FrameRate:
        return settings.frameRate;
    case SettingField::BootRecord:
        return settings.bootRecord;
    case SettingField::MotionDetection:
        return settings.motionDetection;
    case SettingField::MotionSensitivity:
        return settings.motionSensitivity;
    case SettingField::Schedule:
        // The window offers on and off; a camera's own mode 2 is on too.
        return settings.scheduleMode != 0 ? 1 : 0;
    case SettingField::Language:
        return settings.language;
    case SettingField::VideoOut:
        return settings.videoOut;
    case SettingField::Channel:
        return settings.wifiChannel;
    case SettingField::Wifi:
        break;
    }
    // Wi-Fi arrives here: a name and password pair has no single position.
    return NoValue;
}

bool Taken(const DeviceSettings& asked, const DeviceSettings& reported, SettingField field)
{
    switch (field) {
    case SettingField::Wifi:
        // Both the name and the password must match byte for byte.
        return reported.wifiName == asked.wifiName && reported.wifiPassword == asked.wifiPassword;
    case SettingField::Schedule:
        // An asked 1 counts as taken against a reported 2, since both reduce to on. The period
        // times are not compared.
        return ChoiceOf(reported, field) == ChoiceOf(asked, field) && reported.scheduleHours == asked.scheduleHours;
    default:
        return ChoiceOf(reported, field) == ChoiceOf(asked, field);
    }
}

}  // namespace

QList<SettingNotTaken> SettingsNotTaken(const SettingsPlan& plan, const DeviceSettings& reported)
{
    QList<SettingNotTaken> missing;
    for (const SettingField field : plan.SentFields()) {
        if (Taken(plan.Asked(), reported, field))
            continue;
        // Wi-Fi misses carry NoValue twice, so the password never reaches the report.
        if (field == SettingField::Wifi)
            missing << SettingNotTaken{field, NoValue, NoValue};
        else
            missing << SettingNotTaken{field, ChoiceOf(plan.Asked(), field), ChoiceOf(reported, field)};
    }
    return missing;
}
