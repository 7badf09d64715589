#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

#include <functional>

class QTcpSocket;

// A loopback HTTP server that answers each request with the next of a list
// of raw answers (status line, headers and body, written as given), or with
// what a function makes of the request, so a test can script any answer a
// broken or odd camera could give. It records the head of every request.
class ScriptedHttpServer : public QObject
{
    Q_OBJECT
public:
    explicit ScriptedHttpServer(QObject* parent = nullptr);

    bool Listen();
    QUrl Url(const QString& path) const;
    // Requests beyond the list are answered 500.
    void SetAnswers(const QList<QByteArray>& answers) { m_Answers = answers; }
    // Answers every request with what answerer returns for its head,
    // instead of the list.
    void SetAnswerer(std::function<QByteArray(const QByteArray& head)> answerer) { m_Answerer = std::move(answerer); }
    // Leaves every connection open after its answer, as a stalled camera.
    void SetHoldOpen(bool hold) { m_HoldOpen = hold; }
    const QList<QByteArray>& Requests() const { return m_Requests; }

    // The value of a header of a recorded request head; empty when absent.
    static QByteArray HeaderOf(const QByteArray& head, const QByteArray& name);
    // A complete answer with a Content-Length and "Connection: close".
    static QByteArray Answer(const QByteArray& statusLine, const QByteArray& body, const QByteArray& extraHeaders = {});

private:
    void Accept();
    void ReadRequest(QTcpSocket* socket);

    QTcpServer m_Server;
    QList<QByteArray> m_Answers;
    std::function<QByteArray(const QByteArray& head)> m_Answerer;
    QList<QByteArray> m_Requests;
    bool m_HoldOpen = false;
};
