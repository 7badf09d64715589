#pragma once

#include <QByteArray>
#include <QString>

// Trace lines show what went over the link, but the camera's passwords and
// the Wi-Fi password must never reach the log: this replaces each secret
// value in a protocol text with "***", keeping everything else readable.
// One pass over the text, so a hostile burst costs no more than its size.
QString MaskSecrets(const QString& text);

// How much of one received burst its trace shows.
inline constexpr int BurstTraceBytes = 4096;

// The trace text of one received burst: its first BurstTraceBytes, masked,
// followed by how many bytes were left out when there were more.
QString BurstTraceText(const QByteArray& burst);
