#pragma once

#include "tools/camsim/CameraCore.h"
#include "tools/camsim/Faults.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTcpServer>

class QTcpSocket;

// The camera's command port: accepts clients on loopback, cuts what they
// send into commands, lets the camera core answer each in order, and keeps
// a record of every command received, for tests to read.
class CommandServer : public QObject
{
    Q_OBJECT
public:
    CommandServer(CameraCore& core, Faults& faults, QObject* parent = nullptr);
    ~CommandServer() override;

    bool listen(quint16 port);
    quint16 port() const { return m_Server.serverPort(); }
    QString errorString() const { return m_Server.errorString(); }

    int clientCount() const { return m_Listings.size(); }
    // Writes bytes to every client in one write each; returns how many got them.
    int sendToClients(const QByteArray& bytes);
    void dropClients();

    const QStringList& sentCommands() const { return m_Sent; }
    void clearSentCommands() { m_Sent.clear(); }

private:
    void acceptClients();
    void readCommands(QTcpSocket* socket);
    void deliver(QTcpSocket* socket, const Outcome& outcome);
    void broadcast(const QByteArray& message);

    CameraCore& m_Core;
    Faults& m_Faults;
    QTcpServer m_Server;
    QHash<QTcpSocket*, Listing> m_Listings;
    QStringList m_Sent;
};
