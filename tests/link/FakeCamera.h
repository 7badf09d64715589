/*
 * A loopback TCP camera for session tests: it keeps the latest accepted connection, splits
 * incoming bytes into requests with FrameMessages, records every request and, when an answer was
 * registered for exactly that request, writes the answer's pieces one at a time with PieceGapMs
 * between them.
 */
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include "link/MessageFramer.h"
#include "protocol/CameraEndpoint.h"

// A camera on 127.0.0.1 that answers requests with canned bytes, written in
// the pieces given, one piece per gap as a slow Wi-Fi link delivers them.
// A request it has no answer for stays unanswered.
class FakeCamera : public QObject
{
    Q_OBJECT
public:
    bool listen()
    {
        // Each new connection replaces m_Peer, so answers go to the latest client.
        connect(&m_Server, &QTcpServer::newConnection, this, [this] {
            m_Peer = m_Server.nextPendingConnection();
            connect(m_Peer, &QTcpSocket::readyRead, this, [this] {
                FrameMessages(m_Peer->readAll(), [this](const QByteArray& request) {
                    // Recorded before the lookup, so unanswered requests are listed too.
                    m_Requests << request;
                    const auto answer = m_Answers.constFind(request);
                    if (answer != m_Answers.cend())
                        Write(*answer);
                });
            });
        });
        // Port 0 lets the system choose a free port, which endpoint() reports.
        return m_Server.listen(QHostAddress::LocalHost, 0);
    }

    CameraEndpoint endpoint() const
    {
        CameraEndpoint endpoint;
        endpoint.host = QStringLiteral("127.0.0.1");
        endpoint.commandPort = m_Server.serverPort();
        return endpoint;
    }

    void answer(const QByteArray& request, const QList<QByteArray>& pieces) { m_Answers.insert(request, pieces); }
    const QList<QByteArray>& requests() const { return m_Requests; }

    static constexpr int PieceGapMs = 100;

private:
    // Takes the pieces by value and reschedules itself with the rest, so each timer holds its own
    // copy; a closed peer ends the chain.
    void Write(QList<QByteArray> pieces)
    {
        if (m_Peer == nullptr || pieces.isEmpty())
            return;
        m_Peer->write(pieces.takeFirst());
        if (!pieces.isEmpty())
            QTimer::singleShot(PieceGapMs, this, [this, pieces] { Write(pieces); });
    }

    QTcpServer m_Server;
    QPointer<QTcpSocket> m_Peer;
    QHash<QByteArray, QList<QByteArray>> m_Answers;
    QList<QByteArray> m_Requests;
};
