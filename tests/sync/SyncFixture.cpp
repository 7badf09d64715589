/*
 * Builds the SD card folders camsim serves, and the helpers that aim one sync run at camsim.
 * SdCardFixture keeps a temporary root with VIDEO and PHOTO, routes each name by its .mp4 ending,
 * and fills each file with bytes computed from its name, so a test can recompute what it should
 * receive. WriteFile, RemoveFile and Protect then change the card as a recording camera would.
 * OptionsFor, FastTimings and RunSyncOnce run ExecuteSync in this process, with both output
 * streams captured.
 */
#include "tests/sync/SyncFixture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include "sync/SyncCommand.h"
#include "tests/common/CamsimProcess.h"

SdCardFixture::SdCardFixture()
{
    // m_Ok is false when the temporary root or either folder could not be made, and callers check
    // IsValid before adding files.
    m_Ok = m_Root.isValid() && QDir(m_Root.path()).mkpath(QStringLiteral("VIDEO")) &&
           QDir(m_Root.path()).mkpath(QStringLiteral("PHOTO"));
}

QString SdCardFixture::PathOf(const QString& name) const
{
    return m_Root.filePath((name.endsWith(QLatin1String(".mp4")) ? QStringLiteral("VIDEO/") : QStringLiteral("PHOTO/")) +
                           name);
}

QByteArray SdCardFixture::ContentFor(const QString& name, int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    const uint seed = qHash(name);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((uint(i) * 31u + seed) & 0xffu);
    return bytes;
}

QByteArray SdCardFixture::AddFile(const QString& name, int size, const QDateTime& modified)
{
    const QByteArray bytes = ContentFor(name, size);
    // An empty result means the write failed, though a size of 0 gives an empty result either way.
    return WriteFile(name, bytes, modified) ? bytes : QByteArray();
}

bool SdCardFixture::WriteFile(const QString& name, const QByteArray& bytes, const QDateTime& modified)
{
    QFile file(PathOf(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    // The file is closed before its time is set, so no pending write can land afterwards and move
    // the time again.
    file.close();
    return SetModified(file.fileName(), modified);
}

bool SdCardFixture::RemoveFile(const QString& name)
{
    // A name missing from its folder is tried under LOCK/, so protected files can be removed as
    // well.
    return QFile::remove(PathOf(name)) || QFile::remove(m_Root.filePath(QStringLiteral("LOCK/") + name));
}

bool SdCardFixture::Protect(const QString& name)
{
    return QDir(m_Root.path()).mkpath(QStringLiteral("LOCK")) &&
           QFile::rename(PathOf(name), m_Root.filePath(QStringLiteral("LOCK/") + name));
}

SyncOptions OptionsFor(const CamsimProcess& camsim, const QString& folder)
{
    SyncOptions options;
    options.endpoint.host = QStringLiteral("127.0.0.1");
    options.endpoint.commandPort = camsim.commandPort();
    options.endpoint.httpPort = camsim.httpPort();
    options.folder = folder;
    return options;
}

SyncTimings FastTimings()
{
    SyncTimings timings;
    timings.session.connectTimeoutMs = CamsimProcess::scaledTimeout(2000);
    // The retry and pause intervals stay fixed; only the waits are stretched by scaledTimeout.
    timings.session.connectRetryMs = 100;
    timings.session.operationTimeoutMs = CamsimProcess::scaledTimeout(3000);
    timings.identifyTimeoutMs = CamsimProcess::scaledTimeout(3000);
    timings.stallTimeoutMs = CamsimProcess::scaledTimeout(3000);
    timings.retryPauseMs = 10;
    return timings;
}

SyncRunResult RunSyncOnce(const SyncOptions& options, const SyncTimings& timings)
{
    QBuffer out;
    QBuffer err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    SyncRunResult result;
    result.status = ExecuteSync(options, timings, out, err, false);
    // Both buffers are decoded as local 8-bit text, as a terminal would show them.
    result.out = QString::fromLocal8Bit(out.data());
    result.err = QString::fromLocal8Bit(err.data());
    return result;
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool SetModified(const QString& path, const QDateTime& modified)
{
    QFile file(path);
    // setFileTime needs an open file, hence the open before it.
    return file.open(QIODevice::ReadWrite) && file.setFileTime(modified, QFileDevice::FileModificationTime);
}
