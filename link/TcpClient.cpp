/*
 * Wraps one QTcpSocket that this object owns as a child. The constructor wires the socket's
 * connected, disconnected, readyRead and errorOccurred signals to this object's slots, which
 * update m_Connected and re-emit them as the client's own signals. Each received burst is traced
 * in masked form, then cut by FrameMessages, and each message goes out as GetReadData. Writes go
 * straight to the socket.
 */
#include "link/TcpClient.h"

#include <QTcpSocket>

#include "link/CommandText.h"
#include "link/LinkLog.h"
#include "link/MessageFramer.h"
#include "link/SecretMask.h"

namespace {
// The traces name the one link a client holds by this number.
constexpr int kClientId = 1;
}  // namespace

TcpClient::TcpClient(QObject* parent) : QObject(parent)
{
    m_Socket = new QTcpSocket(this);
    qCDebug(lcLink) << "A new socket created!";
    connect(m_Socket, &QTcpSocket::connected, this, &TcpClient::Connected);
    connect(m_Socket, &QTcpSocket::disconnected, this, &TcpClient::Disconnected);
    connect(m_Socket, &QTcpSocket::readyRead, this, &TcpClient::ReadyRead);
    connect(m_Socket, &QTcpSocket::errorOccurred, this, &TcpClient::ReportSocketError);
    qCDebug(lcLink) << " Client connected at " << kClientId;
}

TcpClient::~TcpClient()
{
    if (m_Socket != nullptr) {
        // The owner is going away: no signal may reach it from here on.
        m_Socket->disconnect(this);
        delete m_Socket;
        m_Socket = nullptr;
    }
}

void TcpClient::ConnectToHost(const QString& host, int port)
{
    // The port is narrowed to 16 bits, so 70000 wraps to 4464.
    m_Socket->connectToHost(host, static_cast<quint16>(port), QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
}

void TcpClient::SendText(const QString& text)
{
    SendBytes(CommandText::Encode(text));
}

void TcpClient::SendBytes(const QByteArray& bytes)
{
    m_Socket->write(bytes);
}

bool TcpClient::IsConnecting() const
{
    // Holds for any socket state other than Unconnected, so a lookup, a connection attempt and an
    // open link all count.
    return m_Socket->isValid() && m_Socket->state() != QAbstractSocket::UnconnectedState;
}

void TcpClient::Close()
{
    m_Socket->close();
}

void TcpClient::Abort()
{
    m_Socket->abort();
}

void TcpClient::Connected()
{
    // Keep this order: swapping the two lines changes what IsConnected reports to NewConnected
    // receivers.
    Q_EMIT NewConnected();
    m_Connected = true;
    qCDebug(lcLink) << "Client connected event";
}

void TcpClient::Disconnected()
{
    qCDebug(lcLink) << "Client disconnected " << kClientId;
    m_Connected = false;
    Q_EMIT NewDisconnected();
}

void TcpClient::ReadyRead()
{
    const QByteArray burst = m_Socket->readAll();
    qCDebug(lcLink) << "TcpUdpClient::readyRead() : " << BurstTraceText(burst);
    // Every framed message is emitted synchronously within this slot.
    FrameMessages(burst, [this](const QByteArray& message) { Q_EMIT GetReadData(message); });
}

void TcpClient::ReportSocketError(QAbstractSocket::SocketError error)
{
    // Read before emitting, so the text describes this error.
    const QString text = m_Socket->errorString();
    qCDebug(lcLink) << "Socket error:" << error << text;
    Q_EMIT SocketError(error, text);
}
