#pragma once

#include <QString>

// One part of a clip: a stretch of one recording, in its own milliseconds;
// endMs -1 runs to the recording's end.
struct ClipPiece {
    QString path;
    qint64 startMs = 0;
    qint64 endMs = -1;
};
