/*
 * Checks how WifiCommand turns the camera's text replies into DeviceSettings. Each parse row names
 * a parser, a reply, the expected answer and a change applied to a primed copy of the settings;
 * the command starts from the same primed settings, and afterwards both are compared as lists of
 * "name=value" strings, so any field a parser wrote or skipped shows up. ArgReply and
 * StoreArgDefaults build a settings reply and its stored result from tables aligned key by key
 * with Protocol::ArgSettingKeys. Further tests check device passwords, the raw bytes kept from a
 * Wi-Fi report and what BeginRead clears.
 */
#include "protocol/Protocol.h"
#include "link/WifiCommand.h"

#include <QtTest>

#include <functional>

using SettingsChange = std::function<void(DeviceSettings&)>;
// Registers the std::function type so a settings change can be a QTest data column.
Q_DECLARE_METATYPE(SettingsChange)

namespace {

// Selects which WifiCommand parser Run calls for a row.
enum class Parser { ArgSetting, WifiInfo, Schedule, FrontCamera, ResolutionList };
// The two keyed parsers answer whether the reply was complete; the others do not answer.
enum class Answer { Accepted, Refused, None };

}  // namespace

// Both enums serve as data columns, which needs them registered with the meta-type system.
Q_DECLARE_METATYPE(Parser)
Q_DECLARE_METATYPE(Answer)

namespace {

// One mebibyte of characters, for rows that feed oversized values to each parser.
const int HugeSize = 1 << 20;
// No parser ever stores this, so a field that still holds it was left alone.
const quint8 Untouched = 254;

// Gives every quint8 field Untouched and every text, list and time field a recognisable value, so
// the comparison shows exactly which fields a parser wrote.
DeviceSettings PrimedSettings()
{
    DeviceSettings s;
    for (quint8* field : {&s.frontResolution, &s.videoLength, &s.recordMode, &s.noiseReduction3D, &s.adas,
                          &s.whiteBalance, &s.exposure, &s.motionDetection, &s.dataStamp, &s.recordAudio,
                          &s.bootRecord, &s.language, &s.frequency, &s.brightness, &s.idc, &s.flip, &s.timeLapse,
                          &s.autoOffScreen, &s.quality, &s.collision, &s.licencePlate, &s.pip, &s.dvs, &s.keyTone,
                          &s.motionSensitivity, &s.frameRate, &s.rcSync, &s.videoOut, &s.gpsUpdate, &s.wifiMode,
                          &s.wifiBand, &s.wifiChannel, &s.ignoreBroadcast, &s.scheduleMode, &s.scheduleStartHour,
                          &s.scheduleStartMinute, &s.scheduleEndHour, &s.scheduleEndMinute})
        *field = Untouched;
    // scheduleHours is filled as a whole, whatever its length.
    s.scheduleHours.fill(Untouched);
    s.cameraTime = QDateTime(QDate(2000, 1, 1), QTime(0, 0));
    s.version = QStringLiteral("untouched");
    s.wifiName = s.wifiPassword = QByteArrayLiteral("untouched");
    s.resolutionNames = QStringList{QStringLiteral("untouched")};
    return s;
}

// Every field as "name=value", so a failing row names the fields that differ.
QStringList Fields(const DeviceSettings& s)
{
    QStringList hours;
    for (quint8 hour : s.scheduleHours)
        hours << QString::number(hour);
    auto n = [](quint8 value) { return QString::number(value); };
    // Byte arrays are percent-encoded so names that are not valid text still compare and print
    // readably; the hours join into one digit string.
    return {"frontResolution=" + n(s.frontResolution), "videoLength=" + n(s.videoLength),
            "recordMode=" + n(s.recordMode), "noiseReduction3D=" + n(s.noiseReduction3D), "adas=" + n(s.adas),
            "whiteBalance=" + n(s.whiteBalance), "exposure=" + n(s.exposure),
            "motionDetection=" + n(s.motionDetection), "dataStamp=" + n(s.dataStamp),
            "recordAudio=" + n(s.recordAudio), "bootRecord=" + n(s.bootRecord), "language=" + n(s.language),
            "frequency=" + n(s.frequency), "brightness=" + n(s.brightness), "idc=" + n(s.idc),
            "flip=" + n(s.flip), "timeLapse=" + n(s.timeLapse), "autoOffScreen=" + n(s.autoOffScreen),
            "quality=" + n(s.quality), "collision=" + n(s.collision), "licencePlate=" + n(s.licencePlate),
            "pip=" + n(s.pip), "dvs=" + n(s.dvs), "keyTone=" + n(s.keyTone),
            "cameraTime=" + s.cameraTime.toString(Qt::ISODateWithMs), "version=" + s.version,
            "motionSensitivity=" + n(s.motionSensitivity), "frameRate=" + n(s.frameRate),
            "rcSync=" + n(s.rcSync), "videoOut=" + n(s.videoOut), "gpsUpdate=" + n(s.gpsUpdate),
            "wifiName=" + s.wifiName.toPercentEncoding(), "wifiPassword=" + s.wifiPassword.toPercentEncoding(), "wifiMode=" + n(s.wifiMode),
            "wifiBand=" + n(s.wifiBand), "wifiChannel=" + n(s.wifiChannel),
            "ignoreBroadcast=" + n(s.ignoreBroadcast), "maintenancePassword=" + s.maintenancePassword,
            "adminPassword=" + s.adminPassword, "resolutionNames=" + s.resolutionNames.join('|'),
            "scheduleHours=" + hours.join(""), "scheduleMode=" + n(s.scheduleMode),
            "scheduleStart=" + n(s.scheduleStartHour) + ":" + n(s.scheduleStartMinute),
            "scheduleEnd=" + n(s.scheduleEndHour) + ":" + n(s.scheduleEndMinute)};
}

// Only ArgSetting and WifiInfo report whether the reply was complete, so rows for the other three
// expect None; the Wi-Fi parser takes bytes, so the row's text goes in as UTF-8.
Answer Run(WifiCommand& command, Parser parser, const QString& reply)
{
    auto answer = [](bool accepted) { return accepted ? Answer::Accepted : Answer::Refused; };
    switch (parser) {
    case Parser::ArgSetting:
        return answer(command.ParseArgSetting(reply));
    case Parser::WifiInfo:
        return answer(command.ParseWifiInfo(reply.toUtf8()));
    case Parser::Schedule:
        command.ParseScheduleConfig(reply);
        break;
    case Parser::FrontCamera:
        command.ParseFrontCamera(reply);
        break;
    case Parser::ResolutionList:
        command.ParseResolutionList(reply);
        break;
    }
    return Answer::None;
}

// A settings reply as the camera sends it, with the values below unless
// replaced; keys in `omit` are left out, and the reply ends after `last`.
QString ArgReply(const QMap<QString, QString>& values = {}, const QStringList& omit = {},
                 const QString& last = QStringLiteral("GpsUpdate"))
{
    // One value per key, in the order of Protocol::ArgSettingKeys: entry i is sent under key i
    // unless values names that key.
    static const QStringList defaults = {
        "3min", "Double", "ON", "OFF", "cloudysky", "-1", "ON", "ON", "OFF", "ON", "Japanese", "60HZ", "middle", "OFF",
        "ON", "OFF", "ON", "HIGH", "CLOSE", "ON", "OFF", "ON", "100", "2021-03-04 05:06:07", "NV1.2.3 build 7", "4",
        "25", "6", "PAL", "1Day"};
    QString reply = QLatin1String(Protocol::AckArgSetting);
    for (int i = 0; i < defaults.size(); ++i) {
        const QString key = QLatin1String(Protocol::ArgSettingKeys[i]);
        // An omitted key is left out together with its value, as if the camera never sent it.
        if (!omit.contains(key))
            reply += key + ':' + values.value(key, defaults.at(i));
        // The reply ends after last even when last is omitted, so later keys are never sent.
        if (key == last)
            break;
    }
    return reply;
}

// What the reply of ArgReply() stores, up to and including `last`.
void StoreArgDefaults(DeviceSettings& s, const QString& last = QStringLiteral("GpsUpdate"))
{
    // Entry i is what defaults[i] is expected to store, e.g. "3min" as videoLength 1, "cloudysky"
    // as whiteBalance 3, "-1" as exposure 2, "25" as frameRate 24 and "PAL" as videoOut 1 outside
    // the H variant; this table, defaults and ArgSettingKeys must stay aligned.
    const std::function<void()> steps[] = {
        [&] { s.videoLength = 1; }, [&] { s.recordMode = 2; }, [&] { s.noiseReduction3D = 1; },
        [&] { s.adas = 0; }, [&] { s.whiteBalance = 3; }, [&] { s.exposure = 2; },
        [&] { s.motionDetection = 1; }, [&] { s.dataStamp = 1; }, [&] { s.recordAudio = 0; },
        [&] { s.bootRecord = 1; }, [&] { s.language = 1; }, [&] { s.frequency = 1; },
        [&] { s.brightness = 1; }, [&] { s.idc = 0; }, [&] { s.flip = 1; }, [&] { s.timeLapse = 0; },
        [&] { s.autoOffScreen = 1; }, [&] { s.quality = 2; }, [&] { s.collision = 3; },
        [&] { s.licencePlate = 1; }, [&] { s.pip = 0; }, [&] { s.dvs = 1; }, [&] { s.keyTone = 2; },
        [&] { s.cameraTime = QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7)); },
        [&] { s.version = QStringLiteral("NV1.2.3 build 7"); }, [&] { s.motionSensitivity = 3; },
        [&] { s.frameRate = 24; }, [&] { s.rcSync = 6; }, [&] { s.videoOut = 1; }, [&] { s.gpsUpdate = 2; }};
    for (int i = 0; i < int(std::size(steps)); ++i) {
        steps[i]();
        // Stops right after the step for last, matching where ArgReply ends.
        if (QLatin1String(Protocol::ArgSettingKeys[i]) == last)
            return;
    }
}

// Stores the full defaults first, so more only overrides what a row changes.
SettingsChange ArgDefaultsThen(const SettingsChange& more = [](DeviceSettings&) {})
{
    return [more](DeviceSettings& s) {
        StoreArgDefaults(s);
        more(s);
    };
}

// Prepends the Wi-Fi report's reply name to the fields.
QString WifiReply(const QString& fields)
{
    return QLatin1String(Protocol::WifiInfo) + fields;
}

}  // namespace

class TestWifiCommand : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void parse_data();
    void parse();
    void passwordsGoToTheirField();
    void wifiReportKeepsTheBytes_data();
    void wifiReportKeepsTheBytes();
    void readStartsEmpty();
};

// change describes the settings a row must leave, and traces lists the debug lines the parser must
// emit.
void TestWifiCommand::parse_data()
{
    QTest::addColumn<Parser>("parser");
    QTest::addColumn<bool>("hVariant");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<SettingsChange>("change");
    QTest::addColumn<QStringList>("traces");

    // Leaves the primed settings as they are, for replies that must store nothing.
    const SettingsChange nothing = [](DeviceSettings&) {};
    const QString huge(HugeSize, QLatin1Char('v'));

    // Settings
    QTest::newRow("settings: complete") << Parser::ArgSetting << false << ArgReply() << Answer::Accepted
                                        << ArgDefaultsThen() << QStringList();
    // "3MIN" stores the same as "3min", so table values match regardless of case.
    QTest::newRow("settings: value in capitals") << Parser::ArgSetting << false
                                                 << ArgReply({{"Videolength", "3MIN"}}) << Answer::Accepted
                                                 << ArgDefaultsThen() << QStringList();
    // A trailing blank is not trimmed: the value no longer matches and stores NoValue, yet the
    // reply is still accepted.
    QTest::newRow("settings: value with a trailing blank")
        << Parser::ArgSetting << false << ArgReply({{"Videolength", "3MIN "}}) << Answer::Accepted
        << ArgDefaultsThen([](DeviceSettings& s) { s.videoLength = NoValue; }) << QStringList();
    QTest::newRow("settings: value not in its table")
        << Parser::ArgSetting << false << ArgReply({{"WhiteBalance", "sunset"}}) << Answer::Accepted
        << ArgDefaultsThen([](DeviceSettings& s) { s.whiteBalance = NoValue; }) << QStringList();
    // A missing key leaves its field untouched, while a key whose value is unknown or empty stores
    // NoValue.
    QTest::newRow("settings: without RcSync")
        << Parser::ArgSetting << false << ArgReply({}, {"RcSync"}) << Answer::Accepted
        << ArgDefaultsThen([](DeviceSettings& s) { s.rcSync = Untouched; }) << QStringList();
    QTest::newRow("settings: empty frame rate")
        << Parser::ArgSetting << false << ArgReply({{"FrameRate", ""}}) << Answer::Accepted
        << ArgDefaultsThen([](DeviceSettings& s) { s.frameRate = NoValue; }) << QStringList();
    QTest::newRow("settings: without the quality")
        << Parser::ArgSetting << false << ArgReply({}, {"QUAITY"}) << Answer::Accepted
        << ArgDefaultsThen([](DeviceSettings& s) { s.quality = Untouched; }) << QStringList();
    // Missing the first key does not refuse the reply, and a missing Time leaves cameraTime as
    // primed.
    QTest::newRow("settings: without the first key and the time")
        << Parser::ArgSetting << false << ArgReply({}, {"Videolength", "Time"}) << Answer::Accepted
        << ArgDefaultsThen([](DeviceSettings& s) {
               s.videoLength = Untouched;
               s.cameraTime = PrimedSettings().cameraTime;
           })
        << QStringList();
    // Date and time parts are read across ':', '-', tab and newline alike.
    QTest::newRow("settings: time with mixed separators")
        << Parser::ArgSetting << false << ArgReply({{"Time", "2022:12:31\t23-59-58\n"}}) << Answer::Accepted
        << ArgDefaultsThen([](DeviceSettings& s) { s.cameraTime = QDateTime(QDate(2022, 12, 31), QTime(23, 59, 58)); })
        << QStringList();
    // A time that is incomplete or invalid, like month 13 in the next row, leaves cameraTime as it
    // was.
    QTest::newRow("settings: time with the date only")
        << Parser::ArgSetting << false << ArgReply({{"Time", "2021-03-04"}}) << Answer::Accepted
        << ArgDefaultsThen([](DeviceSettings& s) { s.cameraTime = PrimedSettings().cameraTime; }) << QStringList();
    QTest::newRow("settings: time that is no date")
        << Parser::ArgSetting << false << ArgReply({{"Time", "2021-13-04 05:06:07"}}) << Answer::Accepted
        << ArgDefaultsThen([](DeviceSettings& s) { s.cameraTime = PrimedSettings().cameraTime; }) << QStringList();
    // With the H variant NTSC stores 0 and PAL stores NoValue, where without it PAL stores 1.
    QTest::newRow("settings: H variant, NTSC")
        << Parser::ArgSetting << true << ArgReply({{"CVBSOUT", "NTSC"}}) << Answer::Accepted
        << ArgDefaultsThen([](DeviceSettings& s) { s.videoOut = 0; }) << QStringList();
    QTest::newRow("settings: H variant, PAL")
        << Parser::ArgSetting << true << ArgReply() << Answer::Accepted
        << ArgDefaultsThen([](DeviceSettings& s) { s.videoOut = NoValue; }) << QStringList();
    // The last value runs to the end of the reply, so a trailing CRLF makes it unmatched.
    QTest::newRow("settings: GPS update runs to the end")
        << Parser::ArgSetting << false << ArgReply({{"GpsUpdate", "1Day\r\n"}}) << Answer::Accepted
        << ArgDefaultsThen([](DeviceSettings& s) { s.gpsUpdate = NoValue; }) << QStringList();
    // Keys after Exposure are never sent, so their fields stay untouched.
    QTest::newRow("settings: stops after the exposure")
        << Parser::ArgSetting << false << ArgReply({}, {}, "Exposure") << Answer::Accepted
        << SettingsChange([](DeviceSettings& s) { StoreArgDefaults(s, "Exposure"); }) << QStringList();
    // A gap early in the reply does not stop the keys after it from being read.
    QTest::newRow("settings: second key missing")
        << Parser::ArgSetting << false << ArgReply({}, {"RecordMode"}) << Answer::Accepted
        << ArgDefaultsThen([](DeviceSettings& s) { s.recordMode = Untouched; }) << QStringList();
    // A reply with its name but no keys is refused and stores nothing.
    QTest::newRow("settings: name alone") << Parser::ArgSetting << false << QString(Protocol::AckArgSetting)
                                          << Answer::Refused << nothing << QStringList();
    // A stray colon ahead of the first key makes the whole reply refused, with nothing stored.
    QTest::newRow("settings: separator before the first key")
        << Parser::ArgSetting << false << ArgReply().insert(22, ':') << Answer::Refused << nothing << QStringList();
    // Reply names are matched with their case, unlike the values.
    QTest::newRow("settings: other reply name") << Parser::ArgSetting << false << ArgReply().toLower()
                                                << Answer::Refused << nothing << QStringList();
    // A huge value is stored whole.
    QTest::newRow("settings: huge version")
        << Parser::ArgSetting << false << ArgReply({{"Version", huge}}) << Answer::Accepted
        << ArgDefaultsThen([huge](DeviceSettings& s) { s.version = huge; }) << QStringList();
    QTest::newRow("settings: huge text without keys")
        << Parser::ArgSetting << false << QLatin1String(Protocol::AckArgSetting) + huge << Answer::Refused << nothing
        << QStringList();

    // Wi-Fi
    const auto wifi = [](quint8 band, quint8 channel, quint8 ignoreBroadcast) {
        return SettingsChange([=](DeviceSettings& s) {
            s.wifiName = QByteArrayLiteral("NorvaCam");
            s.wifiPassword = QByteArrayLiteral("12345678");
            s.wifiMode = 0;
            s.wifiBand = band;
            s.wifiChannel = channel;
            s.ignoreBroadcast = ignoreBroadcast;
        });
    };
    // Name, password and mode shared by most Wi-Fi rows; mode "AP" stores 0.
    const QString head = QStringLiteral("WIFINAME:NorvaCamWIFIPASSWORD:12345678MODE:AP");
    // Channels are stored as an index: 6 on 2.4G stores 5 and 112 on 5G stores 3, while 12 on
    // 2.4G, 99 on 5G or a non-number stores 0.
    QTest::newRow("wifi: complete") << Parser::WifiInfo << false
                                    << WifiReply(head + "HW_MODE:2.4GCHANNEL:6IGBC:1END") << Answer::Accepted
                                    << wifi(0, 5, 1) << QStringList();
    QTest::newRow("wifi: 5G channel 112") << Parser::WifiInfo << false
                                          << WifiReply(head + "HW_MODE:5GCHANNEL:112IGBC:0END") << Answer::Accepted
                                          << wifi(1, 3, 0) << QStringList();
    QTest::newRow("wifi: 5G channel 99") << Parser::WifiInfo << false
                                         << WifiReply(head + "HW_MODE:5GCHANNEL:99IGBC:0END") << Answer::Accepted
                                         << wifi(1, 0, 0) << QStringList();
    QTest::newRow("wifi: 2.4G channel 11") << Parser::WifiInfo << false
                                           << WifiReply(head + "HW_MODE:2.4GCHANNEL:11IGBC:0END")
                                           << Answer::Accepted << wifi(0, 10, 0) << QStringList();
    QTest::newRow("wifi: 2.4G channel 12") << Parser::WifiInfo << false
                                           << WifiReply(head + "HW_MODE:2.4GCHANNEL:12IGBC:0END")
                                           << Answer::Accepted << wifi(0, 0, 0) << QStringList();
    QTest::newRow("wifi: channel not a number") << Parser::WifiInfo << false
                                                << WifiReply(head + "HW_MODE:2.4GCHANNEL:sixIGBC:1END")
                                                << Answer::Accepted << wifi(0, 0, 1) << QStringList();
    // An unknown band stores NoValue, and its channel then stores 0.
    QTest::newRow("wifi: unknown band") << Parser::WifiInfo << false
                                        << WifiReply(head + "HW_MODE:6GCHANNEL:6IGBC:1END") << Answer::Accepted
                                        << wifi(NoValue, 0, 1) << QStringList();
    // IGBC is optional: without it the report is still accepted and ignoreBroadcast stays as it
    // was.
    QTest::newRow("wifi: without IGBC") << Parser::WifiInfo << false << WifiReply(head + "HW_MODE:2.4GCHANNEL:7END")
                                        << Answer::Accepted << wifi(0, 6, Untouched) << QStringList();
    // A report cut after the band is refused, but the fields read before the cut stay stored.
    QTest::newRow("wifi: channel missing") << Parser::WifiInfo << false << WifiReply(head + "HW_MODE:5G")
                                           << Answer::Refused << wifi(1, Untouched, Untouched) << QStringList();
    // Without "MODE:" the password runs to the end of the reply, and the report is refused after
    // name and password are stored.
    QTest::newRow("wifi: mode missing") << Parser::WifiInfo << false
                                        << WifiReply("WIFINAME:NorvaCamWIFIPASSWORD:12345678HW_MODE:2.4G")
                                        << Answer::Refused << SettingsChange([](DeviceSettings& s) {
                                               s.wifiName = QByteArrayLiteral("NorvaCam");
                                               s.wifiPassword = QByteArrayLiteral("12345678HW_MODE:2.4G");
                                           })
                                        << QStringList();
    // A reply name one character short is refused before anything is stored.
    QTest::newRow("wifi: other reply name") << Parser::WifiInfo << false
                                            << "CMD_WIFI_INF" + head + "HW_MODE:2.4GCHANNEL:6IGBC:1END"
                                            << Answer::Refused << nothing << QStringList();
    // A huge name is stored whole as UTF-8 bytes, and the rest of the report is still read.
    QTest::newRow("wifi: huge name")
        << Parser::WifiInfo << false
        << WifiReply("WIFINAME:" + huge + "WIFIPASSWORD:12345678MODE:APHW_MODE:2.4GCHANNEL:6IGBC:1END")
        << Answer::Accepted << SettingsChange([huge, wifi](DeviceSettings& s) {
               wifi(0, 5, 1)(s);
               s.wifiName = huge.toUtf8();
           })
        << QStringList();

    // Schedule
    const auto schedule = [](quint8 mode, const QString& hours, QVector<quint8> period) {
        // Untouched as mode means the mode must not be written, an empty hours string leaves the
        // hours, and an empty period leaves the times; any '1' in hours stores 1 and anything else
        // 0.
        return SettingsChange([=](DeviceSettings& s) {
            if (mode != Untouched)
                s.scheduleMode = mode;
            for (int i = 0; i < 24 && !hours.isEmpty(); ++i)
                s.scheduleHours[i] = hours.at(i) == '1' ? 1 : 0;
            if (!period.isEmpty()) {
                s.scheduleStartHour = period[0];
                s.scheduleStartMinute = period[1];
                s.scheduleEndHour = period[2];
                s.scheduleEndMinute = period[3];
            }
        });
    };
    const QString schedName = QLatin1String(Protocol::AckScheduleConfig);
    QTest::newRow("schedule: complete") << Parser::Schedule << false
                                        << schedName + "Mode1Hour111100000000000000000011Period08:30-17:45"
                                        << Answer::None
                                        << schedule(1, "111100000000000000000011", {8, 30, 17, 45}) << QStringList();
    // Mode 3 stores 0, and with no hour or period parts those fields stay as primed.
    QTest::newRow("schedule: mode 3") << Parser::Schedule << false << schedName + "Mode3" << Answer::None
                                      << schedule(0, {}, {}) << QStringList();
    // A short hour string fills the hours it gives and stores 0 for the rest of the 24, so "1011"
    // stores 1,0,1,1 then twenty zeros.
    QTest::newRow("schedule: short hour string") << Parser::Schedule << false << schedName + "Mode2Hour1011"
                                                 << Answer::None << schedule(2, "101100000000000000000000", {})
                                                 << QStringList();
    // The period fills start and end, and the mode stays as primed when absent.
    QTest::newRow("schedule: period only") << Parser::Schedule << false << schedName + "Period23:59-00:00"
                                           << Answer::None << schedule(Untouched, {}, {23, 59, 0, 0})
                                           << QStringList();
    // Unreadable parts store 0, so "ab:-1-7" gives a start of 0:00 and an end of 7:00.
    QTest::newRow("schedule: period not numbers") << Parser::Schedule << false << schedName + "Periodab:-1-7"
                                                  << Answer::None << schedule(Untouched, {}, {0, 0, 7, 0})
                                                  << QStringList();
    // A reply under another name leaves the schedule untouched.
    QTest::newRow("schedule: other reply name") << Parser::Schedule << false << "CMD_ACK_SCHED_CNFMode1"
                                                << Answer::None << nothing << QStringList();
    // Only the first 24 characters of a huge hour string are used.
    QTest::newRow("schedule: huge hour string") << Parser::Schedule << false
                                                << schedName + "Hour" + QString(HugeSize, '1') << Answer::None
                                                << schedule(Untouched, QString(24, '1'), {}) << QStringList();

    // Front camera
    const auto front = [](quint8 index) {
        return SettingsChange([=](DeviceSettings& s) { s.frontResolution = index; });
    };
    const QString frontName = QLatin1String(Protocol::NoticeFrontCamera);
    // The code is stored one lower: code 3 stores 2, while 0, no code or a huge number stores
    // NoValue.
    QTest::newRow("front: code 3") << Parser::FrontCamera << false << frontName + "3" << Answer::None << front(2)
                                   << QStringList();
    QTest::newRow("front: code 0") << Parser::FrontCamera << false << frontName + "0" << Answer::None
                                   << front(NoValue) << QStringList();
    QTest::newRow("front: no code") << Parser::FrontCamera << false << frontName << Answer::None << front(NoValue)
                                    << QStringList();
    QTest::newRow("front: huge code") << Parser::FrontCamera << false << frontName + QString(HugeSize, '9')
                                      << Answer::None << front(NoValue) << QStringList();
    // Another reply name leaves frontResolution untouched.
    QTest::newRow("front: other reply name") << Parser::FrontCamera << false << "CMD_CB_FrontCamera:rear3"
                                             << Answer::None << nothing << QStringList();

    // Resolutions
    const QString rule(15, '-');
    const QString resolutionName = QLatin1String(Protocol::AckFrontCameraResolution);
    // Parts are split at ':' and empty ones dropped.
    QTest::newRow("resolutions: empty part dropped")
        << Parser::ResolutionList << false << resolutionName + ":1080P::720P" << Answer::None
        << SettingsChange([](DeviceSettings& s) { s.resolutionNames = QStringList{"1080P", "720P"}; })
        << QStringList{rule, "1080P", "720P", rule};
    // An empty list still clears the stored names and traces both rules.
    QTest::newRow("resolutions: none") << Parser::ResolutionList << false << resolutionName + ":" << Answer::None
                                       << SettingsChange([](DeviceSettings& s) { s.resolutionNames.clear(); })
                                       << QStringList{rule, rule};
    // Another reply name stores nothing and traces nothing.
    QTest::newRow("resolutions: other reply name") << Parser::ResolutionList << false
                                                   << "CMD_ACK_REAR_CAMERARESPLUTION:1080P" << Answer::None
                                                   << nothing << QStringList();
    // A huge name is stored and traced whole.
    QTest::newRow("resolutions: huge name")
        << Parser::ResolutionList << false << resolutionName + ":" + huge << Answer::None
        << SettingsChange([huge](DeviceSettings& s) { s.resolutionNames = QStringList{huge}; })
        << QStringList{rule, huge, rule};
}

void TestWifiCommand::parse()
{
    QFETCH(Parser, parser);
    QFETCH(bool, hVariant);
    QFETCH(QString, reply);
    QFETCH(Answer, answer);
    QFETCH(SettingsChange, change);
    QFETCH(QStringList, traces);

    WifiCommand command;
    // The variant is set before parsing, since it changes what the settings reply stores.
    command.SetHVariant(hVariant);
    // The command and the expected settings start from the same primed values; the row's change
    // turns the second into what parsing should leave.
    command.SetSettings(PrimedSettings());
    DeviceSettings expected = PrimedSettings();
    change(expected);
    // ignoreMessage both silences each expected debug line and fails the test if it is not
    // emitted.
    for (const QString& trace : qAsConst(traces))
        QTest::ignoreMessage(QtDebugMsg, trace.toUtf8().constData());

    QCOMPARE(Run(command, parser, reply), answer);
    QCOMPARE(Fields(command.Settings()), Fields(expected));
}

void TestWifiCommand::passwordsGoToTheirField()
{
    WifiCommand command;
    // The bool chooses the field: false stores the administrator password, true the maintenance
    // one.
    command.SetDevicePassword(QStringLiteral("admin-secret"), false);
    command.SetDevicePassword(QStringLiteral("maint-secret"), true);
    QCOMPARE(command.Settings().adminPassword, QStringLiteral("admin-secret"));
    QCOMPARE(command.Settings().maintenancePassword, QStringLiteral("maint-secret"));
}

void TestWifiCommand::wifiReportKeepsTheBytes_data()
{
    // Names and passwords that look like report keys or are not valid text, to check they are
    // stored byte for byte.
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("password");
    QTest::newRow("plain") << QByteArray("NorvaCam") << QByteArray("12345678");
    QTest::newRow("password holding MODE") << QByteArray("NorvaCam") << QByteArray("abcMODExyz123");
    QTest::newRow("password holding MODE:") << QByteArray("NorvaCam") << QByteArray("abMODE:cdMODE:");
    // The parser reads the real trailing fields, so a copy of them inside the password stays part
    // of it.
    QTest::newRow("password holding the fixed fields")
        << QByteArray("NorvaCam") << QByteArray("xMODE:APHW_MODE:2.4GCHANNEL:6IGBC:1ENDy");
    QTest::newRow("password holding WIFIPASSWORD") << QByteArray("NorvaCam") << QByteArray("WIFIPASSWORD:pw");
    QTest::newRow("UTF-8 name") << QByteArray("Caf\xc3\xa9_DVR") << QByteArray("12345678");
    // A Latin-1 byte and bytes that are no valid UTF-8 come back as sent, since the report is
    // parsed as bytes.
    QTest::newRow("Latin-1 name") << QByteArray("Caf\xe9_DVR") << QByteArray("12345678");
    QTest::newRow("name that is no text") << QByteArray("\xff\xfeNet\x80") << QByteArray("\xe6\x97\xa5pass1234");
}

void TestWifiCommand::wifiReportKeepsTheBytes()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, password);
    // Every row shares one trailer: mode AP, band 5G, channel 112 and IGBC 1, checked below as 0,
    // 1, 3 and 1.
    const QByteArray reply = Protocol::WifiInfo + ("WIFINAME:" + name) + ("WIFIPASSWORD:" + password) +
                             "MODE:APHW_MODE:5GCHANNEL:112IGBC:1END";
    WifiCommand command;
    QVERIFY(command.ParseWifiInfo(reply));
    QCOMPARE(command.Settings().wifiName, name);
    QCOMPARE(command.Settings().wifiPassword, password);
    QCOMPARE(command.Settings().wifiMode, quint8(0));
    QCOMPARE(command.Settings().wifiBand, quint8(1));
    QCOMPARE(command.Settings().wifiChannel, quint8(3));
    QCOMPARE(command.Settings().ignoreBroadcast, quint8(1));
}

void TestWifiCommand::readStartsEmpty()
{
    WifiCommand command;
    command.SetDevicePassword(QStringLiteral("admin-secret"), false);
    command.SetDevicePassword(QStringLiteral("maint-secret"), true);
    // The first read sets the settings and the Wi-Fi fields.
    QVERIFY(command.ParseArgSetting(ArgReply()));
    QVERIFY(command.ParseWifiInfo("CMD_WIFI_INFOWIFINAME:NorvaCamWIFIPASSWORD:12345678MODE:APHW_MODE:5GCHANNEL:6END"));
    // BeginRead starts a new read, after which values from the first read should no longer show.
    command.BeginRead();
    // A second read whose reply leaves the quality out shows none.
    QVERIFY(command.ParseArgSetting(ArgReply({}, {"QUAITY"})));
    // The omitted quality now reads NoValue instead of keeping the first read's value, and the
    // Wi-Fi fields are cleared though no Wi-Fi report came; only the device passwords survive.
    QCOMPARE(command.Settings().quality, NoValue);
    QCOMPARE(command.Settings().videoLength, quint8(1));
    QVERIFY(command.Settings().wifiName.isEmpty());
    QCOMPARE(command.Settings().wifiChannel, NoValue);
    QCOMPARE(command.Settings().adminPassword, QStringLiteral("admin-secret"));
    QCOMPARE(command.Settings().maintenancePassword, QStringLiteral("maint-secret"));
}

QTEST_GUILESS_MAIN(TestWifiCommand)
#include "test_wifi_command.moc"
