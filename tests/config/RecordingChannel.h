#pragma once

#include "link/CommandChannel.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QStringList>

// Stands in for the command link: keeps every command in order, as text and
// as the bytes the link would write, and says when one was sent, so a test
// can answer it.
class RecordingChannel : public QObject, public CommandChannel
{
    Q_OBJECT
public:
    void SendCommand(const QString& text) override { SendCommandBytes(CommandText::Encode(text)); }
    void SendCommandBytes(const QByteArray& bytes) override
    {
        const QString text = CommandText::Decode(bytes);
        m_SentBytes << bytes;
        m_Sent << text;
        Q_EMIT commandSent(text);
    }
    bool IsLinkConnected() const override { return true; }

    const QStringList& sent() const { return m_Sent; }
    const QList<QByteArray>& sentBytes() const { return m_SentBytes; }
    void clear()
    {
        m_Sent.clear();
        m_SentBytes.clear();
    }

Q_SIGNALS:
    void commandSent(const QString& text);

private:
    QStringList m_Sent;
    QList<QByteArray> m_SentBytes;
};
