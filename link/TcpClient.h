#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QTcpSocket;

// One TCP connection to the camera: connects, writes command texts or raw
// bytes, and cuts every received burst into "CMD_" messages.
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
    qint64 WriteBytes(const char* data, qint64 length);
    bool WaitForReadyRead(int msecs);
    QByteArray ReadAllData();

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
    void NewConnected(int clientId);
    void NewDisconnected(int clientId);
    void GetReadData(QByteArray message, int descriptor);

public Q_SLOTS:
    void Connected();
    void Disconnected();
    void ReadyRead();

private:
    QTcpSocket* m_Socket = nullptr;
    int m_ClientId = 0;
    bool m_Connected = false;
};
