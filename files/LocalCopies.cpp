#include "files/LocalCopies.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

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
