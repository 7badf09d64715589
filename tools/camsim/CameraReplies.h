#pragma once

#include "tools/camsim/CameraState.h"
#include "tools/camsim/SdCard.h"

#include <QByteArray>

// The texts the camera sends, built from its state. Replies go out as UTF-8,
// which is how the client reads them.
namespace CameraReplies {

QByteArray productId(const CameraState& state);
QByteArray adminPasswordReport(const CameraState& state);
QByteArray maintPasswordReport(const CameraState& state);
QByteArray recording(const CameraState& state);
QByteArray dateTime(const CameraState& state);
QByteArray gpsStatus(const CameraState& state);
QByteArray wifiInfo(const CameraState& state);
QByteArray schedule(const CameraState& state);
QByteArray frontCamera(const CameraState& state);
QByteArray resolutionList(const CameraState& state);
QByteArray argSetting(const CameraState& state);
QByteArray formatStatus(const CameraState& state, bool sdError);
// count is the number of entries of this type on the card.
QByteArray fileEntry(const CardEntry& entry, const QString& type, int count);
// The notice of a photograph just stored on the card.
QByteArray photoNotice(const CardEntry& entry);
// The n-th entry of a listing that never ends: a name no card holds.
CardEntry madeUpEntry(int n, const QString& type);
// Exactly `bytes` bytes of Wi-Fi password keys back to back, the text that
// costs a careless masker of secrets the most.
QByteArray passwordBurst(qint64 bytes);

}  // namespace CameraReplies
