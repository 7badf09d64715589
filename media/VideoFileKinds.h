#pragma once

#include <QStringList>

// The containers of recordings the players open: whatever GStreamer plays
// that cameras and editors write, not only the camera's own MP4.
QStringList VideoFilePatterns();
