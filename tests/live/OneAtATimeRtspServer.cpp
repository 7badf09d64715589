/*
 * Relays each client connection to the local stream port while letting only one request, over all
 * connections, be worked on at a time. Accept pairs each client with its own stream socket in a
 * Passage. TakeRequests cuts the client's bytes into whole units, sends interleaved packets on at
 * once and queues messages in m_Waiting. WorkOnNext takes the next request only when no answer is
 * awaited and no hold runs; a DESCRIBE first waits m_DescribeMs on m_Hold. PassAnswers copies
 * every stream byte to the client and frees the server once a whole message, not a packet, has
 * come back, while Close drops everything the passage still had queued, held or awaited.
 */
#include "tests/live/OneAtATimeRtspServer.h"

#include "protocol/Protocol.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QTcpSocket>

#include <algorithm>

namespace {

// The length of the first whole unit in the buffer, an interleaved packet
// ("$", channel, 16-bit length) or a message with its body; 0 while it has
// not all come.
int WholeUnitLength(const QByteArray& buffer)
{
    if (buffer.startsWith('$')) {
        if (buffer.size() < 4)
            return 0;
        // The length is big-endian in bytes 2 and 3: "$", 0, 0x01, 0x02 gives 4 + 258 = 262 bytes.
        const int length = 4 + (static_cast<uchar>(buffer.at(2)) << 8 | static_cast<uchar>(buffer.at(3)));
        return buffer.size() >= length ? length : 0;
    }
    const int headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return 0;
    static const QRegularExpression contentLength(QStringLiteral("\r\nContent-Length: *(\\d+)"),
                                                  QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = contentLength.match(QString::fromLatin1(buffer.left(headerEnd)));
    // A header ending at index 100 with "Content-Length: 20" gives 100 + 4 + 20 = 124; with no
    // such line the unit ends right after the blank line.
    const int length = headerEnd + 4 + (match.hasMatch() ? match.captured(1).toInt() : 0);
    return buffer.size() >= length ? length : 0;
}

}  // namespace

// One client's connection and the one it opened to the stream behind.
class OneAtATimeRtspServer::Passage : public QObject
{
public:
    Passage(QTcpSocket* client, quint16 streamPort, QObject* parent)
        : QObject(parent), client(client), stream(new QTcpSocket(this))
    {
        // The passage owns both sockets, so its deleteLater in Close frees the client as well.
        client->setParent(this);
        stream->connectToHost(QHostAddress::LocalHost, streamPort);
    }

    QTcpSocket* client;
    QTcpSocket* stream;
    QByteArray fromClient;
    QByteArray fromStream;
    bool closed = false;
};

OneAtATimeRtspServer::OneAtATimeRtspServer(quint16 streamPort, int describeMs)
    : m_StreamPort(streamPort), m_DescribeMs(describeMs)
{
    m_Hold.setSingleShot(true);
    // A coarse timer may fire up to 5% early: the hold is a lower bound.
    m_Hold.setTimerType(Qt::PreciseTimer);
    // Fires only for a held DESCRIBE, which is then m_Current.
    connect(&m_Hold, &QTimer::timeout, this, [this] { Send(m_Current); });
    connect(this, &QTcpServer::newConnection, this, &OneAtATimeRtspServer::Accept);
}

bool OneAtATimeRtspServer::Start()
{
    return listen(QHostAddress::LocalHost);
}

QString OneAtATimeRtspServer::Url() const
{
    return QStringLiteral("rtsp://127.0.0.1:%1%2").arg(serverPort()).arg(QLatin1String(Protocol::StreamPath));
}

void OneAtATimeRtspServer::Accept()
{
    while (QTcpSocket* client = nextPendingConnection()) {
        auto* passage = new Passage(client, m_StreamPort, this);
        connect(client, &QTcpSocket::readyRead, passage, [this, passage] { TakeRequests(passage); });
        connect(passage->stream, &QTcpSocket::readyRead, passage, [this, passage] { PassAnswers(passage); });
        connect(client, &QTcpSocket::disconnected, passage, [this, passage] { Close(passage); });
        connect(passage->stream, &QTcpSocket::disconnected, passage, [this, passage] { Close(passage); });
    }
}

void OneAtATimeRtspServer::TakeRequests(Passage* passage)
{
    passage->fromClient += passage->client->readAll();
    // A zero length stops the loop; the incomplete rest stays in fromClient for the next
    // readyRead.
    while (const int length = WholeUnitLength(passage->fromClient)) {
        const QByteArray unit = passage->fromClient.left(length);
        passage->fromClient.remove(0, length);
        // Packets of a stream over TCP are no requests: they go on at once.
        if (unit.startsWith('$')) {
            passage->stream->write(unit);
            continue;
        }
        const bool isDescribe = unit.startsWith("DESCRIBE ");
        if (isDescribe)
            ++m_DescribeCount;
        m_Waiting.append(Request{passage, unit, isDescribe});
    }
    WorkOnNext();
}

void OneAtATimeRtspServer::PassAnswers(Passage* passage)
{
    const QByteArray bytes = passage->stream->readAll();
    passage->client->write(bytes);
    passage->fromStream += bytes;
    bool answered = false;
    while (const int length = WholeUnitLength(passage->fromStream)) {
        // Any whole message among the units counts as the answer; interleaved packets alone never
        // free the server.
        answered = answered || !passage->fromStream.startsWith('$');
        passage->fromStream.remove(0, length);
    }
    // Only the passage whose request was sent can free the server; bytes from any other stream
    // just pass.
    if (answered && m_Answering == passage) {
        m_Answering = nullptr;
        WorkOnNext();
    }
}

void OneAtATimeRtspServer::Close(Passage* passage)
{
    // Either end closing ends both; the second one's notice finds it done.
    if (passage->closed)
        return;
    passage->closed = true;
    passage->client->abort();
    passage->stream->abort();
    passage->deleteLater();
    m_Waiting.erase(std::remove_if(m_Waiting.begin(), m_Waiting.end(),
                                   [passage](const Request& request) { return request.passage == passage; }),
                    m_Waiting.end());
    // Stopping the hold keeps its timeout from sending the dropped request to a deleted passage.
    if (m_Current.passage == passage) {
        m_Hold.stop();
        m_Current = Request();
    }
    if (m_Answering == passage)
        m_Answering = nullptr;
    WorkOnNext();
}

void OneAtATimeRtspServer::WorkOnNext()
{
    // A DESCRIBE being held or an answer awaited blocks every queue, so requests keep their order
    // of arrival across connections.
    if (m_Answering != nullptr || m_Hold.isActive() || m_Waiting.isEmpty())
        return;
    m_Current = m_Waiting.takeFirst();
    if (m_Current.isDescribe)
        m_Hold.start(m_DescribeMs);
    else
        Send(m_Current);
}

void OneAtATimeRtspServer::Send(const Request& request)
{
    m_Answering = request.passage;
    request.passage->stream->write(request.bytes);
}
