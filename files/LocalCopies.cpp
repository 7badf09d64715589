#include "files/LocalCopies.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include "files/ResumableDownload.h"

QVector<int> ListedFilesInFolder(const QList<FileRecord>& records, const QString& folder)
{
    QHash<QString, qint64> sizes;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries)
        sizes.insert(entry.fileName(), entry.size());

    QVector<int> present;
    if (sizes.isEmpty())
        return present;
    for (int index = 0; index < records.size(); ++index) {
        bool sized = false;
        const qint64 listedSize = FileRecordSize(records.at(index)).toLongLong(&sized);
        const auto local = sizes.constFind(FileRecordName(records.at(index)));
        if (sized && local != sizes.constEnd() && local.value() == listedSize)
            present.append(index);
    }
    return present;
}

QVector<QPair<int, qint64>> PartialDownloadsInFolder(const QList<FileRecord>& records, const QString& folder)
{
    QHash<QString, qint64> parts;
    const QFileInfoList entries = QDir(folder).entryInfoList({QStringLiteral(".*.part")},
                                                             QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries)
        parts.insert(entry.fileName(), entry.size());

    QVector<QPair<int, qint64>> partial;
    if (parts.isEmpty())
        return partial;
    for (int index = 0; index < records.size(); ++index) {
        bool sized = false;
        const qint64 listedSize = FileRecordSize(records.at(index)).toLongLong(&sized);
        const QString partName = QFileInfo(ResumableDownload::PartPath(folder, FileRecordName(records.at(index)))).fileName();
        const auto part = parts.constFind(partName);
        if (sized && part != parts.constEnd() && part.value() > 0 && part.value() < listedSize)
            partial.append({index, part.value()});
    }
    return partial;
}

bool HasLocalCopy(const QString& folder, const QString& name, qint64 size)
{
    const QFileInfo local(folder + QLatin1Char('/') + name);
    return size >= 0 && !local.isSymLink() && local.isFile() && local.size() == size;
}
