#pragma once

#include "link/CommandChannel.h"

#include <QObject>
#include <QStringList>
#include <QTcpSocket>

// A bare command link to camsim for the maintenance tests: sends commands
// as they are, cuts the camera's bytes into messages, and routes the format
// statuses and the firmware verdict the way the client's session does.
class CamsimCommandLink : public QObject, public CommandChannel
{
    Q_OBJECT
public:
    bool connectTo(quint16 port);

    void SendCommand(const QString& text) override;
    bool IsLinkConnected() const override { return m_Socket.state() == QAbstractSocket::ConnectedState; }

    const QStringList& sent() const { return m_Sent; }

Q_SIGNALS:
    void commandSent(const QString& text);
    void formatStatus(int status);
    void verdict(bool accepted);

private:
    void readMessages();

    QTcpSocket m_Socket;
    QStringList m_Sent;
};
