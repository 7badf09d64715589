#include "files/FileRecord.h"

#include "files/CameraFileName.h"
#include "protocol/Protocol.h"

#include <QByteArray>
#include <QStringList>
#include <QStringRef>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {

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

// Fills a fixed field with the text as UTF-8, cut at a character boundary
// when it does not fit, always zero-terminated.
template <int Capacity>
void CopyCut(char (&field)[Capacity], const QStringRef& text)
{
    int chars = std::min(text.size(), Capacity - 1);
    if (chars > 0 && chars < text.size() && text.at(chars - 1).isHighSurrogate())
        --chars;
    const QByteArray bytes = text.left(chars).toUtf8();
    int length = std::min(bytes.size(), Capacity - 1);
    while (length > 0 && length < bytes.size() && (uchar(bytes.at(length)) & 0xC0) == 0x80)
        --length;
    std::memset(field, 0, Capacity);
    std::memcpy(field, bytes.constData(), size_t(length));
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

template <int Capacity>
QString FieldText(const char (&field)[Capacity])
{
    return QString::fromUtf8(field, int(qstrnlen(field, Capacity)));
}

}  // namespace

bool ParseFileEntryText(const QString& message, FileRecord& record, CameraFileType listedAs)
{
    const QLatin1String typeKey(Protocol::EntryTypeKey);
    const QLatin1String dayKey(Protocol::EntryDayKey);
    const QStringRef namePart = ColonPart(message, 1);
    const QStringRef sizePart = ColonPart(message, 5);
    if (namePart.isNull() || sizePart.isNull())
        return false;
    // Each character takes at least one byte, so the length test comes first
    // and a huge name is never copied.
    const int maxNameBytes = int(sizeof record.name) - 1;
    if (namePart.size() - typeKey.size() > maxNameBytes)
        return false;
    const QString name = namePart.left(std::max(0, namePart.size() - typeKey.size())).toString();
    const QByteArray nameBytes = name.toUtf8();
    if (nameBytes.size() > maxNameBytes || !IsSafeCameraFileName(name))
        return false;

    int cursor = 0;
    const QStringRef date = TextBetween(message, cursor, Protocol::EntryDayKey, Protocol::EntryTimeKey);
    if (date.isNull())
        return false;
    const QStringRef time = TextBetween(message, cursor, Protocol::EntryTimeKey, Protocol::EntryCountKey);
    if (time.isNull())
        return false;

    std::memset(record.name, 0, sizeof record.name);
    std::memcpy(record.name, nameBytes.constData(), size_t(nameBytes.size()));
    CopyCut(record.date, date);
    CopyCut(record.time, time);
    CopyCut(record.size, sizePart.left(std::max(0, sizePart.size() - dayKey.size())));
    record.SortKey = FileSortKey(name);
    record.type = TypeOfEntry(ColonPart(message, 2), listedAs);
    return true;
}

bool MergeProtectedRecord(FileRecord& listed, const FileRecord& locked)
{
    listed.type = CameraFileType::Lock;
    bool listedSized = false;
    bool lockedSized = false;
    const qint64 listedSize = FileRecordSize(listed).toLongLong(&listedSized);
    const qint64 lockedSize = FileRecordSize(locked).toLongLong(&lockedSized);
    if (lockedSized && (!listedSized || lockedSize > listedSize))
        std::memcpy(listed.size, locked.size, sizeof listed.size);
    return listedSized != lockedSized || listedSize != lockedSize;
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
    const QStringList parts = keyed.split(QLatin1Char('_'), Qt::SkipEmptyParts);
    if (parts.size() < 2)
        return 0;
    bool ok = false;
    const qint64 key = (parts.at(0) + parts.at(1)).toLongLong(&ok);
    return ok ? key : 0;
}

QString FileSizeText(const QString& sizeText)
{
    bool ok = false;
    double size = sizeText.toDouble(&ok);
    // A number too large to read comes back infinite and not ok: a size all
    // the same, only not a believable one.
    if (!ok && !qIsInf(size))
        return QStringLiteral("0.00 B");
    // The camera's word is all there is: a size no card holds is shown as
    // unknown, not as hundreds of digits or a negative count.
    if (!qIsFinite(size) || size < 0 || size > MaxBelievableFileSize)
        return QLatin1String(UnknownFileSizeText);
    // A "-0" reads as negative zero, which would print with its sign.
    size += 0.0;
    QString unit = QStringLiteral("B");
    for (const char* larger : {"KB", "MB", "GB"}) {
        if (size < 1000)
            break;
        size /= 1000;
        unit = QLatin1String(larger);
    }
    return QString::number(size, 'f', 2) + QLatin1Char(' ') + unit;
}

void SortFileRecords(QList<FileRecord>& records)
{
    // Records are large and keys small: sort the keys with their positions,
    // then copy each record once into its place.
    std::vector<std::pair<qint64, int>> order;
    order.reserve(size_t(records.size()));
    for (int i = 0; i < records.size(); ++i)
        order.emplace_back(records.at(i).SortKey, i);
    std::stable_sort(order.begin(), order.end(),
                     [](const std::pair<qint64, int>& a, const std::pair<qint64, int>& b) { return a.first < b.first; });
    QList<FileRecord> sorted;
    sorted.reserve(records.size());
    for (const std::pair<qint64, int>& entry : order)
        sorted.append(records.at(entry.second));
    records.swap(sorted);
}

QString FileRecordName(const FileRecord& record)
{
    return FieldText(record.name);
}

QString FileRecordDate(const FileRecord& record)
{
    return FieldText(record.date);
}

QString FileRecordTime(const FileRecord& record)
{
    return FieldText(record.time);
}

QString FileRecordSize(const FileRecord& record)
{
    return FieldText(record.size);
}
