#pragma once

#include "link/CommandChannel.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QStringList>

// Stands in for the camera session: keeps every command sent, in order, as
// text and as the bytes the link would write, says when one was sent so
// that a test can answer it, and reports the link up or down as the test
// says.
class RecordingCommandChannel : public QObject, public CommandChannel
{
    Q_OBJECT
public:
    void SendCommand(const QString& text) override { SendCommandBytes(CommandText::Encode(text)); }
    void SendCommandBytes(const QByteArray& bytes) override
    {
        const QString text = CommandText::Decode(bytes);
        m_SentBytes << bytes;
        m_Sent << text;
        Q_EMIT CommandSent(text);
    }
    bool IsLinkConnected() const override { return m_Connected; }

    void SetConnected(bool connected) { m_Connected = connected; }
    const QStringList& Sent() const { return m_Sent; }
    const QList<QByteArray>& SentBytes() const { return m_SentBytes; }
    void Clear()
    {
        m_Sent.clear();
        m_SentBytes.clear();
    }

Q_SIGNALS:
    void CommandSent(const QString& text);

private:
    bool m_Connected = true;
    QStringList m_Sent;
    QList<QByteArray> m_SentBytes;
};
