#pragma once

// What is happening to one listed file, as its row in the file table shows
// it. The words the user reads depend on the interface language; decisions
// are taken on this value, never on those words. The order is the order a
// sort by the Status column follows.
enum class FileRowState {
    None,
    Waiting,
    Reading,
    Downloading,
    Playing,
    Completed,
    Failed,
    Canceled,
    Deleted,
    NotFound,
};
