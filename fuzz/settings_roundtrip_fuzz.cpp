// Values the client may save, written and read back: the reader must give
// back exactly what the writer wrote.
#include "fuzz/FuzzCheck.h"
#include "local/SettingsFile.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

QString TextFrom(FuzzedDataProvider& input)
{
    const std::string bytes = input.ConsumeRandomLengthString(300);
    return QString::fromUtf8(bytes.data(), int(bytes.size()));
}

bool HasLineEndOrNul(const QString& value)
{
    return value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')) || value.contains(QChar(0));
}

bool StartsWithBlank(const QString& value)
{
    return value.startsWith(QLatin1Char(' ')) || value.startsWith(QLatin1Char('\t'));
}

bool HasBlank(const QString& value)
{
    return value.contains(QLatin1Char(' ')) || value.contains(QLatin1Char('\t'));
}

// What the client can have to save. Every value is on one line and not
// empty (a key without a value is left alone by the reader). Only the video
// folder may hold blanks, and not before its first character: the blanks
// after a key are its separator.
bool IsSavable(const LocalSettingsValues& values)
{
    for (const QString* text : {&values.videoPath, &values.settingIp, &values.settingPort}) {
        if (text->isEmpty() || HasLineEndOrNul(*text))
            return false;
    }
    return !StartsWithBlank(values.videoPath) && !HasBlank(values.settingIp) && !HasBlank(values.settingPort);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    LocalSettingsValues written;
    written.language = input.ConsumeIntegral<int>();
    written.thumbnail = input.ConsumeBool();
    written.settingIp = TextFrom(input);
    written.settingPort = TextFrom(input);
    written.videoPath = QString::fromUtf8(QByteArray::fromStdString(input.ConsumeRemainingBytesAsString()));
    if (!IsSavable(written))
        return 0;

    // Every value differs from what was written, so one the reader skipped shows.
    LocalSettingsValues read{written.videoPath + QLatin1Char('~'), written.settingIp + QLatin1Char('~'),
                             written.settingPort + QLatin1Char('~'), ~written.language, !written.thumbnail};
    ParseSettingsText(FormatSettingsText(written), read);

    FUZZ_CHECK(read.videoPath == written.videoPath);
    FUZZ_CHECK(read.settingIp == written.settingIp);
    FUZZ_CHECK(read.settingPort == written.settingPort);
    FUZZ_CHECK(read.language == written.language);
    FUZZ_CHECK(read.thumbnail == written.thumbnail);
    return 0;
}
