/*
 * Matches the camera's listing against a local folder by name and exact size. Each listing
 * function reads the folder once into a hash of name to size, then walks the listed files in
 * order, so each file costs one lookup. HasLocalCopy checks one name directly. A listed size below
 * zero never matches.
 */
#include "files/LocalCopies.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include "files/ResumableDownload.h"

QVector<int> ListedFilesInFolder(const QList<CameraFile>& files, const QString& folder)
{
    QHash<QString, qint64> sizes;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries)
        sizes.insert(entry.fileName(), entry.size());

    QVector<int> present;
    // An empty folder returns at once, without walking the listing.
    if (sizes.isEmpty())
        return present;
    for (int index = 0; index < files.size(); ++index) {
        const CameraFile& file = files.at(index);
        const auto local = sizes.constFind(file.name);
        if (file.size >= 0 && local != sizes.constEnd() && local.value() == file.size)
            present.append(index);
    }
    return present;
}

QVector<QPair<int, qint64>> PartialDownloadsInFolder(const QList<CameraFile>& files, const QString& folder)
{
    QHash<QString, qint64> parts;
    // Parts are named with a leading dot, so QDir::Hidden is needed for them to be listed on
    // systems where such names are hidden.
    const QFileInfoList entries = QDir(folder).entryInfoList({QStringLiteral(".*.part")},
                                                             QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries)
        parts.insert(entry.fileName(), entry.size());

    QVector<QPair<int, qint64>> partial;
    if (parts.isEmpty())
        return partial;
    for (int index = 0; index < files.size(); ++index) {
        const CameraFile& file = files.at(index);
        // The name comes from ResumableDownload::PartPath, so the match follows whatever that
        // function names a part; for "A.MP4" that is ".A.MP4.part".
        const QString partName = QFileInfo(ResumableDownload::PartPath(folder, file.name)).fileName();
        const auto part = parts.constFind(partName);
        // Only a part strictly between empty and the listed size counts: with 1000 bytes listed,
        // parts of 0 or 1000 bytes are not reported.
        if (file.size >= 0 && part != parts.constEnd() && part.value() > 0 && part.value() < file.size)
            partial.append({index, part.value()});
    }
    return partial;
}

bool HasLocalCopy(const QString& folder, const QString& name, qint64 size)
{
    const QFileInfo local(folder + QLatin1Char('/') + name);
    return size >= 0 && !local.isSymLink() && local.isFile() && local.size() == size;
}
