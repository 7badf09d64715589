#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>

#include <functional>

class QTcpSocket;

// One answer of the server. The defaults make a plain, complete 200
// response; the other fields script the broken ones a camera could give.
struct FakeHttpResponse
{
    int status = 200;
    QByteArray body;
    bool announceLength = true;
    // How much of the body goes out; -1 sends all of it.
    qint64 bodyBytesSent = -1;
    // Keeps the connection open after sending, as a server that stalls.
    bool holdOpen = false;
    // When above 0, the body goes out in small pieces, one every this many
    // milliseconds, as from a slow camera.
    int trickleMs = 0;
    // Header lines added as they are, each ending in "\r\n".
    QByteArray extraHeaders;
    // Announces this length instead of the body's own; -1 announces the body's.
    qint64 announcedLength = -1;
    // Sends the body in chunks, repeated without end until the client leaves.
    bool endlessChunks = false;
    // Sends the start of the header only and then nothing, holding the
    // connection open.
    bool stallInHeader = false;
};
// Test data rows carry responses.
Q_DECLARE_METATYPE(FakeHttpResponse)

// An HTTP/1.1 responder on 127.0.0.1, one request per connection. Paths
// without a scripted response answer 404. It records every request, in order.
class FakeHttpServer : public QObject
{
    Q_OBJECT
public:
    using Answerer = std::function<FakeHttpResponse(const QByteArray& head)>;

    explicit FakeHttpServer(QObject* parent = nullptr);

    // Listens on a free loopback port.
    bool listen();
    // encodedPath is sent as it is, e.g. "/VIDEO/a%2Fb.mp4".
    QUrl url(const QString& encodedPath) const;
    void setResponse(const QString& encodedPath, const FakeHttpResponse& response);
    // Answers every request, whatever its path and instead of the responses
    // set, with what answerer makes of its head: as a camera that reads
    // Range and If-Range would, or in turn.
    void setAnswerer(Answerer answerer) { m_Answerer = std::move(answerer); }
    const QStringList& requestedPaths() const { return m_Requested; }
    // The request line and header lines of every request, in order.
    const QList<QByteArray>& requestHeads() const { return m_Heads; }

    // The value of a header in a request head; empty when absent.
    static QByteArray headerOf(const QByteArray& head, const QByteArray& name);

Q_SIGNALS:
    // A client connection has ended, whoever closed it.
    void ClientGone();

private:
    void Accept();
    void ReadRequest(QTcpSocket* socket);

    QTcpServer m_Server;
    QHash<QString, FakeHttpResponse> m_Responses;
    Answerer m_Answerer;
    QStringList m_Requested;
    QList<QByteArray> m_Heads;
};
