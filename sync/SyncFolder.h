#pragma once

#include <QLockFile>
#include <QString>

// In the target folder; held for the whole of a run that changes the folder.
inline constexpr char SyncLockFileName[] = ".norva-sync.lock";

// The folder a run fetches into, and its lock. A folder that exists is
// locked before the camera is asked anything, so a second run stops at
// once. One that does not exist yet is made, and locked, only when the
// first file is about to arrive: a camera that cannot be reached, or that
// has nothing new, leaves no empty folder behind. Its place is checked at
// the start all the same, so a folder that could never be made is bad
// usage before the camera is contacted.
class SyncFolder
{
public:
    explicit SyncFolder(const QString& path);

    // The start of a run that changes the folder: an existing folder is
    // claimed now; a missing one only has to be makeable.
    // SYNC_ALL_SYNCED when the run may go on, else as Claim.
    int Prepare();
    // Makes the folder when it is missing and takes its lock (once; a
    // folder already claimed stays so). SYNC_ALL_SYNCED when held,
    // SYNC_FOLDER_BUSY while another run holds it, SYNC_BAD_USAGE when it
    // cannot be made or locked; Error() says which.
    int Claim();
    const QString& Error() const { return m_Error; }

private:
    // The nearest part of the path that exists is a folder this process
    // may write in.
    bool CanBeMade() const;

    QString m_Path;
    QLockFile m_Lock;
    QString m_Error;
};
