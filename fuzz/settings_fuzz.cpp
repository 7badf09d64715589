// Any content of Setting.txt through the reader. Whatever the file holds,
// the values that come out are ones the reader could have taken from a
// setting line: a known key with a value, one line each.
#include "fuzz/FuzzCheck.h"
#include "local/SettingsFile.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace {

// Distinct from anything a line could hold, so an untouched value shows.
LocalSettingsValues Untouched()
{
    return {QStringLiteral("\n"), QStringLiteral("\n"), QStringLiteral("\n"), -12345, false};
}

bool IsOneLine(const QString& value)
{
    return !value.contains(QLatin1Char('\n')) && !value.contains(QChar(0));
}

// The address and the port are single pieces of a line.
bool IsOnePiece(const QString& value)
{
    return !value.isEmpty() && IsOneLine(value) && !value.contains(QLatin1Char(' ')) &&
           !value.contains(QLatin1Char('\t'));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray content(reinterpret_cast<const char*>(data), int(size));
    const LocalSettingsValues before = Untouched();
    LocalSettingsValues values = before;
    ParseSettingsText(content, values);

    FUZZ_CHECK(values.videoPath == before.videoPath || (!values.videoPath.isEmpty() && IsOneLine(values.videoPath)));
    FUZZ_CHECK(values.settingIp == before.settingIp || IsOnePiece(values.settingIp));
    FUZZ_CHECK(values.settingPort == before.settingPort || IsOnePiece(values.settingPort));
    const bool named = content.contains("Video_Path") || content.contains("Camera_IP") ||
                       content.contains("Connect_Port") || content.contains("Language") ||
                       content.contains("Thumbnail");
    FUZZ_CHECK(named || (values.videoPath == before.videoPath && values.settingIp == before.settingIp &&
                         values.settingPort == before.settingPort && values.language == before.language &&
                         values.thumbnail == before.thumbnail));
    return 0;
}
