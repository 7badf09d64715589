#pragma once

// The command line the thumbnail window benchmarks share:
//   COMMAND_PORT UPLOAD_PORT HTTP_PORT RTSP_PORT FILES CACHE_DIR
// The camera is camsim on 127.0.0.1 at those ports; FILES is how many files
// it lists.

#include "protocol/CameraEndpoint.h"

#include <QString>

struct ThumbnailBenchArguments {
    CameraEndpoint endpoint;
    int files = 0;
    QString cacheFolder;
};

// False unless every argument is there and valid.
inline bool ParseThumbnailBenchArguments(int argc, char* argv[], ThumbnailBenchArguments& arguments)
{
    if (argc != 7)
        return false;
    arguments.endpoint.host = QStringLiteral("127.0.0.1");
    bool counted = false;
    arguments.files = QString::fromLocal8Bit(argv[5]).toInt(&counted);
    arguments.cacheFolder = QString::fromLocal8Bit(argv[6]);
    return counted && arguments.files > 0 &&
           ParsePort(QString::fromLocal8Bit(argv[1]), arguments.endpoint.commandPort) &&
           ParsePort(QString::fromLocal8Bit(argv[2]), arguments.endpoint.uploadPort) &&
           ParsePort(QString::fromLocal8Bit(argv[3]), arguments.endpoint.httpPort) &&
           ParsePort(QString::fromLocal8Bit(argv[4]), arguments.endpoint.rtspPort);
}
