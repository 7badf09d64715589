#pragma once

#include <QString>
#include <QUrl>

#include "protocol/CameraEndpoint.h"
#include "protocol/OnlinePlayCode.h"
#include "protocol/Protocol.h"

// Where the camera serves a listed file, its online-play stream and its live
// picture. A name goes into the path percent-encoded as a whole, so that a
// '?', '#', '%' or '/' in it stays part of the name: the request names the
// listed file, and the last path segment, decoded, gives the name back.

// "http://" + host [":" + port when not 80] + "/VIDEO/" + name for a name
// containing ".mp4", else "/PHOTO/" + name for one containing ".jpg". A name
// that is neither has no address: the result is empty.
inline QUrl CameraFileUrl(const CameraEndpoint& endpoint, const QString& name)
{
    const char* folder = nullptr;
    if (name.contains(QLatin1String(".mp4")))
        folder = Protocol::VideoPath;
    else if (name.contains(QLatin1String(".jpg")))
        folder = Protocol::PhotoPath;
    else
        return QUrl();
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(endpoint.host);
    if (endpoint.httpPort != Protocol::HttpPort)
        url.setPort(endpoint.httpPort);
    url.setPath(QLatin1String(folder) + QString::fromLatin1(QUrl::toPercentEncoding(name)), QUrl::StrictMode);
    return url;
}

// The video's address followed by '_' and its online-play code; empty for a
// name that is no video.
inline QUrl OnlineVideoUrl(const CameraEndpoint& endpoint, const QString& name)
{
    if (!name.contains(QLatin1String(".mp4")))
        return QUrl();
    QUrl url = CameraFileUrl(endpoint, name);
    url.setPath(url.path(QUrl::FullyEncoded) + QLatin1Char('_') + OnlinePlayCode(name), QUrl::StrictMode);
    return url;
}

// "rtsp://" + host [":" + port when not 554] + "/stream0".
inline QString LiveStreamUrl(const CameraEndpoint& endpoint)
{
    QString url = QStringLiteral("rtsp://") + endpoint.host;
    if (endpoint.rtspPort != Protocol::RtspPort)
        url += QLatin1Char(':') + QString::number(endpoint.rtspPort);
    return url + QLatin1String(Protocol::StreamPath);
}
