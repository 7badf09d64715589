#include "sync/SyncFolder.h"

#include <QDir>
#include <QFileInfo>

#include "sync/SyncStatus.h"

namespace {

// A lock older than this is taken for one left behind (a lock whose process
// is gone is taken at once). No run comes near it: every wait in a run is
// bounded, and a whole card comes over Wi-Fi in a few hours.
constexpr int StaleLockMs = 24 * 3600 * 1000;

}  // namespace

SyncFolder::SyncFolder(const QString& path)
    : m_Path(path), m_Lock(path + QLatin1Char('/') + QLatin1String(SyncLockFileName))
{
    m_Lock.setStaleLockTime(StaleLockMs);
}

int SyncFolder::Prepare()
{
    if (QFileInfo(m_Path).isDir())
        return Claim();
    if (!CanBeMade()) {
        m_Error = QStringLiteral("cannot create the folder %1").arg(m_Path);
        return SYNC_BAD_USAGE;
    }
    return SYNC_ALL_SYNCED;
}

int SyncFolder::Claim()
{
    if (m_Lock.isLocked())
        return SYNC_ALL_SYNCED;
    if (!QDir().mkpath(m_Path)) {
        m_Error = QStringLiteral("cannot create the folder %1").arg(m_Path);
        return SYNC_BAD_USAGE;
    }
    if (m_Lock.tryLock(0))
        return SYNC_ALL_SYNCED;
    if (m_Lock.error() == QLockFile::LockFailedError) {
        qint64 pid = 0;
        QString host;
        QString application;
        m_Lock.getLockInfo(&pid, &host, &application);
        m_Error = QStringLiteral("another sync (process %1) is running on %2; not starting").arg(pid).arg(m_Path);
        return SYNC_FOLDER_BUSY;
    }
    m_Error = QStringLiteral("cannot write the lock file in %1").arg(m_Path);
    return SYNC_BAD_USAGE;
}

bool SyncFolder::CanBeMade() const
{
    QFileInfo nearest(QDir(m_Path).absolutePath());
    while (!nearest.exists()) {
        const QFileInfo parent(nearest.absolutePath());
        // The root itself is missing: nothing to make the folder in.
        if (parent.absoluteFilePath() == nearest.absoluteFilePath())
            return false;
        nearest = parent;
    }
    return nearest.isDir() && nearest.isWritable();
}
