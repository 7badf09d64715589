#pragma once

#include <QString>

// Where the player saves pictures and clips: a folder of their own in the
// video folder, so that they never pass for the camera's recordings.
QString CaptureFolder(const QString& videoFolder);

// Names for what the player saves from a recording: its own name without the
// extension, then the position as "hh-mm-ss.zzz" (colons are not allowed in
// every file system), so the file sorts with the recording it came from.
// "20240506_070809_001.mp4" at 83456 ms: "20240506_070809_001_00-01-23.456".
QString CaptureBaseName(const QString& recordingName, qint64 positionMs);
// The frame saved at that position, as PNG.
QString SnapshotFileName(const QString& recordingName, qint64 positionMs);
// A clip exported from that position on, as MP4; a second clip of that
// name is "..._clip-2.mp4", and so on.
QString ClipFileName(const QString& recordingName, qint64 positionMs, int copy = 1);
