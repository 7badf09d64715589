#pragma once

#include <QByteArray>

// The picture the camera saves when told to take a photograph.
namespace SnapshotPicture {

// A small JPEG of the test picture with the time burned in; empty when the
// encoder failed or took longer than waitMs.
QByteArray take(int waitMs);

}  // namespace SnapshotPicture
