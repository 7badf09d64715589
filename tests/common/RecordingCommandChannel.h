#pragma once

#include "link/CommandChannel.h"

#include <QStringList>

// Stands in for the camera session: keeps every command a window sends, in
// order, and reports the link up or down as the test says.
class RecordingCommandChannel : public CommandChannel
{
public:
    void SendCommand(const QString& text) override { m_Sent << text; }
    bool IsLinkConnected() const override { return m_Connected; }

    void SetConnected(bool connected) { m_Connected = connected; }
    const QStringList& Sent() const { return m_Sent; }
    void Clear() { m_Sent.clear(); }

private:
    bool m_Connected = true;
    QStringList m_Sent;
};
