#pragma once

#include <QByteArray>
#include <QString>

#include "link/CommandText.h"

// Where a window sends its camera commands. The camera session is the real
// one; tests put a recorder in its place.
class CommandChannel
{
public:
    virtual ~CommandChannel() = default;

    // Sends one command text as it is (UTF-8, no terminator).
    virtual void SendCommand(const QString& text) = 0;
    // Sends one command's bytes as they are: for texts the camera reported
    // that must go back byte for byte. A stand-in that keeps only texts
    // need not override it.
    virtual void SendCommandBytes(const QByteArray& bytes) { SendCommand(CommandText::Decode(bytes)); }
    // The command link is up; commands sent while it is down are lost.
    virtual bool IsLinkConnected() const = 0;
};
