/*
 * Implements each PlatformFile call twice: with Win32 calls under _WIN32, and with POSIX calls
 * otherwise. Every failure is reported through an optional error string, which SetError fills only
 * when the caller passed one. OpenForWriting opens the path with a native call that does not
 * follow a link, checks what it opened, and only then hands the descriptor to the QFile, which
 * closes it from then on. On POSIX a rename becomes durable only once SyncFolder flushes the
 * folder; on Windows the move flag does that.
 */
#include "files/PlatformFile.h"

#include <QDir>
#include <QFile>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace PlatformFile {

namespace {

void SetError(QString* error, const QString& text)
{
    if (error != nullptr)
        *error = text;
}

}  // namespace

#ifdef _WIN32

namespace {

std::wstring WidePath(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

}  // namespace

bool IsSymbolicLink(const QString& path)
{
    const DWORD attributes = ::GetFileAttributesW(WidePath(path).c_str());
    // A missing path gives INVALID_FILE_ATTRIBUTES and so counts as no link.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

OpenResult OpenForWriting(const QString& path, QFile& file, QString* error)
{
    // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself instead of its target,
    // so that it can be recognised and left alone.
    const HANDLE handle = ::CreateFileW(WidePath(path).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        SetError(error, qt_error_string());
        return OpenResult::Failed;
    }
    // The checks run on the opened handle itself, so what is checked is exactly what was opened.
    // OPEN_ALWAYS creates a missing file and keeps the bytes of an existing one.
    BY_HANDLE_FILE_INFORMATION info;
    if (!::GetFileInformationByHandle(handle, &info)) {
        SetError(error, qt_error_string());
        ::CloseHandle(handle);
        return OpenResult::Failed;
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        ::CloseHandle(handle);
        return OpenResult::SymbolicLink;
    }
    if (::GetFileType(handle) != FILE_TYPE_DISK || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        ::CloseHandle(handle);
        return OpenResult::NotRegularFile;
    }
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY);
    if (fd < 0) {
        ::CloseHandle(handle);
        SetError(error, QStringLiteral("no descriptor for the file"));
        return OpenResult::Failed;
    }
    // With AutoCloseHandle the QFile closes fd when it closes. If the open fails it has not taken
    // fd, so fd is closed here, which also closes the Windows handle beneath it.
    if (!file.open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
        ::_close(fd);
        SetError(error, file.errorString());
        return OpenResult::Failed;
    }
    return OpenResult::Opened;
}

bool FlushToDisk(QFile& file, QString* error)
{
    // file.handle() is the C runtime descriptor, mapped back to its Windows handle.
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(file.handle()));
    if (handle != INVALID_HANDLE_VALUE && ::FlushFileBuffers(handle))
        return true;
    SetError(error, qt_error_string());
    return false;
}

bool ReplaceFile(const QString& from, const QString& to, QString* error)
{
    if (::MoveFileExW(WidePath(from).c_str(), WidePath(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    SetError(error, qt_error_string());
    return false;
}

void SyncFolder(const QString&)
{
    // MOVEFILE_WRITE_THROUGH has already made the rename durable.
}

#else

bool IsSymbolicLink(const QString& path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

OpenResult OpenForWriting(const QString& path, QFile& file, QString* error)
{
    // O_NOFOLLOW makes the open fail with ELOOP at a link. O_NONBLOCK keeps a FIFO at the name
    // from blocking the open. 0644 applies only when the file is created.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (errno == ELOOP)
            return OpenResult::SymbolicLink;
        SetError(error, qt_error_string(errno));
        return OpenResult::Failed;
    }
    struct stat info;
    // A FIFO or device opened this way is closed again and reported as not a regular file, leaving
    // error untouched.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return OpenResult::NotRegularFile;
    }
    if (!file.open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        SetError(error, file.errorString());
        return OpenResult::Failed;
    }
    return OpenResult::Opened;
}

bool FlushToDisk(QFile& file, QString* error)
{
    if (::fsync(file.handle()) == 0)
        return true;
    SetError(error, qt_error_string(errno));
    return false;
}

bool ReplaceFile(const QString& from, const QString& to, QString* error)
{
    // Within one file system, rename replaces an existing target in one step.
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    SetError(error, qt_error_string(errno));
    return false;
}

void SyncFolder(const QString& folder)
{
    // A folder that cannot be opened is skipped, since this step is best effort.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

#endif

}  // namespace PlatformFile
