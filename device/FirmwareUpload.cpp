#include "device/FirmwareUpload.h"

#include "device/Crc32b.h"
#include "device/DeviceLog.h"
#include "link/CameraSession.h"
#include "link/CommandChannel.h"
#include "protocol/Protocol.h"

#include <QElapsedTimer>
#include <QTcpSocket>

#include <limits>

namespace {

// The camera has nothing to say on the upload port; whatever it sends is
// only traced, and only this much of it.
constexpr qint64 MaxTracedBytes = 256;
// The longest the upload keeps the event loop in one go.
constexpr qint64 TurnBudgetMs = 5;

}  // namespace

FirmwareUpload::FirmwareUpload(QTcpSocket* socket, QObject* parent)
    : QObject(parent), m_Socket(socket != nullptr ? socket : new QTcpSocket)
{
    m_Socket->setParent(this);
    m_TurnTimer.setSingleShot(true);
    m_TurnTimer.setInterval(0);
    m_AnnounceTimer.setSingleShot(true);
    m_AnnounceTimer.setInterval(AnnounceDelayMs);
    m_AnnounceTimer.setTimerType(Qt::PreciseTimer);
    m_StallTimer.setSingleShot(true);
    m_StallTimer.setInterval(DefaultStallTimeoutMs);
    m_VerdictTimer.setSingleShot(true);
    m_VerdictTimer.setInterval(DefaultVerdictTimeoutMs);
    connect(&m_TurnTimer, &QTimer::timeout, this, &FirmwareUpload::TakeTurn);
    connect(&m_AnnounceTimer, &QTimer::timeout, this, &FirmwareUpload::Connect);
    connect(&m_StallTimer, &QTimer::timeout, this, &FirmwareUpload::Stalled);
    connect(&m_VerdictTimer, &QTimer::timeout, this, [this] { Fail(Failure::NoVerdict); });
    connect(m_Socket, &QTcpSocket::connected, this, &FirmwareUpload::UploadConnected);
    connect(m_Socket, &QTcpSocket::bytesWritten, this, &FirmwareUpload::BlockWritten);
    connect(m_Socket, &QTcpSocket::readyRead, this, &FirmwareUpload::UploadReadedData);
    connect(m_Socket, &QTcpSocket::errorOccurred, this, &FirmwareUpload::SocketFailed);
}

FirmwareUpload::~FirmwareUpload()
{
    // The socket outlives this body; nothing it says may reach us then.
    m_Socket->disconnect(this);
}

bool FirmwareUpload::Start(CommandChannel* link, const QString& path, const QString& host, int port)
{
    if (IsRunning())
        return false;
    m_File.setFileName(path);
    if (!m_File.open(QIODevice::ReadOnly) || m_File.size() <= 0) {
        m_File.close();
        return false;
    }
    m_Link = link;
    m_Host = host;
    m_Port = port;
    m_Crc = Crc32b::Initial();
    m_Stage = Stage::Summing;
    m_TurnTimer.start();
    return true;
}

void FirmwareUpload::TakeTurn()
{
    if (m_Stage == Stage::Summing)
        SumSlices();
    else if (m_Stage == Stage::Sending)
        SendBlocks();
}

void FirmwareUpload::SumSlices()
{
    QElapsedTimer turn;
    turn.start();
    while (turn.elapsed() < TurnBudgetMs) {
        const QByteArray slice = m_File.read(Crc32b::ReadBlockBytes);
        if (slice.isEmpty()) {
            SumDone();
            return;
        }
        m_Crc = Crc32b::Update(m_Crc, slice.constData(), slice.size());
    }
    m_TurnTimer.start();
}

void FirmwareUpload::SumDone()
{
    if (m_File.error() != QFileDevice::NoError) {
        Fail(Failure::UnreadableFile);
        return;
    }
    if (!m_Confirm) {
        Announce();
        return;
    }
    m_Stage = Stage::AwaitingConfirmation;
    Q_EMIT Summed(m_Crc, m_File.size());
}

void FirmwareUpload::Confirm()
{
    if (m_Stage == Stage::AwaitingConfirmation)
        Announce();
}

void FirmwareUpload::Abandon()
{
    if (m_Stage == Stage::AwaitingConfirmation)
        Reset();
}

void FirmwareUpload::Announce()
{
    // The camera needs the CRC, and a moment, before the bytes arrive.
    m_Link->SendCommand(QLatin1String(Protocol::OtaUploadFileCrc) + Crc32b::Text(m_Crc));
    m_Stage = Stage::Announced;
    m_AnnounceTimer.start();
}

void FirmwareUpload::Connect()
{
    m_Stage = Stage::Connecting;
    if (m_Socket->state() != QAbstractSocket::UnconnectedState)
        m_Socket->abort();
    m_StallTimer.start();
    // Unbuffered: a block goes straight to the network stack, and whatever
    // does not fit waits in the socket's buffer and is reported by
    // bytesWritten once it has left.
    m_Socket->connectToHost(m_Host, static_cast<quint16>(m_Port),
                            QIODevice::ReadWrite | QIODevice::Unbuffered);
}

void FirmwareUpload::UploadConnected()
{
    if (m_Stage != Stage::Connecting)
        return;
    qCDebug(lcDevice) << "----------UploadConnected";
    const qint64 size = m_File.size();
    const qint64 blocks = (size + BlockBytes - 1) / BlockBytes;
    if (size <= 0 || blocks > std::numeric_limits<int>::max() || !m_File.seek(0)) {
        Fail(Failure::UnreadableFile);
        return;
    }
    m_NextBlock = 0;
    m_FileBytes = size;
    m_SentBytes = 0;
    m_Chunk.clear();
    m_ChunkOffset = 0;
    m_Stage = Stage::Sending;
    Q_EMIT BlocksPlanned(static_cast<int>(blocks));
    SendBlocks();
}

void FirmwareUpload::SendBlocks()
{
    // Each block goes to the socket only when the one before it has left
    // for the network. While they leave at once, the next follows in the
    // same turn; a full socket buffer hands over to bytesWritten, and the
    // turn's time budget to the event loop.
    QElapsedTimer turn;
    turn.start();
    m_StallTimer.start();
    while (m_Stage == Stage::Sending) {
        // The file is read a chunk at a time and the blocks are cut from it.
        if (m_ChunkOffset >= m_Chunk.size()) {
            m_Chunk = m_File.read(Crc32b::ReadBlockBytes);
            m_ChunkOffset = 0;
            if (m_Chunk.isEmpty()) {
                Fail(Failure::UnreadableFile);
                return;
            }
        }
        const qint64 length = qMin<qint64>(BlockBytes, qMin<qint64>(m_Chunk.size() - m_ChunkOffset,
                                                                    m_FileBytes - m_SentBytes));
        if (m_Socket->write(m_Chunk.constData() + m_ChunkOffset, length) != length) {
            Fail(Failure::ConnectionLost);
            return;
        }
        m_ChunkOffset += int(length);
        m_SentBytes += length;
        if (m_Stage != Stage::Sending || m_Socket->bytesToWrite() > 0 || BlockLeft())
            return;
        if (turn.elapsed() >= TurnBudgetMs) {
            m_TurnTimer.start();
            return;
        }
    }
}

void FirmwareUpload::BlockWritten()
{
    // The rest of a block the network stack could not take at once has left.
    if (m_Stage != Stage::Sending || m_Socket->bytesToWrite() > 0)
        return;
    if (!BlockLeft())
        SendBlocks();
}

bool FirmwareUpload::BlockLeft()
{
    Q_EMIT BlockSent(m_NextBlock++);
    if (m_SentBytes < m_FileBytes)
        return false;
    m_StallTimer.stop();
    m_File.close();
    m_Chunk.clear();
    m_Stage = Stage::AwaitingVerdict;
    m_VerdictTimer.start();
    // Closing the connection is what tells the camera the image is complete.
    m_Socket->disconnectFromHost();
    Q_EMIT AllBlocksSent();
    return true;
}

void FirmwareUpload::UploadReadedData()
{
    const QByteArray data = m_Socket->read(MaxTracedBytes);
    m_Socket->skip(m_Socket->bytesAvailable());
    qCDebug(lcDevice).noquote() << "----------(ERROR) UploadReadedData : " + QString::fromUtf8(data) + "  (" +
                                       QString::number(m_Socket->socketDescriptor()) + ")";
}

void FirmwareUpload::SocketFailed()
{
    if (m_Stage == Stage::Connecting)
        Fail(Failure::ConnectionFailed);
    else if (m_Stage == Stage::Sending)
        Fail(Failure::ConnectionLost);
}

void FirmwareUpload::Stalled()
{
    Fail(m_Stage == Stage::Connecting ? Failure::ConnectionFailed : Failure::ConnectionLost);
}

void FirmwareUpload::WatchVerdict(CameraSession& session)
{
    session.AddReplyWatch(this, [this](const QString& text) {
        const bool accepted = text == QLatin1String(Protocol::AckOtaUploadSuccess);
        if (!accepted && text != QLatin1String(Protocol::AckOtaUploadFault))
            return false;
        // A verdict with no whole image behind it (mid-upload, or none at
        // all) must not make the camera apply whatever it holds.
        if (!IsAwaitingVerdict()) {
            qCDebug(lcDevice) << "firmware verdict while no upload waits for one, ignored";
            return true;
        }
        if (accepted)
            m_Link->SendCommand(QLatin1String(Protocol::OtaUpdate));
        Reset();
        Q_EMIT Judged(accepted);
        return true;
    });
}

void FirmwareUpload::VerdictReceived()
{
    if (IsAwaitingVerdict())
        Reset();
}

void FirmwareUpload::Fail(Failure failure)
{
    Reset();
    Q_EMIT Failed(failure);
}

void FirmwareUpload::Reset()
{
    const bool linkOpen = m_Stage == Stage::Connecting || m_Stage == Stage::Sending;
    m_Stage = Stage::Idle;
    m_TurnTimer.stop();
    m_AnnounceTimer.stop();
    m_StallTimer.stop();
    m_VerdictTimer.stop();
    m_File.close();
    m_Chunk.clear();
    if (linkOpen)
        m_Socket->abort();
}
