/*
 * Serves scripted HTTP answers on a loopback port. Accept wires up each new socket, and
 * ReadRequest waits until a whole request head has arrived, records its path and head, then takes
 * a response from the answerer, or else from the path table, or else 404. The helpers shape how
 * the body leaves: all at once, trickled by a timer, as endless chunks, cut short or stalled in
 * the header; Finish then closes the connection unless the response holds it open. Each timer is a
 * child of its socket, so it goes with the socket when deleteLater runs after the disconnect.
 */
#include "tests/common/FakeHttpServer.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

namespace {

// A dynamic property that marks a socket as answered, so bytes arriving after its first request
// are ignored.
const char AnsweredProperty[] = "answered";

// Any status not listed, 500 for example, is sent with the reason Server Error.
QByteArray ReasonOf(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 206:
        return "Partial Content";
    case 301:
        return "Moved Permanently";
    case 404:
        return "Not Found";
    case 416:
        return "Range Not Satisfiable";
    default:
        return "Server Error";
    }
}

void Finish(QTcpSocket* socket, const FakeHttpResponse& response)
{
    if (!response.holdOpen)
        socket->disconnectFromHost();
}

// A 150 KiB body at trickleMs 10 goes out as 64, 64 and 22 KiB pieces, 10 ms apart; the tick whose
// piece reaches the end stops the timer and finishes, and an empty body finishes on the first
// tick.
void Trickle(QTcpSocket* socket, const QByteArray& body, const FakeHttpResponse& response)
{
    constexpr int PieceBytes = 64 * 1024;
    auto* timer = new QTimer(socket);
    QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, body, response, sent = 0]() mutable {
        socket->write(body.mid(sent, PieceBytes));
        sent += PieceBytes;
        if (sent < body.size())
            return;
        timer->stop();
        Finish(socket, response);
    });
    timer->start(response.trickleMs);
}

// One chunk after the other while the client stays; the client ends it by
// leaving, and the bound ends it should the client never leave.
void SendEndlessChunks(QTcpSocket* socket, const QByteArray& piece)
{
    constexpr int MaxChunks = 100000;
    // Chunk framing is the size in hex, CRLF, the data, CRLF: a 16-byte piece gives 10\r\n, then
    // the piece, then \r\n.
    const QByteArray chunk = QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
    auto* timer = new QTimer(socket);
    QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, chunk, sent = 0]() mutable {
        if (++sent > MaxChunks || socket->state() != QAbstractSocket::ConnectedState) {
            timer->stop();
            return;
        }
        // A chunk is only added while fewer than four are waiting to be written, so a client that
        // stops reading does not make the write buffer grow.
        if (socket->bytesToWrite() < 4 * chunk.size())
            socket->write(chunk);
    });
    timer->start(1);
}

} // namespace

FakeHttpServer::FakeHttpServer(QObject* parent)
    : QObject(parent)
{
    connect(&m_Server, &QTcpServer::newConnection, this, &FakeHttpServer::Accept);
}

bool FakeHttpServer::listen()
{
    // Port 0 lets the system choose; url reads the chosen port back.
    return m_Server.listen(QHostAddress::LocalHost, 0);
}

QUrl FakeHttpServer::url(const QString& encodedPath) const
{
    // The path is appended after the port as it is given.
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_Server.serverPort()).arg(encodedPath),
                QUrl::TolerantMode);
}

void FakeHttpServer::setResponse(const QString& encodedPath, const FakeHttpResponse& response)
{
    m_Responses.insert(encodedPath, response);
}

QByteArray FakeHttpServer::headerOf(const QByteArray& head, const QByteArray& name)
{
    for (const QByteArray& line : head.split('\n')) {
        const int colon = line.indexOf(':');
        // Names match without regard to case, and the first matching line wins; trimming drops the
        // CR that the split on LF leaves at each line's end.
        if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower())
            return line.mid(colon + 1).trimmed();
    }
    return QByteArray();
}

void FakeHttpServer::Accept()
{
    // Takes every pending connection, not just one per signal.
    while (QTcpSocket* socket = m_Server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { ReadRequest(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // deleteLater, since this runs inside the socket's own signal; ClientGone fires for
            // every end, whoever closed the connection.
            socket->deleteLater();
            Q_EMIT ClientGone();
        });
    }
}

void FakeHttpServer::ReadRequest(QTcpSocket* socket)
{
    if (socket->property(AnsweredProperty).toBool())
        return;
    // peek leaves the bytes buffered, so a head that arrives in two packets is checked again on
    // the next readyRead until the blank line is there.
    const QByteArray head = socket->peek(socket->bytesAvailable());
    if (!head.contains("\r\n\r\n"))
        return;
    // Discards the head along with anything sent after it.
    socket->readAll();
    socket->setProperty(AnsweredProperty, true);

    // "GET /path HTTP/1.1"
    const QString path = QString::fromLatin1(head.left(head.indexOf("\r\n")).split(' ').value(1));
    m_Requested << path;
    m_Heads << head.left(head.indexOf("\r\n\r\n"));

    FakeHttpResponse response;
    response.status = 404;
    // An answerer, when set, takes the place of the path table; the 404 is only the default for
    // paths not in the table.
    response = m_Answerer ? m_Answerer(m_Heads.last()) : m_Responses.value(path, response);

    QByteArray header = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + ReasonOf(response.status) + "\r\n";
    // Neither closed nor answered further: the client waits on a header that never ends.
    if (response.stallInHeader) {
        socket->write(header + "Content-Le");
        return;
    }
    // Endless chunks send no Content-Length and no Connection: close, and ignore the length,
    // cut-off and trickle settings.
    if (response.endlessChunks) {
        socket->write(header + response.extraHeaders + "Transfer-Encoding: chunked\r\n\r\n");
        SendEndlessChunks(socket, response.body);
        return;
    }
    if (response.announceLength) {
        // A 100-byte body with announcedLength 1000 announces 1000 but sends 100.
        const qint64 length = response.announcedLength >= 0 ? response.announcedLength : response.body.size();
        header += "Content-Length: " + QByteArray::number(length) + "\r\n";
    }
    if (response.status == 301)
        header += "Location: /elsewhere\r\n";
    header += response.extraHeaders + "Connection: close\r\n\r\n";
    socket->write(header);
    // The Content-Length above still counts the whole body, so a cut-off body reaches the client
    // short of what was announced.
    const QByteArray body = response.bodyBytesSent < 0 ? response.body : response.body.left(int(response.bodyBytesSent));
    if (response.trickleMs > 0) {
        Trickle(socket, body, response);
        return;
    }
    socket->write(body);
    Finish(socket, response);
}
