#pragma once

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTimer>

// A camera's RTSP server as embedded ones are: it works on one request at a
// time, whatever connection it came on, and each DESCRIBE costs it a while
// (it starts the stream). It stands in front of camsim's stream on
// 127.0.0.1: requests and answers pass unchanged, interleaved packets at
// once, and it counts the DESCRIBEs it was sent.
class OneAtATimeRtspServer : public QTcpServer
{
    Q_OBJECT
public:
    OneAtATimeRtspServer(quint16 streamPort, int describeMs);

    bool Start();
    QString Url() const;
    int DescribeCount() const { return m_DescribeCount; }

private:
    class Passage;
    struct Request {
        QPointer<Passage> passage;
        QByteArray bytes;
        bool isDescribe = false;
    };

    void Accept();
    void TakeRequests(Passage* passage);
    void PassAnswers(Passage* passage);
    void Close(Passage* passage);
    void WorkOnNext();
    void Send(const Request& request);

    quint16 m_StreamPort;
    int m_DescribeMs;
    int m_DescribeCount = 0;
    QList<Request> m_Waiting;
    // The request being worked on: held for a DESCRIBE, then sent on until
    // its answer has passed.
    Request m_Current;
    QPointer<Passage> m_Answering;
    QTimer m_Hold;
};
