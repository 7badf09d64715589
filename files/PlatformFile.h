#pragma once

#include <QString>

class QFile;

// The few file-system calls a download needs that Qt does not offer: opening
// without following a symbolic link, flushing to the disk itself, making a
// rename durable. One branch per platform lives in the .cpp.
namespace PlatformFile {

enum class OpenResult { Opened, SymbolicLink, NotRegularFile, Failed };

// A symbolic link (or, on Windows, any reparse point) at path itself.
bool IsSymbolicLink(const QString& path);

// Opens path for writing and reading back, creating it when missing,
// without following a link at its name and without blocking on a pipe
// there. The file keeps its bytes; file takes over the handle. error says
// why when not Opened.
OpenResult OpenForWriting(const QString& path, QFile& file, QString* error);

// Writes what file holds through to the disk.
bool FlushToDisk(QFile& file, QString* error);

// Puts from in place of to, replacing a file there, in one step.
bool ReplaceFile(const QString& from, const QString& to, QString* error);

// Makes the folder's entries (a rename in it) survive a power cut, where the
// platform needs that asked for. Best effort: the files are complete anyway.
void SyncFolder(const QString& folder);

}  // namespace PlatformFile
