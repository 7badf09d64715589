/*
 * A loopback HTTP server scripted by tests. Listen binds a free port, and Accept wires each new
 * socket to ReadRequest. ReadRequest waits until a whole request head has arrived, records it, and
 * writes the scripted answer. It then closes the connection unless hold-open is set. When an
 * answerer function is set it always decides; otherwise the answer is picked by the request's
 * index in the list, with 500 for any request past its end.
 */
#include "tests/files/ScriptedHttpServer.h"

#include <QHostAddress>
#include <QTcpSocket>

namespace {

// Far above any request the downloader sends.
constexpr int MaxHeadBytes = 16 * 1024;

}  // namespace

ScriptedHttpServer::ScriptedHttpServer(QObject* parent) : QObject(parent)
{
    connect(&m_Server, &QTcpServer::newConnection, this, &ScriptedHttpServer::Accept);
}

bool ScriptedHttpServer::Listen()
{
    // Port 0 lets the system pick a free port; Url reads the chosen one back through serverPort.
    return m_Server.listen(QHostAddress::LocalHost, 0);
}

QUrl ScriptedHttpServer::Url(const QString& path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_Server.serverPort()).arg(path));
}

QByteArray ScriptedHttpServer::HeaderOf(const QByteArray& head, const QByteArray& name)
{
    // Lines are split on '\n' alone, so the trailing '\r' is dropped by trimmed; names match
    // without regard to case, and the first match wins.
    for (const QByteArray& line : head.split('\n')) {
        const int colon = line.indexOf(':');
        // colon > 0 skips lines with no colon or one that starts with a colon.
        if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower())
            return line.mid(colon + 1).trimmed();
    }
    return QByteArray();
}

QByteArray ScriptedHttpServer::Answer(const QByteArray& statusLine, const QByteArray& body,
                                      const QByteArray& extraHeaders)
{
    // Each of extraHeaders must end in "\r\n" itself, since it is pasted straight before the
    // Connection line.
    return "HTTP/1.1 " + statusLine + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n" +
           extraHeaders + "Connection: close\r\n\r\n" + body;
}

void ScriptedHttpServer::Accept()
{
    while (QTcpSocket* socket = m_Server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { ReadRequest(socket); });
        // Sockets from nextPendingConnection belong to m_Server; deleteLater frees each one once
        // its peer or the server closes it.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void ScriptedHttpServer::ReadRequest(QTcpSocket* socket)
{
    // peek leaves the bytes in the socket, so a head split across several readyRead signals is
    // looked for again with all data so far. A head longer than MaxHeadBytes never gets answered.
    const QByteArray head = socket->peek(MaxHeadBytes);
    const int end = head.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    // Only the head and its 4-byte blank line are consumed; any body bytes stay unread.
    socket->read(end + 4);
    // The index is taken before appending, so the first request gets answer 0.
    const int index = m_Requests.size();
    m_Requests << head.left(end);
    if (m_Answerer)
        socket->write(m_Answerer(m_Requests.last()));
    else
        socket->write(index < m_Answers.size() ? m_Answers.at(index) : Answer("500 Server Error", QByteArray()));
    // disconnectFromHost waits for the written answer to be sent before closing.
    if (!m_HoldOpen)
        socket->disconnectFromHost();
}
