#include "sync/SyncPlan.h"

#include <QFileInfo>
#include <QSet>

#include "files/CameraFileName.h"

namespace {

bool Selected(const QString& name, FileSelection selection)
{
    const CameraFileKind kind = CameraFileKindOf(name);
    switch (selection) {
    case FileSelection::Videos:
        return kind == CameraFileKind::Video;
    case FileSelection::Photos:
        return kind == CameraFileKind::Picture;
    case FileSelection::All:
        break;
    }
    return kind != CameraFileKind::Unknown;
}

// sync keeps its own files under names that begin with a dot (the lock, the
// manifest, the parts): a camera name of that form could overwrite them.
bool WritableName(const QString& name)
{
    return IsSafeCameraFileName(name) && !name.startsWith(QLatin1Char('.'));
}

// A regular file, not a link to one, of exactly the listed size.
bool PresentInFolder(const QString& path, qint64 size)
{
    const QFileInfo info(path);
    return !info.isSymLink() && info.isFile() && info.size() == size;
}

}  // namespace

QDateTime RecordedAt(const FileRecord& record)
{
    return QDateTime::fromString(FileRecordDate(record) + QLatin1Char(' ') + FileRecordTime(record),
                                 QStringLiteral("yyyy/MM/dd hh:mm:ss"));
}

SyncPlan PlanSync(const QList<FileRecord>& listed, const QString& folder, FileSelection selection,
                  const QDateTime& oldestKept)
{
    SyncPlan plan;
    QSet<QString> seen;
    for (const FileRecord& record : listed) {
        const QString name = FileRecordName(record);
        if (!Selected(name, selection) || seen.contains(name))
            continue;
        seen.insert(name);
        bool sizeOk = false;
        const qint64 size = FileRecordSize(record).toLongLong(&sizeOk);
        if (!WritableName(name) || !sizeOk || size < 0) {
            plan.unusable << name;
            continue;
        }
        const QDateTime recorded = RecordedAt(record);
        if (oldestKept.isValid() && recorded.isValid() && recorded < oldestKept) {
            plan.tooOld += 1;
            continue;
        }
        if (PresentInFolder(folder + QLatin1Char('/') + name, size)) {
            plan.present += 1;
            continue;
        }
        plan.fetch.append({name, size, recorded});
    }
    return plan;
}
