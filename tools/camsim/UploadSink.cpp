/*
 * Receives firmware images over TCP and keeps only a running CRC-32 and byte count per connection
 * in m_Receipts. Unthrottled sockets are read in full on each readyRead. With a throttle rate,
 * readyRead reads nothing; instead a shared 20 ms timer reads each socket's share, with the read
 * buffer shrunk to that share. On disconnect the rest is read, the receipt moves to m_LastBytes
 * and m_LastCrc, and uploadReceived is emitted.
 */
#include "tools/camsim/UploadSink.h"

#include <QDebug>
#include <QHostAddress>
#include <QTcpSocket>

#include <zlib.h>

#include <limits>

namespace {

// The throttled reader wakes this often and reads a rate's share each time.
constexpr int ThrottleTickMs = 20;
constexpr qint64 Unlimited = std::numeric_limits<qint64>::max();
// 4 MiB, the read buffer of an unthrottled socket.
constexpr qint64 UnthrottledReadBytes = 4 << 20;

quint32 addToCrc(quint32 crc, const QByteArray& bytes)
{
    return static_cast<quint32>(crc32(crc, reinterpret_cast<const Bytef*>(bytes.constData()),
                                      static_cast<uInt>(bytes.size())));
}

}  // namespace

UploadSink::UploadSink(const Faults& faults, QObject* parent) : QObject(parent), m_Faults(faults)
{
    connect(&m_Server, &QTcpServer::newConnection, this, &UploadSink::acceptClients);
    m_ThrottleTimer.setInterval(ThrottleTickMs);
    connect(&m_ThrottleTimer, &QTimer::timeout, this, &UploadSink::readThrottled);
}

UploadSink::~UploadSink()
{
    // The sockets die with m_Server; their handlers must not run then.
    for (QTcpSocket* socket : m_Server.findChildren<QTcpSocket*>())
        socket->disconnect(this);
}

bool UploadSink::listen(quint16 port)
{
    return m_Server.listen(QHostAddress::LocalHost, port);
}

void UploadSink::acceptClients()
{
    while (QTcpSocket* socket = m_Server.nextPendingConnection()) {
        qDebug().noquote() << "camsim: upload connection opened";
        // crc32 with a null buffer yields zlib's starting value for a new sum.
        m_Receipts.insert(socket, Receipt{static_cast<quint32>(crc32(0L, Z_NULL, 0)), 0});
        // Bounded reads keep the memory of a fast upload small and reused.
        socket->setReadBufferSize(UnthrottledReadBytes);
        if (m_Faults.uploadThrottle > 0) {
            // A small buffer makes the kernel hold the rest, so TCP itself
            // slows the client down.
            socket->setReadBufferSize(qMax<qint64>(1, m_Faults.uploadThrottle * ThrottleTickMs / 1000));
            m_ThrottleTimer.start();
        }
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            if (m_Faults.uploadThrottle <= 0)
                readUpload(socket, Unlimited);
        });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { finishUpload(socket); });
    }
}

void UploadSink::readUpload(QTcpSocket* socket, qint64 budget)
{
    auto receipt = m_Receipts.find(socket);
    if (receipt == m_Receipts.end())
        return;
    const QByteArray bytes = budget == Unlimited ? socket->readAll() : socket->read(budget);
    receipt->crc = addToCrc(receipt->crc, bytes);
    receipt->bytes += bytes.size();
}

void UploadSink::readThrottled()
{
    const qint64 rate = m_Faults.uploadThrottle;
    // Reading the rate on every tick follows changes to the fault while uploads run. If the rate
    // drops to 0, the remaining sockets are drained in full.
    const qint64 share = rate > 0 ? qMax<qint64>(1, rate * ThrottleTickMs / 1000) : Unlimited;
    for (QTcpSocket* socket : m_Receipts.keys()) {
        socket->setReadBufferSize(share == Unlimited ? UnthrottledReadBytes : share);
        readUpload(socket, share);
    }
    if (m_Receipts.isEmpty())
        m_ThrottleTimer.stop();
}

void UploadSink::finishUpload(QTcpSocket* socket)
{
    // Bytes still buffered at disconnect are counted before the receipt is taken; after that,
    // readUpload ignores the socket.
    readUpload(socket, Unlimited);
    const Receipt receipt = m_Receipts.take(socket);
    // deleteLater is used because this runs inside the socket's own disconnected signal.
    socket->deleteLater();
    m_LastBytes = receipt.bytes;
    m_LastCrc = receipt.crc;
    qDebug().noquote() << "camsim: upload connection closed," << receipt.bytes << "bytes received";
    Q_EMIT uploadReceived(receipt.crc, receipt.bytes);
}
