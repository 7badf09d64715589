/*
 * Picks the downloaded files whose modification time is a plausible recording time older than a
 * cutoff, then deletes a given list of names and reports which deletions succeeded.
 */
#include "sync/ExpiredDownloads.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include "sync/RecordingClock.h"

QStringList FindExpiredDownloads(const QString& folder, const QSet<QString>& downloaded, const QDateTime& oldestKept)
{
    QStringList expired;
    for (const QString& name : downloaded) {
        const QFileInfo info(folder + QLatin1Char('/') + name);
        // A missing file, or one dated before EarliestPlausibleYear, is never listed, so a camera
        // that lost its clock keeps its recordings.
        const QDateTime recorded = info.lastModified();
        // A link of that name is not what sync wrote, whatever it points at.
        if (!info.isSymLink() && info.isFile() && IsPlausibleRecordingTime(recorded) && recorded < oldestKept)
            expired << name;
    }
    // QSet iteration order is arbitrary, so sorting gives the same order on every run.
    std::sort(expired.begin(), expired.end());
    return expired;
}

QStringList RemoveDownloads(const QString& folder, const QStringList& names)
{
    QStringList removed;
    for (const QString& name : names) {
        // A name that cannot be removed, including one already gone, is left out of the result.
        if (QFile::remove(folder + QLatin1Char('/') + name))
            removed << name;
    }
    return removed;
}
