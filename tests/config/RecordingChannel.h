#pragma once

#include "link/CommandChannel.h"

#include <QObject>
#include <QStringList>

// Stands in for the command link: keeps every command in order and says
// when one was sent, so a test can answer it.
class RecordingChannel : public QObject, public CommandChannel
{
    Q_OBJECT
public:
    void SendCommand(const QString& text) override
    {
        m_Sent << text;
        Q_EMIT commandSent(text);
    }
    bool IsLinkConnected() const override { return true; }

    const QStringList& sent() const { return m_Sent; }
    void clear() { m_Sent.clear(); }

Q_SIGNALS:
    void commandSent(const QString& text);

private:
    QStringList m_Sent;
};
