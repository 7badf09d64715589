#pragma once

#include <QFile>
#include <QObject>
#include <QString>
#include <QTimer>

class CameraSession;
class CommandChannel;
class QTcpSocket;

// Sends a firmware image to the camera: the image's CRC goes out on the
// command link, a moment later a second connection to the camera's upload
// port carries the raw bytes in blocks, and the camera's verdict comes back
// on the command link, where whoever routes the replies hands it over with
// VerdictReceived(). Everything runs from the event loop in short turns: the
// CRC is summed a few slices at a time and each block is written only when
// the previous one has left, so the window stays responsive for any image
// size.
class FirmwareUpload : public QObject
{
    Q_OBJECT
public:
    enum class Failure {
        UnreadableFile,     // the image could not be read while summing or sending it
        ConnectionFailed,   // the upload port refused or did not answer
        ConnectionLost,     // the connection ended before the last block
        NoVerdict,          // the camera said nothing after the last block
    };
    Q_ENUM(Failure)

    static constexpr qint64 BlockBytes = 8192;
    static constexpr int AnnounceDelayMs = 100;
    static constexpr int DefaultVerdictTimeoutMs = 60000;
    // Longest wait for the connection to open or for one block to leave.
    static constexpr int DefaultStallTimeoutMs = 10000;

    // The upload connection is socket when given (a test's own), else a
    // fresh one; either way the upload owns it.
    explicit FirmwareUpload(QTcpSocket* socket = nullptr, QObject* parent = nullptr);
    ~FirmwareUpload() override;

    void SetVerdictTimeout(int ms) { m_VerdictTimer.setInterval(ms); }
    // With confirmation, the summed image waits after Summed until
    // Confirm() sends it or Abandon() ends the upload with nothing sent.
    void SetConfirmation(bool confirm) { m_Confirm = confirm; }
    void SetStallTimeout(int ms) { m_StallTimer.setInterval(ms); }

    // False, with nothing sent, when the file cannot be opened or is empty,
    // or when an upload is already running. link must outlive the upload.
    bool Start(CommandChannel* link, const QString& path, const QString& host, int port);
    // Takes the camera's verdicts from session in any state. One is believed
    // only while the whole image waits for it; then an accepted image is
    // applied at once and Judged follows.
    void WatchVerdict(CameraSession& session);
    bool IsRunning() const { return m_Stage != Stage::Idle; }
    // The whole image has left and the camera's verdict is due.
    bool IsAwaitingVerdict() const { return m_Stage == Stage::AwaitingVerdict; }
    void Confirm();
    void Abandon();

public Q_SLOTS:
    // The camera has judged the image; the upload is over. Ignored unless
    // the verdict is due.
    void VerdictReceived();

Q_SIGNALS:
    // With confirmation: the image is summed, bytes is its size, and it
    // waits for Confirm() or Abandon().
    void Summed(quint32 crc, qint64 bytes);
    // The upload connection is open; blocks 0 to count - 1 follow.
    void BlocksPlanned(int count);
    void BlockSent(int index);
    // The last block has left and the connection is closed.
    void AllBlocksSent();
    void Failed(FirmwareUpload::Failure failure);
    // The camera's verdict, taken by WatchVerdict; the upload is over.
    void Judged(bool accepted);

private:
    enum class Stage { Idle, Summing, AwaitingConfirmation, Announced, Connecting, Sending, AwaitingVerdict };

    void TakeTurn();
    void SumSlices();
    void SumDone();
    void Announce();
    void Connect();
    void UploadConnected();
    void SendBlocks();
    void BlockWritten();
    bool BlockLeft();
    void UploadReadedData();
    void SocketFailed();
    void Stalled();
    void Fail(Failure failure);
    void Reset();

    QTcpSocket* m_Socket;
    QFile m_File;
    QTimer m_TurnTimer;
    QTimer m_AnnounceTimer;
    QTimer m_StallTimer;
    QTimer m_VerdictTimer;
    CommandChannel* m_Link = nullptr;
    QString m_Host;
    int m_Port = 0;
    Stage m_Stage = Stage::Idle;
    bool m_Confirm = false;
    quint32 m_Crc = 0;
    int m_NextBlock = 0;
    qint64 m_FileBytes = 0;
    qint64 m_SentBytes = 0;
    QByteArray m_Chunk;
    int m_ChunkOffset = 0;
};
