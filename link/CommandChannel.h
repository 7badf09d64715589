#pragma once

#include <QString>

// Where a window sends its camera commands. The camera session is the real
// one; tests put a recorder in its place.
class CommandChannel
{
public:
    virtual ~CommandChannel() = default;

    // Sends one command text as it is (Latin-1, no terminator).
    virtual void SendCommand(const QString& text) = 0;
    // The command link is up; commands sent while it is down are lost.
    virtual bool IsLinkConnected() const = 0;
};
