#pragma once

#include <QString>
#include <QUrl>

#include "protocol/CameraEndpoint.h"
#include "protocol/OnlinePlayCode.h"
#include "protocol/Protocol.h"

// Where the camera serves a listed file: videos under /VIDEO/, pictures
// under /PHOTO/, on the default HTTP port unless moved.
inline QUrl CameraFileUrl(const CameraEndpoint& endpoint, const QString& name)
{
    QString url = QStringLiteral("http://") + endpoint.host;
    if (endpoint.httpPort != Protocol::HttpPort)
        url += QLatin1Char(':') + QString::number(endpoint.httpPort);
    const bool video = name.contains(QLatin1String(".mp4"));
    return QUrl(url + QLatin1String(video ? Protocol::VideoPath : Protocol::PhotoPath) + name, QUrl::TolerantMode);
}

inline QUrl OnlineVideoUrl(const CameraEndpoint& endpoint, const QString& name)
{
    return QUrl(CameraFileUrl(endpoint, name).toString() + QLatin1Char('_') + OnlinePlayCode(name),
                QUrl::TolerantMode);
}

inline QString LiveStreamUrl(const CameraEndpoint& endpoint)
{
    QString url = QStringLiteral("rtsp://") + endpoint.host;
    if (endpoint.rtspPort != Protocol::RtspPort)
        url += QLatin1Char(':') + QString::number(endpoint.rtspPort);
    return url + QLatin1String(Protocol::StreamPath);
}
