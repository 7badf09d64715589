// One reply handed to every configuration parser, as the dispatcher might
// hand any message to any of them: each must ignore a reply that is not its
// own and read its own without reaching outside the text.
#include "fuzz/FuzzCheck.h"
#include "link/WifiCommand.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace {

// Every choice field of the settings reply: a known position or NoValue.
bool ChoicesInRange(const DeviceSettings& s)
{
    const struct {
        quint8 value;
        const QStringList& names;
    } choices[] = {
        {s.videoLength, VideoLengthNames},   {s.recordMode, CameraNames},
        {s.noiseReduction3D, OffOnNames},    {s.adas, OffOnNames},
        {s.whiteBalance, WhiteBalanceNames}, {s.exposure, ExposureNames},
        {s.motionDetection, OffOnNames},     {s.dataStamp, OffOnNames},
        {s.recordAudio, OffOnNames},         {s.bootRecord, OffOnNames},
        {s.language, LanguageNames},         {s.frequency, FrequencyNames},
        {s.brightness, BrightnessNames},     {s.idc, OffOnNames},
        {s.flip, OffOnNames},                {s.timeLapse, OffOnNames},
        {s.autoOffScreen, OffOnNames},       {s.quality, QualityNames},
        {s.collision, CollisionNames},       {s.licencePlate, OffOnNames},
        {s.pip, OffOnNames},                 {s.dvs, OffOnNames},
        {s.keyTone, KeyToneNames},           {s.motionSensitivity, MotionSensitivityNames},
        {s.frameRate, FrameRateNames},       {s.rcSync, RcSyncNames},
        {s.videoOut, VideoOutNames},         {s.gpsUpdate, GpsUpdateNames},
        {s.wifiMode, WifiModeNames},         {s.wifiBand, WifiBandNames},
    };
    for (const auto& choice : choices) {
        if (choice.value != NoValue && choice.value >= choice.names.size())
            return false;
    }
    return true;
}

void ParseWithEveryParser(const QByteArray& bytes, bool hVariant)
{
    // The client reads every message as UTF-8; the Wi-Fi report as bytes.
    const QString reply = QString::fromUtf8(bytes);
    WifiCommand command;
    command.SetHVariant(hVariant);
    command.ParseWifiInfo(bytes);
    command.ParseScheduleConfig(reply);
    command.ParseFrontCamera(reply);
    command.ParseResolutionList(reply);
    command.ParseArgSetting(reply);

    const DeviceSettings& settings = command.Settings();
    FUZZ_CHECK(ChoicesInRange(settings));
    FUZZ_CHECK(!hVariant || settings.videoOut == NoValue || settings.videoOut < VideoOutNamesH.size());
    FUZZ_CHECK(settings.wifiChannel == NoValue || settings.wifiChannel <= 10);
    FUZZ_CHECK(bytes.contains(settings.wifiName) && bytes.contains(settings.wifiPassword));
    FUZZ_CHECK(settings.scheduleMode <= 2);
    for (const quint8 hour : settings.scheduleHours)
        FUZZ_CHECK(hour <= 1);
    for (const QString& name : settings.resolutionNames)
        FUZZ_CHECK(!name.isEmpty() && !name.contains(QLatin1Char(':')));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SilenceTraces();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray reply = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
    ParseWithEveryParser(reply, false);
    ParseWithEveryParser(reply, true);
    return 0;
}
