#pragma once

#include <QDateTime>
#include <QFile>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <vector>

class QNetworkAccessManager;
class QNetworkReply;

// Fetches one camera file into a folder so that a file under its own name is
// always complete: the bytes go to ".<name>.part", which becomes <name> only
// once all the listed bytes are flushed to disk. An interrupted part stays
// and the next Start continues it with a byte range; a server that does not
// continue exactly where the part ends is read from the start again.
// Neither path is ever followed through a symbolic link.
class PartFileDownload : public QObject
{
    Q_OBJECT
public:
    // stallTimeoutMs: a transfer that brings no byte for this long fails.
    PartFileDownload(QNetworkAccessManager& manager, int stallTimeoutMs, QObject* parent = nullptr);
    ~PartFileDownload() override;

    // Fetches url into folder/name; size is the listed size, and nothing
    // longer is ever written. modified, when valid, becomes the file's
    // modification time. Finished follows, always from the event loop.
    void Start(const QUrl& url, const QString& folder, const QString& name, qint64 size,
               const QDateTime& modified = QDateTime());

    static QString PartPath(const QString& folder, const QString& name);

    // Where the last transfer began in the file (0: from the start) and how
    // many bytes it brought over the network.
    qint64 ResumedFrom() const { return m_ResumedFrom; }
    qint64 BytesFetched() const { return m_Fetched; }

Q_SIGNALS:
    // received counts the whole file, the resumed part included.
    void Progress(qint64 received, qint64 total);
    void Finished(bool ok, const QString& error);

private:
    void Begin();
    bool OpenPart();
    void Request();
    bool AcceptAnswer();
    bool AcceptPartialAnswer();
    void StartOver();
    void ReadBody();
    void ReplyFinished();
    void Complete();
    void Fail(const QString& error, bool discardPart);
    void DropReply();

    QNetworkAccessManager& m_Manager;
    QNetworkReply* m_Reply = nullptr;
    QFile m_File;
    QTimer m_StallTimer;
    std::vector<char> m_Buffer;
    int m_StallTimeoutMs;

    QUrl m_Url;
    QString m_Folder;
    QString m_Name;
    QDateTime m_Modified;
    qint64 m_Size = 0;
    qint64 m_Written = 0;  // bytes of the part on disk
    qint64 m_RequestedFrom = 0;
    qint64 m_ResumedFrom = 0;
    qint64 m_Fetched = 0;
    bool m_AnswerChecked = false;
};
