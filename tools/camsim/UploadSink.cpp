#include "tools/camsim/UploadSink.h"

#include <QDebug>
#include <QHostAddress>
#include <QTcpSocket>

UploadSink::UploadSink(QObject* parent) : QObject(parent)
{
    connect(&m_Server, &QTcpServer::newConnection, this, &UploadSink::acceptClients);
}

UploadSink::~UploadSink()
{
    // The sockets die with m_Server; their handlers must not run then.
    for (QTcpSocket* socket : m_Server.findChildren<QTcpSocket*>())
        socket->disconnect(this);
}

bool UploadSink::listen(quint16 port)
{
    return m_Server.listen(QHostAddress::LocalHost, port);
}

void UploadSink::acceptClients()
{
    while (QTcpSocket* socket = m_Server.nextPendingConnection()) {
        qDebug().noquote() << "camsim: upload connection opened";
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { m_Received += socket->readAll().size(); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_Received += socket->readAll().size();
            qDebug().noquote() << "camsim: upload connection closed," << m_Received << "bytes received in all";
            socket->deleteLater();
        });
    }
}
