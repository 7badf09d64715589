#pragma once

// How a sync run ended: its process exit status. Scripts and cron mails act
// on these, so their meanings never change.
enum Tag_SyncStatus {
    SYNC_ALL_SYNCED = 0,
    SYNC_SOME_FAILED = 1,
    SYNC_BAD_USAGE = 2,
    SYNC_NO_CAMERA = 3,  // unreachable, silent, or not one of ours
    SYNC_FOLDER_BUSY = 4,  // another run holds the folder's lock
    SYNC_INTERRUPTED = 130,  // stopped by SIGINT, SIGTERM or SIGHUP, as shells report an interrupt
};
