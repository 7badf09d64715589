#pragma once

#include <QAbstractSocket>
#include <QByteArray>
#include <QObject>
#include <QString>

class QTcpSocket;

// One TCP connection to the camera: connects, writes command texts or raw
// bytes, cuts every received burst into "CMD_" messages, and reports what
// the socket says went wrong.
class TcpClient : public QObject
{
    Q_OBJECT
public:
    explicit TcpClient(QObject* parent = nullptr);
    ~TcpClient() override;

    void ConnectToHost(const QString& host, int port);
    // A command text goes out in the link's one encoding (CommandText).
    void SendText(const QString& text);
    void SendBytes(const QByteArray& bytes);

    // true between the socket's connected() and disconnected(); receivers
    // of NewConnected still see false, of NewDisconnected already false.
    bool IsConnected() const { return m_Connected; }
    // A connection attempt is still under way (not yet refused or failed).
    bool IsConnecting() const;
    // Ends the connection politely (a connected link reports NewDisconnected).
    void Close();
    // Drops a connection attempt at once.
    void Abort();

Q_SIGNALS:
    void NewConnected();
    void NewDisconnected();
    void GetReadData(QByteArray message);
    // Refused, reset, unreachable: the socket's own words. The owner's
    // connect time-out still decides what the user is told.
    void SocketError(QAbstractSocket::SocketError error, QString text);

public Q_SLOTS:
    void Connected();
    void Disconnected();
    void ReadyRead();

private:
    void ReportSocketError(QAbstractSocket::SocketError error);

    QTcpSocket* m_Socket = nullptr;
    bool m_Connected = false;
};
