#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTemporaryDir>

#include "sync/SyncOptions.h"
#include "sync/SyncTimings.h"

class CamsimProcess;

// An SD card for camsim's --sd: VIDEO/ and PHOTO/ below a temporary folder,
// holding small files whose bytes are derived from their names.
class SdCardFixture
{
public:
    SdCardFixture();
    bool IsValid() const { return m_Ok; }
    QString Path() const { return m_Root.path(); }

    // Into VIDEO/ for ".mp4" names, else PHOTO/; returns the bytes written.
    QByteArray AddFile(const QString& name, int size, const QDateTime& modified = QDateTime::currentDateTime());
    // Puts these bytes under the name, as a camera that records over a file.
    bool WriteFile(const QString& name, const QByteArray& bytes, const QDateTime& modified);
    bool RemoveFile(const QString& name);
    // Moves a video into LOCK/: the camera protects the recording.
    bool Protect(const QString& name);

    static QByteArray ContentFor(const QString& name, int size);

private:
    QString PathOf(const QString& name) const;

    QTemporaryDir m_Root;
    bool m_Ok = false;
};

// A run of ExecuteSync with everything it printed.
struct SyncRunResult
{
    int status = -1;
    QString out;
    QString err;
};

// Options that point a run at camsim on loopback and into folder.
SyncOptions OptionsFor(const CamsimProcess& camsim, const QString& folder);
// Time-outs short enough for tests, stretched on CI.
SyncTimings FastTimings();
SyncRunResult RunSyncOnce(const SyncOptions& options, const SyncTimings& timings = FastTimings());

QByteArray FileBytes(const QString& path);
// Sets a file's modification time, as if it had been written then.
bool SetModified(const QString& path, const QDateTime& modified);
