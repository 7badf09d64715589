/*
 * Defines the text tables for every enumerated camera setting, together with the lookup that turns
 * a received text into its position. Most tables list the camera's own texts; numeric ranges are
 * built by NumberNames. An entry's position is its stored value, so reordering or inserting
 * entries changes the meaning of every stored index.
 */
#include "link/ValueNames.h"

#include "protocol/Protocol.h"

#include <algorithm>

namespace {

// Some choices are plain numbers on the camera's side ("1" to "30" frames per
// second and the like); their tables are the numbers as decimal texts.
QStringList NumberNames(int first, int last)
{
    // NumberNames(1, 5) gives "1" to "5"; a first above last gives an empty list.
    QStringList names;
    for (int n = first; n <= last; ++n)
        names << QString::number(n);
    return names;
}

}  // namespace

const QStringList FileTypeNames = {QLatin1String(Protocol::FileTypeNormal), QLatin1String(Protocol::FileTypeLock),
                                   QLatin1String(Protocol::FileTypePicture)};
const QStringList OffOnNames = {QStringLiteral("OFF"), QStringLiteral("ON")};
const QStringList VideoLengthNames = {QStringLiteral("1min"), QStringLiteral("3min"), QStringLiteral("5min"),
                                      QStringLiteral("infinite")};
const QStringList CameraNames = {QStringLiteral("Front"), QStringLiteral("Rear"), QStringLiteral("Double")};
// Entries are compared against the camera's text, so each spelling must stay exactly as the camera
// sends it.
const QStringList WhiteBalanceNames = {QStringLiteral("auto"), QStringLiteral("Daylight"),
                                       QStringLiteral("flurescence"), QStringLiteral("cloudysky"),
                                       QStringLiteral("tungsten")};
const QStringList ExposureNames = {QStringLiteral("-3"), QStringLiteral("-2"), QStringLiteral("-1"),
                                   QStringLiteral("0"), QStringLiteral("1")};
const QStringList LanguageNames = {QStringLiteral("English"), QStringLiteral("Japanese")};
const QStringList FrequencyNames = {QStringLiteral("50HZ"), QStringLiteral("60HZ")};
const QStringList BrightnessNames = {QStringLiteral("low"), QStringLiteral("middle"), QStringLiteral("high")};
const QStringList QualityNames = {QStringLiteral("LOW"), QStringLiteral("MID"), QStringLiteral("HIGH")};
const QStringList CollisionNames = {QStringLiteral("LOW"), QStringLiteral("MID"), QStringLiteral("HIGH"),
                                    QStringLiteral("CLOSE")};
// These are values, but the stored index is the position: "60" is stored as 1.
const QStringList KeyToneNames = {QStringLiteral("20"), QStringLiteral("60"), QStringLiteral("100")};
// Position is the number minus the first: "3" gives 2 here and "30" gives 29 for frame rate, while
// RcSync starts at 0, so its position equals the number.
const QStringList MotionSensitivityNames = NumberNames(1, 5);
const QStringList FrameRateNames = NumberNames(1, 30);
const QStringList RcSyncNames = NumberNames(0, 7);
const QStringList VideoOutNames = {QStringLiteral("NTSC"), QStringLiteral("PAL")};
// Has a single entry, so on the variant that uses it "PAL" reads as NoValue.
const QStringList VideoOutNamesH = {QStringLiteral("NTSC")};
const QStringList GpsUpdateNames = {QStringLiteral("OFF"), QStringLiteral("1Hour"), QStringLiteral("1Day"),
                                    QStringLiteral("Manual")};
const QStringList GpsStatusNames = {QStringLiteral("OFF"), QStringLiteral("ON"), QStringLiteral("FLASH")};
const QStringList WifiModeNames = {QStringLiteral("AP"), QStringLiteral("STA")};
const QStringList WifiBandNames = {QStringLiteral("2.4G"), QStringLiteral("5G")};
// Eleven entries, matching the positions 0 to 10 that the channel conversion yields.
const QStringList WifiChannelNames = NumberNames(1, 11);
const QStringList ResolutionNumberNames = NumberNames(1, 6);

// A linear scan in which the first match wins among duplicates; an empty table gives NoValue. For
// example, "on" in OffOnNames gives 1.
quint8 LookupValueIndex(const QStringList& table, const QString& value)
{
    // Position 255 would read as NoValue, so a table never counts past it.
    const int count = std::min(table.size(), int(NoValue));
    for (int i = 0; i < count; ++i) {
        if (table.at(i).compare(value, Qt::CaseInsensitive) == 0)
            return quint8(i);
    }
    return NoValue;
}
