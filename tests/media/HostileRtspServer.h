#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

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
        // 4 GiB, of which only the header ever comes.
        HugeDescription,
        // As HugeDescription, but claiming 1.5 GiB, and the description goes
        // on coming, as fast as a camera's Wi-Fi carries it, up to 16 MiB.
        EndlessDescription,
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
    // The method of each request, in order.
    const QList<QByteArray>& Methods() const { return m_Methods; }

Q_SIGNALS:
    void Answered();

private:
    void Reply(QTcpSocket* socket)
    {
        const QByteArray request = socket->readAll();
        m_Methods << request.left(request.indexOf(' '));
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
        case Answer::EndlessDescription: {
            const bool endless = m_Answer == Answer::EndlessDescription;
            answer = "RTSP/1.0 200 OK\r\nCSeq: " + sequence + "\r\n";
            if (request.startsWith("DESCRIBE")) {
                answer += "Content-Type: application/sdp\r\nContent-Length: " +
                          QByteArray(endless ? "1610612736" : "4294967296") + "\r\n\r\nv=0\r\n";
                if (endless)
                    KeepDescribing(socket);
            } else {
                answer += "Public: OPTIONS, DESCRIBE, SETUP, PLAY, TEARDOWN\r\n\r\n";
            }
            break;
        }
        }
        socket->write(answer);
        Q_EMIT Answered();
    }

    void KeepDescribing(QTcpSocket* socket)
    {
        auto* pace = new QTimer(socket);
        connect(pace, &QTimer::timeout, socket, [this, socket, pace] {
            const QByteArray lines = QByteArray("a=x-filler:").append(1013, 'x').append("\r\n").repeated(64);
            if (m_DescriptionBytes >= 16 * 1024 * 1024 || socket->state() != QAbstractSocket::ConnectedState) {
                pace->stop();
                return;
            }
            socket->write(lines);
            m_DescriptionBytes += lines.size();
        });
        // 64 KiB each 10 ms: 6.4 MB/s.
        pace->start(10);
    }

    Answer m_Answer;
    QList<QByteArray> m_Methods;
    qint64 m_DescriptionBytes = 0;
};
