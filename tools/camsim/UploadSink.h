#pragma once

#include "tools/camsim/Faults.h"

#include <QHash>
#include <QObject>
#include <QTcpServer>
#include <QTimer>

class QTcpSocket;

// The camera's firmware upload port. Each connection carries one image as
// raw bytes; the sink sums their CRC-32 as they arrive and, when the client
// closes the connection, reports the image for the camera to judge. Nothing
// is stored. With the upload-throttle fault it reads at a Wi-Fi-like rate,
// so the client's writes back up as they would on a real camera.
class UploadSink : public QObject
{
    Q_OBJECT
public:
    explicit UploadSink(const Faults& faults, QObject* parent = nullptr);
    ~UploadSink() override;

    bool listen(quint16 port);
    quint16 port() const { return m_Server.serverPort(); }
    QString errorString() const { return m_Server.errorString(); }

    // The last image received in full; 0 bytes before the first.
    qint64 lastBytes() const { return m_LastBytes; }
    quint32 lastCrc() const { return m_LastCrc; }

Q_SIGNALS:
    void uploadReceived(quint32 crc, qint64 bytes);

private:
    struct Receipt {
        quint32 crc = 0;
        qint64 bytes = 0;
    };

    void acceptClients();
    void readUpload(QTcpSocket* socket, qint64 budget);
    void readThrottled();
    void finishUpload(QTcpSocket* socket);

    const Faults& m_Faults;
    QTcpServer m_Server;
    QTimer m_ThrottleTimer;
    QHash<QTcpSocket*, Receipt> m_Receipts;
    qint64 m_LastBytes = 0;
    quint32 m_LastCrc = 0;
};
