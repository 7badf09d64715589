#pragma once

#include <QImage>
#include <QObject>
#include <QString>

// Saves the player's pictures as PNG files on a worker thread, so that the
// window never waits while a large frame is encoded; the folder is made
// when missing. A file appears under its name only once it is complete
// (QSaveFile): a full disk leaves nothing behind. A symbolic link at the
// name is refused, never written through.
class SnapshotWriter : public QObject
{
    Q_OBJECT
public:
    enum class Outcome { Saved, SymbolicLink, Failed };
    Q_ENUM(Outcome)

    explicit SnapshotWriter(QObject* parent = nullptr);

    // Returns at once; Finished follows from the event loop. Several saves
    // may run at a time, each reported on its own.
    void Save(const QImage& frame, const QString& path);

Q_SIGNALS:
    void Finished(const QString& path, SnapshotWriter::Outcome outcome);

private:
    // The work itself, on the worker thread; error says why it failed.
    static Outcome Write(const QImage& frame, const QString& path, QString* error);
};
