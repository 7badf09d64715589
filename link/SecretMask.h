#pragma once

#include <QString>

// Trace lines show what went over the link, but the camera's passwords and
// the Wi-Fi password must never reach the log: this replaces each secret
// value in a protocol text with "***", keeping everything else readable.
QString MaskSecrets(const QString& text);
