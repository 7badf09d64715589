// One listing entry through the entry parser, and the same text through the
// sort key and the size text, which the window applies to names and sizes
// from the camera.
#include "files/CameraFileName.h"
#include "files/FileRecord.h"
#include "fuzz/FuzzCheck.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

template <int Capacity>
bool IsTerminatedUtf8(const char (&field)[Capacity])
{
    const int length = int(qstrnlen(field, Capacity));
    if (length >= Capacity)
        return false;
    const QByteArray bytes(field, length);
    return QString::fromUtf8(bytes).toUtf8() == bytes;
}

void CheckEntry(const QString& message)
{
    FileRecord record;
    std::memset(&record, 0x5A, sizeof record);
    const FileRecord untouched = record;
    if (!ParseFileEntryText(message, record)) {
        FUZZ_CHECK(std::memcmp(&record, &untouched, sizeof record) == 0);
        return;
    }
    FUZZ_CHECK(IsTerminatedUtf8(record.name));
    FUZZ_CHECK(IsTerminatedUtf8(record.date));
    FUZZ_CHECK(IsTerminatedUtf8(record.time));
    FUZZ_CHECK(IsTerminatedUtf8(record.size));
    const QString name = FileRecordName(record);
    FUZZ_CHECK(IsSafeCameraFileName(name));
    FUZZ_CHECK(record.SortKey == FileSortKey(name));
}

void CheckSizeText(const QString& sizeText)
{
    // A size beyond any card, or not a finite number, shows as unknown.
    static const QRegularExpression shape(QRegularExpression::anchoredPattern(
        QStringLiteral("-?[0-9]+\\.[0-9]{2} (B|KB|MB|GB)|\\?")));
    FUZZ_CHECK(shape.match(FileSizeText(sizeText)).hasMatch());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The client reads every message as UTF-8.
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    CheckEntry(text);
    // Only a name with its date and time parts has a key of its own.
    FUZZ_CHECK(text.contains(QLatin1Char('_')) || FileSortKey(text) == 0);
    CheckSizeText(text);
    return 0;
}
