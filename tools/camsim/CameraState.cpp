/*
 * Holds the emulated camera's defaults and the few values derived from its state. The constructor
 * fills every setting through restoreFactorySettings, which a factory reset can call again to
 * rebuild those fields from scratch. The clock is stored only as an offset from host time, so it
 * keeps running with the host.
 */
#include "tools/camsim/CameraState.h"

#include "protocol/Protocol.h"

#include <iterator>

namespace {

// A camera fresh from the box, one value per key of the settings reply in
// the order the camera reports them; the clock ("Time") is never stored.
const char* const FactoryValues[] = {
    "3min", "Front", "OFF", "OFF", "auto", "0", "OFF", "ON",
    "ON", "ON", "English", "50HZ", "middle", "OFF", "OFF", "OFF",
    "OFF", "HIGH", "MID", "OFF", "OFF", "OFF", "60", nullptr,
    "NV-1.2.3", "3", "30", "0", "NTSC", "OFF"};
// Ties the two tables together at build time: a settings key added without a factory value, or a
// value without a key, stops compilation.
static_assert(std::size(FactoryValues) == std::size(Protocol::ArgSettingKeys),
              "one factory value per settings key");

// The one format that setClock parses, matching the settings reply's Time text.
const QString ClockFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

}  // namespace

CameraState::CameraState()
{
    restoreFactorySettings();
}

void CameraState::restoreFactorySettings()
{
    wifiName = QStringLiteral("NORVA_DVR");
    wifiPassword = QStringLiteral("12345678");
    wifiMode = QStringLiteral("AP");
    wifiBand = QStringLiteral("2.4G");
    wifiChannel = QStringLiteral("6");
    ignoreBroadcast = QStringLiteral("0");
    scheduleMode = QStringLiteral("1");
    scheduleHours = QStringLiteral("000000001111111111000000");
    schedulePeriod = QStringLiteral("08:00-18:00");
    frontResolution = QStringLiteral("1");
    resolutionNames = QStringList{QStringLiteral("1080P"), QStringLiteral("720P"), QStringLiteral("WVGA")};
    // Cleared first so that keys the client wrote do not survive a reset. A nullptr slot leaves
    // its key out of the map.
    settings.clear();
    for (std::size_t i = 0; i < std::size(FactoryValues); ++i) {
        if (FactoryValues[i] != nullptr)
            settings.insert(QLatin1String(Protocol::ArgSettingKeys[i]), QLatin1String(FactoryValues[i]));
    }
}

QDateTime CameraState::clock() const
{
    // The offset is added on every call, so the camera clock advances in step with the host clock.
    return QDateTime::currentDateTime().addSecs(clockOffsetSecs);
}

bool CameraState::setClock(const QString& text)
{
    const QDateTime wanted = QDateTime::fromString(text, ClockFormat);
    if (!wanted.isValid())
        return false;
    // Stores the difference, not the time: a wanted time 60 s ahead of the host gives an offset of
    // 60. Unreadable text returns early and leaves the offset unchanged.
    clockOffsetSecs = QDateTime::currentDateTime().secsTo(wanted);
    return true;
}

bool CameraState::isHVariant() const
{
    // Looks at the seventh character: the default "NV1234" has only six and gives false, while
    // "NV1234H" gives true.
    return productId.size() > 6 && productId.at(6) == QLatin1Char('H');
}

const QStringList& CameraState::recordingStates()
{
    // The order must match the reply table in CameraReplies::recording, which indexes it by
    // position.
    static const QStringList states{QStringLiteral("MANUAL"), QStringLiteral("CONTI"), QStringLiteral("MOTION"),
                                    QStringLiteral("BUSY"), QStringLiteral("IDLE")};
    return states;
}

const QStringList& CameraState::gpsStates()
{
    static const QStringList states{QStringLiteral("ON"), QStringLiteral("OFF"), QStringLiteral("FLASH")};
    return states;
}
