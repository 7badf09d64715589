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
