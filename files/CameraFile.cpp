#include "files/CameraFile.h"

#include "files/CameraFileName.h"
#include "protocol/Protocol.h"

#include <QByteArray>
#include <QStringRef>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Longest name a local file system takes, and the day and time as shown.
const int MaxNameBytes = 254;
const int MaxDayBytes = 10;
const int MaxTimeBytes = 8;

// The n-th non-empty ':'-separated part of the message, or a null reference
// when there are fewer parts. Stops as soon as it has the part, so a long
// message is not split as a whole.
QStringRef ColonPart(const QString& message, int n)
{
    int start = 0;
    int index = 0;
    while (start < message.size()) {
        int end = message.indexOf(QLatin1Char(':'), start);
        if (end < 0)
            end = message.size();
        if (end > start) {
            if (index == n)
                return message.midRef(start, end - start);
            ++index;
        }
        start = end + 1;
    }
    return QStringRef();
}

// The text between the end of key (plus the one separator after it) and the
// next endKey, both searched from `from` on; `from` moves onto endKey.
// A null reference when either key is missing.
QStringRef TextBetween(const QString& message, int& from, const char* key, const char* endKey)
{
    const QLatin1String start(key);
    const int keyAt = message.indexOf(start, from);
    if (keyAt < 0)
        return QStringRef();
    const int valueAt = std::min(keyAt + start.size() + 1, message.size());
    const int endAt = message.indexOf(QLatin1String(endKey), valueAt);
    if (endAt < 0)
        return QStringRef();
    from = endAt;
    return message.midRef(valueAt, endAt - valueAt);
}

// The text as at most maxBytes of UTF-8, cut at a character boundary.
QString CutToUtf8Bytes(const QStringRef& text, int maxBytes)
{
    // The camera's own texts are short and plain: nothing to cut.
    if (text.size() <= maxBytes && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; }))
        return text.toString();
    int chars = std::min(text.size(), maxBytes);
    if (chars > 0 && chars < text.size() && text.at(chars - 1).isHighSurrogate())
        --chars;
    QByteArray bytes = text.left(chars).toUtf8();
    int length = std::min(bytes.size(), maxBytes);
    while (length > 0 && length < bytes.size() && (uchar(bytes.at(length)) & 0xC0) == 0x80)
        --length;
    bytes.truncate(length);
    return QString::fromUtf8(bytes);
}

// Digits at fixed places, as the camera writes them; -1 when one is not.
int FixedNumber(const QString& text, int at, int digits)
{
    int value = 0;
    for (int i = at; i < at + digits; ++i) {
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

QDateTime RecordingTime(const QString& day, const QString& time)
{
    // The camera's own "yyyy/MM/dd" and "hh:mm:ss" are read directly: the
    // general parser costs more than the rest of the entry.
    if (day.size() == 10 && time.size() == 8 && day.at(4) == QLatin1Char('/') && day.at(7) == QLatin1Char('/') &&
        time.at(2) == QLatin1Char(':') && time.at(5) == QLatin1Char(':')) {
        const QDate date(FixedNumber(day, 0, 4), FixedNumber(day, 5, 2), FixedNumber(day, 8, 2));
        const QTime clock(FixedNumber(time, 0, 2), FixedNumber(time, 3, 2), FixedNumber(time, 6, 2));
        return date.isValid() && clock.isValid() ? QDateTime(date, clock) : QDateTime();
    }
    return QDateTime::fromString(day + QLatin1Char(' ') + time, QStringLiteral("yyyy/MM/dd hh:mm:ss"));
}

struct ListedSize {
    qint64 bytes = -1;
    bool notANumber = false;
};

ListedSize ReadListedSize(const QStringRef& text)
{
    bool ok = false;
    const double size = text.toDouble(&ok);
    // A number too large to read comes back infinite and not ok: a size all
    // the same, only not a believable one.
    if (!ok && !qIsInf(size))
        return {-1, true};
    // The camera's word is all there is: a size no card holds, negative, or
    // not a whole count is unknown.
    if (!qIsFinite(size) || size < 0 || size > double(MaxBelievableFileSize) || size != std::floor(size))
        return {-1, false};
    return {qint64(size), false};
}

CameraFileType TypeOfEntry(const QStringRef& text, CameraFileType listedAs)
{
    if (text == QLatin1String(Protocol::FileTypeNormal))
        return CameraFileType::Normal;
    if (text == QLatin1String(Protocol::FileTypeLock))
        return CameraFileType::Lock;
    if (text == QLatin1String(Protocol::FileTypePicture))
        return CameraFileType::Picture;
    return listedAs;
}

}  // namespace

bool ParseFileEntryText(const QString& message, CameraFile& file, CameraFileType listedAs)
{
    const QLatin1String typeKey(Protocol::EntryTypeKey);
    const QLatin1String dayKey(Protocol::EntryDayKey);
    const QStringRef namePart = ColonPart(message, 1);
    const QStringRef sizePart = ColonPart(message, 5);
    if (namePart.isNull() || sizePart.isNull())
        return false;
    // Each character takes at least one byte, so the length test comes first
    // and a huge name is never copied.
    if (namePart.size() - typeKey.size() > MaxNameBytes)
        return false;
    QString name = namePart.left(std::max(0, namePart.size() - typeKey.size())).toString();
    // A UTF-16 unit takes at most three bytes of UTF-8: most names need no
    // count.
    const bool fits = name.size() * 3 <= MaxNameBytes || name.toUtf8().size() <= MaxNameBytes;
    if (!fits || !IsSafeCameraFileName(name))
        return false;

    int cursor = 0;
    const QStringRef day = TextBetween(message, cursor, Protocol::EntryDayKey, Protocol::EntryTimeKey);
    if (day.isNull())
        return false;
    const QStringRef time = TextBetween(message, cursor, Protocol::EntryTimeKey, Protocol::EntryCountKey);
    if (time.isNull())
        return false;

    const ListedSize size = ReadListedSize(sizePart.left(std::max(0, sizePart.size() - dayKey.size())));
    file.sortKey = FileSortKey(name);
    file.name = std::move(name);
    file.type = TypeOfEntry(ColonPart(message, 2), listedAs);
    file.size = size.bytes;
    file.sizeNotANumber = size.notANumber;
    file.listedDay = CutToUtf8Bytes(day, MaxDayBytes);
    file.listedTime = CutToUtf8Bytes(time, MaxTimeBytes);
    file.recorded = RecordingTime(file.listedDay, file.listedTime);
    return true;
}

bool MergeProtectedFile(CameraFile& listed, const CameraFile& locked)
{
    listed.type = CameraFileType::Lock;
    const bool differed = listed.size != locked.size || listed.sizeNotANumber != locked.sizeNotANumber;
    if (locked.size > listed.size) {
        listed.size = locked.size;
        listed.sizeNotANumber = false;
    }
    return differed;
}

QString CameraFileTypeName(CameraFileType type)
{
    switch (type) {
    case CameraFileType::Lock:
        return QLatin1String(Protocol::FileTypeLock);
    case CameraFileType::Picture:
        return QLatin1String(Protocol::FileTypePicture);
    case CameraFileType::Normal:
        break;
    }
    return QLatin1String(Protocol::FileTypeNormal);
}

qint64 FileSortKey(const QString& name)
{
    // Names read date_time_sequence.ext; the key is the date and the time as
    // one number. The extension is made uniform first, so a video and a
    // picture name are read alike.
    QString keyed = name;
    keyed.chop(3);
    keyed += QLatin1String("jpg");
    // The first two '_'-separated parts that are not empty, joined.
    QString joined;
    int parts = 0;
    int start = 0;
    while (parts < 2 && start < keyed.size()) {
        int end = keyed.indexOf(QLatin1Char('_'), start);
        if (end < 0)
            end = keyed.size();
        if (end > start) {
            joined += keyed.midRef(start, end - start);
            ++parts;
        }
        start = end + 1;
    }
    if (parts < 2)
        return 0;
    bool ok = false;
    const qint64 key = joined.toLongLong(&ok);
    return ok ? key : 0;
}

QString FileSizeText(qint64 bytes)
{
    double size = double(bytes);
    QString unit = QStringLiteral("B");
    for (const char* larger : {"KB", "MB", "GB"}) {
        if (size < 1000)
            break;
        size /= 1000;
        unit = QLatin1String(larger);
    }
    return QString::number(size, 'f', 2) + QLatin1Char(' ') + unit;
}

QString CameraFileSizeText(const CameraFile& file)
{
    if (file.size >= 0)
        return FileSizeText(file.size);
    return file.sizeNotANumber ? FileSizeText(0) : QLatin1String(UnknownFileSizeText);
}

void SortCameraFiles(QList<CameraFile>& files)
{
    std::stable_sort(files.begin(), files.end(),
                     [](const CameraFile& a, const CameraFile& b) { return a.sortKey < b.sortKey; });
}
