// One listing entry through the entry parser, and the same text through the
// sort key and the size text, which the window applies to names and sizes
// from the camera.
#include "files/CameraFileName.h"
#include "files/CameraFile.h"
#include "fuzz/FuzzCheck.h"

#include <QRegularExpression>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace {

// Parses the text as a file's size, through an entry built around it.
CameraFile WithSize(const QString& sizeText)
{
    CameraFile file;
    ParseFileEntryText(QStringLiteral("CMD_GETCAMFILENAME:a.mp4TYPE:normal:FORM:0:%1DAY:2021/03/04TIME:05:06:07COUNT:1")
                           .arg(sizeText),
                       file);
    return file;
}

void CheckEntry(const QString& message)
{
    CameraFile file;
    file.name = QStringLiteral("untouched");
    if (!ParseFileEntryText(message, file)) {
        FUZZ_CHECK(file.name == QLatin1String("untouched") && file.size == -1 && !file.recorded.isValid());
        return;
    }
    FUZZ_CHECK(file.name.toUtf8().size() <= 254);
    FUZZ_CHECK(file.listedDay.toUtf8().size() <= 10 && file.listedTime.toUtf8().size() <= 8);
    FUZZ_CHECK(file.size >= -1 && file.size <= MaxBelievableFileSize);
    FUZZ_CHECK(IsSafeCameraFileName(file.name));
    FUZZ_CHECK(file.sortKey == FileSortKey(file.name));
}

void CheckSizeText(const QString& sizeText)
{
    // A size beyond any card, or not a whole finite number, shows as unknown.
    static const QRegularExpression shape(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+\\.[0-9]{2} (B|KB|MB|GB)|\\?")));
    FUZZ_CHECK(shape.match(CameraFileSizeText(WithSize(sizeText))).hasMatch());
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
