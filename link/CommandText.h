#pragma once

#include <QByteArray>
#include <QString>

// The command link has one encoding both ways, UTF-8: what is read from the
// camera and what is written to it. Texts the camera reports and that go
// back to it unchanged (the Wi-Fi name and password) are kept as its bytes.
namespace CommandText {

inline QByteArray Encode(const QString& text)
{
    return text.toUtf8();
}

// One received message; the camera may pad it with zero bytes.
inline QString Decode(const QByteArray& message)
{
    const int zero = message.indexOf('\0');
    return QString::fromUtf8(zero >= 0 ? message.left(zero) : message);
}

}  // namespace CommandText
