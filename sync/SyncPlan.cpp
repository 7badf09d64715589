#include "sync/SyncPlan.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <numeric>
#include <vector>

#include "files/CameraFileName.h"
#include "sync/RecordingClock.h"

namespace {

bool Selected(const CameraFile& file, FileSelection selection)
{
    const CameraFileKind kind = CameraFileKindOf(file.name);
    switch (selection) {
    case FileSelection::Protected:
        return kind == CameraFileKind::Video && file.type == CameraFileType::Lock;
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

SyncPlan PlanSync(const QList<CameraFile>& listed, const QString& folder, FileSelection selection,
                  const QDateTime& oldestKept)
{
    // Positions are sorted: the listing itself stays in the camera's order.
    std::vector<int> order(size_t(listed.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&listed](int a, int b) {
        const bool aProtected = listed.at(a).type == CameraFileType::Lock;
        const bool bProtected = listed.at(b).type == CameraFileType::Lock;
        if (aProtected != bProtected)
            return aProtected;
        return listed.at(a).sortKey < listed.at(b).sortKey;
    });
    SyncPlan plan;
    QSet<QString> seen;
    for (int position : order) {
        const CameraFile& file = listed.at(position);
        if (!Selected(file, selection) || seen.contains(file.name))
            continue;
        seen.insert(file.name);
        if (!WritableName(file.name) || file.size < 0) {
            plan.unusable << file.name;
            continue;
        }
        const bool protectedCopy = file.type == CameraFileType::Lock;
        if (!protectedCopy && oldestKept.isValid() && IsPlausibleRecordingTime(file.recorded) &&
            file.recorded < oldestKept) {
            plan.tooOld += 1;
            continue;
        }
        if (PresentInFolder(folder + QLatin1Char('/') + file.name, file.size)) {
            plan.present += 1;
            continue;
        }
        plan.fetch.append({file.name, file.size, file.recorded, protectedCopy});
    }
    return plan;
}
