#pragma once

#include <QString>
#include <QStringList>

#include <initializer_list>

#include "protocol/Protocol.h"

// What the live view's tests share: the stream they open, the times they
// give it, and the commands they expect on the link.
namespace LiveTestValues {

const QString StreamUrl = QStringLiteral("rtsp://127.0.0.1:8554/stream0");
// Long enough never to fire during a test that does not want it to.
constexpr int Never = 3600 * 1000;
constexpr int RebuildMs = 50;
constexpr int Generous = 5000;

inline QStringList Commands(std::initializer_list<const char*> texts)
{
    QStringList list;
    for (const char* text : texts)
        list << QLatin1String(text);
    return list;
}

const QStringList StopPair = Commands({Protocol::RtspTransStop, Protocol::LiveStop});

}  // namespace LiveTestValues
