#include "media/SnapshotWriter.h"

#include "media/MediaLog.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QImageWriter>
#include <QSaveFile>
#include <QtConcurrent>

namespace {

struct WriteResult
{
    SnapshotWriter::Outcome outcome = SnapshotWriter::Outcome::Failed;
    QString error;
};

}  // namespace

SnapshotWriter::SnapshotWriter(QObject* parent) : QObject(parent)
{
}

void SnapshotWriter::Save(const QImage& frame, const QString& path)
{
    // A window that goes away meanwhile drops the watcher, not the work: the
    // file is still written, and nobody is told.
    auto* watcher = new QFutureWatcher<WriteResult>(this);
    connect(watcher, &QFutureWatcher<WriteResult>::finished, this, [this, watcher, path] {
        const WriteResult result = watcher->result();
        watcher->deleteLater();
        if (result.outcome == Outcome::Saved)
            qCDebug(lcMedia).noquote() << "snapshot saved:" << path;
        else
            qCDebug(lcMedia).noquote() << "snapshot not saved:" << path << result.error;
        Q_EMIT Finished(path, result.outcome);
    });
    watcher->setFuture(QtConcurrent::run([frame, path] {
        WriteResult result;
        result.outcome = Write(frame, path, &result.error);
        return result;
    }));
}

SnapshotWriter::Outcome SnapshotWriter::Write(const QImage& frame, const QString& path, QString* error)
{
    const QFileInfo target(path);
    if (!QDir().mkpath(target.absolutePath())) {
        *error = QStringLiteral("cannot make the folder");
        return Outcome::Failed;
    }
    // QSaveFile would put the picture wherever a link points.
    if (target.isSymLink()) {
        *error = QStringLiteral("a symbolic link has that name");
        return Outcome::SymbolicLink;
    }
    // Encoded in memory first: the PNG encoder, failing half-way on a full
    // disk, would leak its own buffers, and an encoding error is no reason
    // to touch the disk at all.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(frame)) {
        *error = writer.errorString();
        return Outcome::Failed;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size()) {
        *error = file.errorString();
        file.cancelWriting();
        return Outcome::Failed;
    }
    // A write that failed anywhere on the way fails here, and the temporary
    // file goes with it.
    if (!file.commit()) {
        *error = file.errorString();
        return Outcome::Failed;
    }
    return Outcome::Saved;
}
