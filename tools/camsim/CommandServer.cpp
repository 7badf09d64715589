/*
 * Runs the emulated camera's command port. Each accepted socket gets an empty Listing and the
 * core's greeting. Every later read is split into commands, and the core answers them one by one
 * against that socket's Listing. m_Listings doubles as the set of live clients: a socket leaves it
 * when it disconnects, when an answer asks for the link to drop, or when dropClients runs.
 * broadcast, sendToClients and clientCount all read that set. While the mute fault is on, answers
 * and notices are withheld, but commands are still recorded.
 */
#include "tools/camsim/CommandServer.h"

#include "protocol/Protocol.h"
#include "tools/camsim/CommandSplitter.h"

#include <QDebug>
#include <QHostAddress>
#include <QTcpSocket>

namespace {

// What may appear in the log of a received command: the Wi-Fi password of
// a settings write is replaced.
QString loggable(const QString& command)
{
    // Only a command that starts with the Wi-Fi name setting and contains the password key is cut;
    // everything after the key becomes ***, so the value and whatever follows it never reach the
    // log.
    const QString passwordKey = QLatin1String(Protocol::SetWifiPasswordKey);
    const int keyAt = command.indexOf(passwordKey);
    if (!command.startsWith(QLatin1String(Protocol::SetWifiName)) || keyAt < 0)
        return command;
    return command.left(keyAt + passwordKey.size()) + QStringLiteral("***");
}

}  // namespace

CommandServer::CommandServer(CameraCore& core, Faults& faults, QObject* parent)
    : QObject(parent), m_Core(core), m_Faults(faults)
{
    connect(&m_Server, &QTcpServer::newConnection, this, &CommandServer::acceptClients);
    // Notices from the core go to every listed client, not only the one whose command caused them.
    connect(&m_Core, &CameraCore::notice, this, &CommandServer::broadcast);
}

CommandServer::~CommandServer()
{
    // The sockets die with m_Server, after the members their handlers use.
    for (QTcpSocket* socket : m_Server.findChildren<QTcpSocket*>())
        socket->disconnect(this);
}

bool CommandServer::listen(quint16 port)
{
    return m_Server.listen(QHostAddress::LocalHost, port);
}

void CommandServer::acceptClients()
{
    // Loops until no connection is pending, since one newConnection signal may stand for several
    // clients.
    while (QTcpSocket* socket = m_Server.nextPendingConnection()) {
        // Every answer is its own segment unless the camera glues it on purpose.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        // The Listing is per-client state the core reads and updates across commands; being a key
        // here also marks the socket as live.
        m_Listings.insert(socket, Listing());
        qDebug().noquote() << "camsim: client connected from port" << socket->peerPort();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readCommands(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            qDebug().noquote() << "camsim: client disconnected";
            m_Listings.remove(socket);
            // deleteLater, because this runs inside the socket's own signal.
            socket->deleteLater();
        });
        // The greeting goes through deliver, so mute and a dropped link apply to it as to any
        // answer.
        deliver(socket, m_Core.greet());
    }
}

void CommandServer::readCommands(QTcpSocket* socket)
{
    const QList<QByteArray> commands = splitCommands(socket->readAll());
    for (const QByteArray& bytes : commands) {
        // An earlier command of the same read may have dropped the link and removed the socket;
        // the remaining commands are then discarded unanswered.
        if (!m_Listings.contains(socket))
            return;
        const QString command = QString::fromLatin1(bytes);
        // Recorded before it is handled, so sentCommands also lists unknown commands and commands
        // sent while mute is on.
        m_Sent << command;
        qDebug().noquote() << "camsim: recv" << loggable(command);
        // The contains check above guarantees operator[] returns the existing Listing and never
        // inserts a fresh one.
        const Outcome outcome = m_Core.handle(command, m_Listings[socket]);
        if (!outcome.known)
            qDebug().noquote() << "camsim: unknown command ignored:" << loggable(command);
        deliver(socket, outcome);
        if (outcome.dropLink)
            return;
    }
}

void CommandServer::deliver(QTcpSocket* socket, const Outcome& outcome)
{
    // Mute withholds the answer bytes, but a requested drop of the link still happens.
    if (!m_Faults.mute) {
        for (const QByteArray& bytes : outcome.writes) {
            socket->write(bytes);
            socket->flush();
        }
    }
    if (outcome.dropLink) {
        qDebug().noquote() << "camsim: dropping the link";
        // Removed before disconnecting, so later commands of the same read stop and clientCount no
        // longer counts it; the disconnected handler's second remove is then harmless.
        m_Listings.remove(socket);
        socket->disconnectFromHost();
    }
}

void CommandServer::broadcast(const QByteArray& message)
{
    if (m_Faults.mute)
        return;
    for (QTcpSocket* socket : m_Listings.keys()) {
        socket->write(message);
        socket->flush();
    }
}

int CommandServer::sendToClients(const QByteArray& bytes)
{
    // Unlike broadcast, this writes even while the mute fault is on.
    const QList<QTcpSocket*> sockets = m_Listings.keys();
    for (QTcpSocket* socket : sockets) {
        socket->write(bytes);
        socket->flush();
    }
    return sockets.size();
}

void CommandServer::dropClients()
{
    const QList<QTcpSocket*> sockets = m_Listings.keys();
    // Cleared first so readCommands stops answering these sockets at once; each is deleted later
    // by its disconnected handler.
    m_Listings.clear();
    for (QTcpSocket* socket : sockets)
        socket->disconnectFromHost();
}
