#include "link/WifiCommand.h"

#include "link/LinkLog.h"
#include "link/WifiInfoLayout.h"
#include "protocol/Protocol.h"

#include <QRegularExpression>
#include <QStringRef>

#include <algorithm>
#include <iterator>

namespace {

// The camera's configuration replies have no delimiters: a fixed sequence of
// key names, each followed by one separator character and a value that runs
// up to the next key name. The scan walks such a text once, front to back,
// and never searches behind its cursor, so a long reply costs linear time.
class KeyedScan
{
public:
    KeyedScan(const QString& text, int start) : m_Text(text), m_Pos(std::min(start, text.size())) {}

    // Steps over the key and its separator when the text goes on with key.
    bool EnterKey(const char* key)
    {
        const QLatin1String name(key);
        if (!m_Text.midRef(m_Pos).startsWith(name))
            return false;
        m_Pos = std::min(m_Pos + name.size() + 1, m_Text.size());
        return true;
    }

    // The first of keys[from..count) that starts at the cursor; -1 for none.
    int KeyHere(const char* const* keys, int from, int count) const
    {
        for (int i = from; i < count; ++i) {
            if (m_Text.midRef(m_Pos).startsWith(QLatin1String(keys[i])))
                return i;
        }
        return -1;
    }

    // Where key next occurs, counted from the cursor; -1 when it does not.
    int Find(const char* key) const
    {
        const int at = m_Text.indexOf(QLatin1String(key), m_Pos);
        return at < 0 ? -1 : at - m_Pos;
    }

    // The value ending where nextKey first occurs; the cursor moves onto that
    // key. Without nextKey the value is the whole rest and the cursor stays,
    // so the following EnterKey fails and the scan ends there.
    QString ValueUpTo(const char* nextKey)
    {
        const int length = Find(nextKey);
        if (length < 0)
            return Rest();
        const QString value = m_Text.mid(m_Pos, length);
        m_Pos += length;
        return value;
    }

    // The next length characters; the cursor moves past them.
    QString Take(int length)
    {
        const QString value = m_Text.mid(m_Pos, length);
        m_Pos += length;
        return value;
    }

    QString Rest() const { return m_Text.mid(m_Pos); }

private:
    const QString& m_Text;
    int m_Pos;
};

// Numbers the camera sends may be garbage; those count as 0.
int NumberOrZero(const QStringRef& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}

int NumberOrZero(const QString& text)
{
    return NumberOrZero(QStringRef(&text));
}

// Field positions in Protocol::ArgSettingKeys that need more than a lookup.
enum ArgField { FieldTime = 23, FieldVersion = 24, FieldCvbsOut = 28, ArgFieldCount = 30 };
static_assert(std::size(Protocol::ArgSettingKeys) == ArgFieldCount, "one entry per setting key");

struct ArgChoice {
    quint8 DeviceSettings::*field;
    const QStringList* names;
};

// In the order of Protocol::ArgSettingKeys; the time and the version are
// not choices and have no entry of their own.
const ArgChoice ArgChoices[ArgFieldCount] = {
    {&DeviceSettings::videoLength, &VideoLengthNames},
    {&DeviceSettings::recordMode, &CameraNames},
    {&DeviceSettings::noiseReduction3D, &OffOnNames},
    {&DeviceSettings::adas, &OffOnNames},
    {&DeviceSettings::whiteBalance, &WhiteBalanceNames},
    {&DeviceSettings::exposure, &ExposureNames},
    {&DeviceSettings::motionDetection, &OffOnNames},
    {&DeviceSettings::dataStamp, &OffOnNames},
    {&DeviceSettings::recordAudio, &OffOnNames},
    {&DeviceSettings::bootRecord, &OffOnNames},
    {&DeviceSettings::language, &LanguageNames},
    {&DeviceSettings::frequency, &FrequencyNames},
    {&DeviceSettings::brightness, &BrightnessNames},
    {&DeviceSettings::idc, &OffOnNames},
    {&DeviceSettings::flip, &OffOnNames},
    {&DeviceSettings::timeLapse, &OffOnNames},
    {&DeviceSettings::autoOffScreen, &OffOnNames},
    {&DeviceSettings::quality, &QualityNames},
    {&DeviceSettings::collision, &CollisionNames},
    {&DeviceSettings::licencePlate, &OffOnNames},
    {&DeviceSettings::pip, &OffOnNames},
    {&DeviceSettings::dvs, &OffOnNames},
    {&DeviceSettings::keyTone, &KeyToneNames},
    {nullptr, nullptr},
    {nullptr, nullptr},
    {&DeviceSettings::motionSensitivity, &MotionSensitivityNames},
    {&DeviceSettings::frameRate, &FrameRateNames},
    {&DeviceSettings::rcSync, &RcSyncNames},
    {&DeviceSettings::videoOut, &VideoOutNames},
    {&DeviceSettings::gpsUpdate, &GpsUpdateNames},
};

// The camera writes its clock as year, month, day, hour, minute and second
// with assorted separators; anything else leaves our idea of its clock alone.
void ApplyCameraTime(const QString& value, QDateTime& cameraTime)
{
    static const QRegularExpression separators(QStringLiteral("(\\ |\\t|\\n|-|:)"));
    const QStringList parts = value.split(separators, Qt::SkipEmptyParts);
    if (parts.size() != 6)
        return;
    const QDate date(NumberOrZero(parts.at(0)), NumberOrZero(parts.at(1)), NumberOrZero(parts.at(2)));
    const QTime time(NumberOrZero(parts.at(3)), NumberOrZero(parts.at(4)), NumberOrZero(parts.at(5)));
    if (!date.isValid() || !time.isValid())
        return;
    cameraTime.setDate(date);
    cameraTime.setTime(time);
}

// The camera reports the channel number; the record keeps a list position:
// channels 1 to 11 on 2.4 GHz, and 100, 104, 108, ... on 5 GHz.
quint8 ChannelIndex(quint8 band, int number)
{
    qint64 index = -1;
    if (band == 0) {
        index = qint64(number) - 1;
    } else if (band == 1) {
        const qint64 offset = qint64(number) - 100;
        index = offset >= 0 ? offset / 4 : (offset - 3) / 4;  // rounded down, below 100 too
    }
    return (index >= 0 && index <= 10) ? quint8(index) : quint8(0);
}

}  // namespace

WifiCommand::WifiCommand(QObject* parent) : QObject(parent), m_DeviceSettings(new DeviceSettings) {}

WifiCommand::~WifiCommand()
{
    delete m_DeviceSettings;
}

void WifiCommand::BeginRead()
{
    DeviceSettings fresh;
    fresh.adminPassword = m_DeviceSettings->adminPassword;
    fresh.maintenancePassword = m_DeviceSettings->maintenancePassword;
    *m_DeviceSettings = fresh;
}

bool WifiCommand::ParseArgSetting(const QString& reply)
{
    const QLatin1String name(Protocol::AckArgSetting);
    if (!reply.startsWith(name))
        return false;
    const auto& keys = Protocol::ArgSettingKeys;
    KeyedScan scan(reply, name.size());
    // Firmwares leave keys out ("RcSync", or one they do not have); the keys
    // that are there keep their order. A value runs up to the next key that
    // is there; a key found missing is not looked for again, so the cost
    // stays linear in the reply.
    bool missing[ArgFieldCount] = {};
    bool anyRead = false;
    for (int field = scan.KeyHere(keys, 0, ArgFieldCount); field >= 0;) {
        scan.EnterKey(keys[field]);
        anyRead = true;
        int next = field + 1;
        int length = -1;
        for (; next < ArgFieldCount; ++next) {
            if (missing[next])
                continue;
            length = scan.Find(keys[next]);
            if (length >= 0)
                break;
            missing[next] = true;
        }
        StoreArgField(field, next < ArgFieldCount ? scan.Take(length) : scan.Rest());
        field = next < ArgFieldCount ? next : -1;
    }
    return anyRead;
}

void WifiCommand::StoreArgField(int field, const QString& value)
{
    DeviceSettings& settings = *m_DeviceSettings;
    if (field == FieldTime) {
        ApplyCameraTime(value, settings.cameraTime);
    } else if (field == FieldVersion) {
        settings.version = value;
    } else {
        const QStringList& names = (field == FieldCvbsOut && m_HVariant) ? VideoOutNamesH : *ArgChoices[field].names;
        settings.*ArgChoices[field].field = LookupValueIndex(names, value);
    }
}

bool WifiCommand::ParseWifiInfo(const QByteArray& reply)
{
    const QLatin1String name(Protocol::WifiInfo);
    if (!reply.startsWith(name.data()))
        return false;
    const auto& keys = Protocol::WifiInfoKeys;
    DeviceSettings& settings = *m_DeviceSettings;
    const char* const end = reply.constData() + reply.size();
    const auto enterKey = [end](const char* at, const char* key) -> const char* {
        const int size = int(qstrlen(key));
        if (end - at < size || !WifiInfoLayout::WordAt(at, key, size))
            return nullptr;
        return std::min(at + size + 1, end);
    };
    const char* const nameStart = enterKey(reply.constData() + name.size(), keys[0]);
    if (nameStart == nullptr)
        return false;
    // The name is the camera's and at most 32 bytes; the password, which
    // may hold anything, ends where the fixed fields begin.
    const int passwordKey = reply.indexOf(keys[1], int(nameStart - reply.constData()));
    const char* const nameEnd = passwordKey < 0 ? end : reply.constData() + passwordKey;
    settings.wifiName = QByteArray(nameStart, int(nameEnd - nameStart));
    const char* const passwordStart = enterKey(nameEnd, keys[1]);
    if (passwordStart == nullptr)
        return false;
    const char* const passwordEnd = WifiInfoLayout::PasswordEnd(passwordStart, end);
    settings.wifiPassword = QByteArray(passwordStart, int(passwordEnd - passwordStart));
    const QString tail = QString::fromUtf8(passwordEnd, int(end - passwordEnd));
    KeyedScan scan(tail, 0);
    if (!scan.EnterKey(keys[2]))
        return false;
    settings.wifiMode = LookupValueIndex(WifiModeNames, scan.ValueUpTo(keys[3]));
    if (!scan.EnterKey(keys[3]))
        return false;
    settings.wifiBand = LookupValueIndex(WifiBandNames, scan.ValueUpTo(keys[4]));
    if (!scan.EnterKey(keys[4]))
        return false;
    // Not every camera sends "IGBC"; without it the channel runs to "END".
    const bool hasIgnoreBroadcast = scan.Find(keys[5]) >= 1;
    const QString channel = scan.ValueUpTo(hasIgnoreBroadcast ? keys[5] : Protocol::WifiInfoEnd);
    settings.wifiChannel = ChannelIndex(settings.wifiBand, NumberOrZero(channel));
    if (hasIgnoreBroadcast && scan.EnterKey(keys[5]))
        settings.ignoreBroadcast = quint8(NumberOrZero(scan.ValueUpTo(Protocol::WifiInfoEnd)));
    return true;
}

void WifiCommand::ParseScheduleConfig(const QString& reply)
{
    const QLatin1String name(Protocol::AckScheduleConfig);
    if (!reply.startsWith(name))
        return;
    DeviceSettings& settings = *m_DeviceSettings;
    QStringRef text = reply.midRef(name.size());

    if (text.startsWith(QLatin1String(Protocol::ScheduleModeKey))) {
        const QStringRef mode = text.left(5);
        settings.scheduleMode = 0;
        if (mode == QLatin1String("Mode1"))
            settings.scheduleMode = 1;
        else if (mode == QLatin1String("Mode2"))
            settings.scheduleMode = 2;
        text = text.mid(5);
    }

    const QLatin1String hourKey(Protocol::ScheduleHourKey);
    if (text.startsWith(hourKey)) {
        text = text.mid(hourKey.size());
        for (int hour = 0; hour < int(settings.scheduleHours.size()); ++hour)
            settings.scheduleHours[hour] = (hour < text.size() && text.at(hour) == QLatin1Char('1')) ? 1 : 0;
        text = text.mid(int(settings.scheduleHours.size()));
    }

    const QLatin1String periodKey(Protocol::SchedulePeriodKey);
    if (text.startsWith(periodKey)) {
        text = text.mid(periodKey.size());
        // hh:mm-hh:mm: two digits each, the separators are not examined.
        quint8* const fields[] = {&settings.scheduleStartHour, &settings.scheduleStartMinute,
                                  &settings.scheduleEndHour, &settings.scheduleEndMinute};
        for (int i = 0; i < 4; ++i) {
            bool ok = false;
            const uint value = text.mid(i * 3, 2).toUInt(&ok);
            *fields[i] = ok ? quint8(value) : quint8(0);
        }
    }
}

void WifiCommand::ParseFrontCamera(const QString& reply)
{
    const QLatin1String name(Protocol::NoticeFrontCamera);
    if (!reply.startsWith(name))
        return;
    // The camera counts resolutions from 1; a garbage number wraps to NoValue.
    m_DeviceSettings->frontResolution = quint8(qint64(NumberOrZero(reply.midRef(name.size()))) - 1);
}

void WifiCommand::ParseResolutionList(const QString& reply)
{
    if (!reply.startsWith(QLatin1String(Protocol::AckFrontCameraResolution)))
        return;
    QStringList names = reply.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    names.removeFirst();
    const QString rule(15, QLatin1Char('-'));
    qCDebug(lcLink).noquote() << rule;
    for (const QString& resolution : qAsConst(names))
        qCDebug(lcLink).noquote() << resolution;
    qCDebug(lcLink).noquote() << rule;
    m_DeviceSettings->resolutionNames = names;
}

void WifiCommand::SetDevicePassword(const QString& password, bool isMaintenance)
{
    if (isMaintenance)
        m_DeviceSettings->maintenancePassword = password;
    else
        m_DeviceSettings->adminPassword = password;
}
