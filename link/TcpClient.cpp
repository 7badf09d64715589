#include "link/TcpClient.h"

#include <QTcpSocket>

#include "link/CommandText.h"
#include "link/LinkLog.h"
#include "link/MessageFramer.h"
#include "link/SecretMask.h"

namespace {
const int kWriteWaitMs = 1000;
}

TcpClient::TcpClient(QObject* parent) : QObject(parent)
{
    m_Socket = new QTcpSocket(this);
    qCDebug(lcLink) << "A new socket created!";
    connect(m_Socket, &QTcpSocket::connected, this, &TcpClient::Connected);
    connect(m_Socket, &QTcpSocket::disconnected, this, &TcpClient::Disconnected);
    connect(m_Socket, &QTcpSocket::readyRead, this, &TcpClient::ReadyRead);
    m_ClientId = 1;
    qCDebug(lcLink) << " Client connected at " << m_ClientId;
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

qint64 TcpClient::WriteBytes(const char* data, qint64 length)
{
    if (m_Socket == nullptr) {
        qCDebug(lcLink) << "Error: Socket is null";
        return -1;
    }
    const qint64 written = m_Socket->write(data, length);
    if (written < 0) {
        qCDebug(lcLink) << "Write error: " << m_Socket->errorString();
        return -1;
    }
    m_Socket->waitForBytesWritten(kWriteWaitMs);
    return written;
}

bool TcpClient::IsConnecting() const
{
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

bool TcpClient::WaitForReadyRead(int msecs)
{
    if (m_Socket == nullptr) {
        qCDebug(lcLink) << "Error: Socket is null";
        return false;
    }
    return m_Socket->waitForReadyRead(msecs);
}

QByteArray TcpClient::ReadAllData()
{
    if (m_Socket == nullptr) {
        qCDebug(lcLink) << "Error: Socket is null";
        return QByteArray();
    }
    return m_Socket->readAll();
}

void TcpClient::Connected()
{
    Q_EMIT NewConnected(m_ClientId);
    m_Connected = true;
    qCDebug(lcLink) << "Client connected event";
}

void TcpClient::Disconnected()
{
    qCDebug(lcLink) << "Client disconnected " << m_ClientId;
    m_Connected = false;
    Q_EMIT NewDisconnected(m_ClientId);
}

void TcpClient::ReadyRead()
{
    const QByteArray burst = m_Socket->readAll();
    qCDebug(lcLink) << "TcpUdpClient::readyRead() : " << BurstTraceText(burst);
    const int descriptor = static_cast<int>(m_Socket->socketDescriptor());
    FrameMessages(burst, [this, descriptor](const QByteArray& message) { Q_EMIT GetReadData(message, descriptor); });
}
