#pragma once

#include <QString>

#include "protocol/Protocol.h"

// Where the camera is. A real camera always sits at the fixed address and
// ports; the emulator, the tests and the demo move it onto loopback.
struct CameraEndpoint
{
    QString host = QLatin1String(Protocol::CameraAddress);
    quint16 commandPort = Protocol::CommandPort;
    quint16 uploadPort = Protocol::UploadPort;
    quint16 httpPort = Protocol::HttpPort;
    quint16 rtspPort = Protocol::RtspPort;
};

// A port as typed on a command line: a decimal number from 1 to 65535.
inline bool ParsePort(const QString& text, quint16& port)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < 1 || value > 65535)
        return false;
    port = static_cast<quint16>(value);
    return true;
}
