#pragma once

#include <QObject>
#include <QTcpServer>

// The camera's firmware upload port. For now it takes whatever a client
// sends and only counts the bytes; nothing is stored.
class UploadSink : public QObject
{
    Q_OBJECT
public:
    explicit UploadSink(QObject* parent = nullptr);
    ~UploadSink() override;

    bool listen(quint16 port);
    quint16 port() const { return m_Server.serverPort(); }
    QString errorString() const { return m_Server.errorString(); }
    qint64 receivedBytes() const { return m_Received; }

private:
    void acceptClients();

    QTcpServer m_Server;
    qint64 m_Received = 0;
};
