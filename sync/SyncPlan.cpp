#include "sync/SyncPlan.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <numeric>
#include <vector>

#include "files/CameraFileName.h"
#include "sync/RecordingClock.h"

namespace {

bool Selected(const FileRecord& record, const QString& name, FileSelection selection)
{
    const CameraFileKind kind = CameraFileKindOf(name);
    switch (selection) {
    case FileSelection::Protected:
        return kind == CameraFileKind::Video && record.type == CameraFileType::Lock;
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
    // Positions, not records, are sorted: records are large.
    std::vector<int> order(size_t(listed.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&listed](int a, int b) {
        const bool aProtected = listed.at(a).type == CameraFileType::Lock;
        const bool bProtected = listed.at(b).type == CameraFileType::Lock;
        if (aProtected != bProtected)
            return aProtected;
        return listed.at(a).SortKey < listed.at(b).SortKey;
    });
    SyncPlan plan;
    QSet<QString> seen;
    for (int position : order) {
        const FileRecord& record = listed.at(position);
        const QString name = FileRecordName(record);
        if (!Selected(record, name, selection) || seen.contains(name))
            continue;
        seen.insert(name);
        bool sizeOk = false;
        const qint64 size = FileRecordSize(record).toLongLong(&sizeOk);
        if (!WritableName(name) || !sizeOk || size < 0) {
            plan.unusable << name;
            continue;
        }
        const QDateTime recorded = RecordedAt(record);
        const bool protectedCopy = record.type == CameraFileType::Lock;
        if (!protectedCopy && oldestKept.isValid() && IsPlausibleRecordingTime(recorded) && recorded < oldestKept) {
            plan.tooOld += 1;
            continue;
        }
        if (PresentInFolder(folder + QLatin1Char('/') + name, size)) {
            plan.present += 1;
            continue;
        }
        plan.fetch.append({name, size, recorded, protectedCopy});
    }
    return plan;
}
