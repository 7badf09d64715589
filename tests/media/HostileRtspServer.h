#pragma once

#include <QHostAddress>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>

// An RTSP server on 127.0.0.1 that answers every request badly, in one of
// the ways a broken or hostile camera does. It never closes a connection:
// the client has to give up on its own.
class HostileRtspServer : public QTcpServer
{
    Q_OBJECT
public:
    enum class Answer {
        // "200 OK" and the sequence number, then silence: the header never ends.
        HalfHeader,
        // Bytes that are no RTSP at all, then silence.
        Noise,
        // A proper answer to OPTIONS; to DESCRIBE a description that claims
        // 1.5 GiB, of which only the header ever comes.
        HugeDescription,
    };
    Q_ENUM(Answer)

    explicit HostileRtspServer(Answer answer) : m_Answer(answer)
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Reply(socket); });
        });
    }

    bool Start() { return listen(QHostAddress::LocalHost); }
    QString Url() const { return QStringLiteral("rtsp://127.0.0.1:%1/stream0").arg(serverPort()); }

Q_SIGNALS:
    void Answered();

private:
    void Reply(QTcpSocket* socket)
    {
        const QByteArray request = socket->readAll();
        const QByteArray sequence = QRegularExpression(QStringLiteral("CSeq: *(\\d+)"))
                                        .match(QString::fromLatin1(request))
                                        .captured(1)
                                        .toLatin1();
        QByteArray answer;
        switch (m_Answer) {
        case Answer::HalfHeader:
            answer = "RTSP/1.0 200 OK\r\nCSeq: " + sequence + "\r\n";
            break;
        case Answer::Noise:
            answer = QByteArray("\x8f\x01\xfe garbage \x00\x7f\r\n\x13", 18);
            break;
        case Answer::HugeDescription:
            answer = "RTSP/1.0 200 OK\r\nCSeq: " + sequence + "\r\n";
            if (request.startsWith("DESCRIBE"))
                answer += "Content-Type: application/sdp\r\nContent-Length: 1610612736\r\n\r\nv=0\r\n";
            else
                answer += "Public: OPTIONS, DESCRIBE, SETUP, PLAY, TEARDOWN\r\n\r\n";
            break;
        }
        socket->write(answer);
        Q_EMIT Answered();
    }

    Answer m_Answer;
};
