#pragma once

#include "media/ClipLength.h"
#include "media/ClipPiece.h"

#include <QString>
#include <QVector>

#include <atomic>
#include <functional>

// The work of a clip export, on the caller's thread: each piece is read by a
// demuxing pipeline of its own, and its H.264 pictures, with its MPEG sound
// (AAC) when the first piece has sound, go with their times moved onto the
// clip's time line into one muxing pipeline that writes the MP4. Nothing is
// decoded. The clip starts at the key frame at or before the first piece's
// start, the sound with it. All pieces must have sound, or none. A piece
// whose recording ends early gives what it has, and the clip says so.
namespace ClipCopy {

// Called on the copying thread.
struct Reports {
    // The clip really starts at this millisecond of its first recording.
    std::function<void(qint64 startMs)> startFound;
    std::function<void(int percent)> progress;
};

struct Result {
    // Empty when the file was written, or when cancel was set (looked at
    // with every picture).
    QString failure;
    // Of the file written.
    ClipLength length;
};

// Writes the clip to path.
Result Run(const QVector<ClipPiece>& pieces, const QString& path, const std::atomic<bool>& cancel,
           const Reports& reports);

}  // namespace ClipCopy
