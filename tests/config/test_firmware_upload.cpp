/*
 * Drives FirmwareUpload against a local UploadPort or a camsim process and checks what it sends
 * and signals. Start announces the image CRC over the command channel, connects to the upload port
 * no sooner than AnnounceDelayMs later, writes the image in file order, emitting BlocksPlanned,
 * one BlockSent per block and AllBlocksSent, then waits for a verdict. Missing or empty files make
 * Start refuse. A refused connection, a stalled one or a missing verdict end the run with Failed
 * and the matching Failure. Through a CameraSession, only a verdict that follows an upload is
 * applied.
 */
#include "device/Crc32b.h"
#include "device/FirmwareUpload.h"
#include "link/CameraSession.h"
#include "protocol/Protocol.h"
#include "tests/common/CamsimProcess.h"
#include "tests/config/CamsimCommandLink.h"
#include "tests/common/RecordingCommandChannel.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

// Lets Failure travel in QSignalSpy's QVariants and be read back with value<Failure>();
// initTestCase also registers it at run time.
Q_DECLARE_METATYPE(FirmwareUpload::Failure)

namespace {

// The upload connection with its writes recorded: what the receiver reads
// says nothing about how the client cut the bytes, this does.
class RecordingSocket : public QTcpSocket
{
public:
    const QList<qint64>& writes() const { return m_Writes; }

protected:
    // Each write the upload hands the socket passes here once, so m_Writes lists the lengths in
    // the order they were written.
    qint64 writeData(const char* data, qint64 length) override
    {
        m_Writes << length;
        return QTcpSocket::writeData(data, length);
    }

private:
    QList<qint64> m_Writes;
};

// The camera's upload port as a test plays it: keeps the bytes of the one
// connection it accepts, or, when told to, never reads them.
class UploadPort : public QObject
{
public:
    explicit UploadPort(bool reads = true)
    {
        // Port 0 lets the system pick a free port, which port() reports.
        m_Server.listen(QHostAddress::LocalHost, 0);
        connect(&m_Server, &QTcpServer::newConnection, this, [this, reads] {
            // Only the latest accepted connection is kept; the socket belongs to the server.
            m_Connection = m_Server.nextPendingConnection();
            // Milliseconds from startClock to the accept, or -1 if the clock was never started.
            m_ConnectedAfter = m_Clock.isValid() ? m_Clock.elapsed() : -1;
            if (reads) {
                // A read buffer size of 0 means no limit, so the port takes in everything.
                m_Connection->setReadBufferSize(0);
            } else {
                // With a one-byte buffer and no readyRead handler nothing more is read, the
                // loopback buffers fill and the client's writes stall.
                m_Connection->setReadBufferSize(1);
                return;
            }
            connect(m_Connection, &QTcpSocket::readyRead, this, [this] { m_Received += m_Connection->readAll(); });
            connect(m_Connection, &QTcpSocket::disconnected, this, [this] {
                // Collects whatever arrived before the close, so received() holds the whole image
                // once closed() is true.
                m_Received += m_Connection->readAll();
                m_Closed = true;
            });
        });
    }
    quint16 port() const { return m_Server.serverPort(); }
    QTcpServer& server() { return m_Server; }
    void startClock() { m_Clock.start(); }
    qint64 connectedAfter() const { return m_ConnectedAfter; }
    const QByteArray& received() const { return m_Received; }
    bool closed() const { return m_Closed; }
    QTcpSocket* connection() const { return m_Connection; }

private:
    QTcpServer m_Server;
    QTcpSocket* m_Connection = nullptr;
    QElapsedTimer m_Clock;
    qint64 m_ConnectedAfter = -1;
    QByteArray m_Received;
    bool m_Closed = false;
};

QByteArray imageBytes(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((quint32(i) * 131u) ^ (quint32(i) >> 8));
    return bytes;
}

// Always the same file name, so a second call overwrites the image; an empty byte array writes 0
// bytes, matches its size and gives an empty file.
QString writeImage(const QTemporaryDir& dir, const QByteArray& bytes)
{
    const QString path = dir.filePath(QStringLiteral("firmware.img"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

// The exact CRC command expected: the protocol prefix followed by the CRC of the whole image,
// taken in a single Update.
QString crcCommand(const QByteArray& bytes)
{
    return QLatin1String(Protocol::OtaUploadFileCrc) +
           Crc32b::Text(Crc32b::Update(Crc32b::Initial(), bytes.constData(), bytes.size()));
}

}  // namespace

class TestFirmwareUpload : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void sendsBlocksInFileOrder_data();
    void sendsBlocksInFileOrder();
    void unusableFileSendsNothing_data();
    void unusableFileSendsNothing();
    void refusedConnection();
    void stalledConnection();
    void tracesWhatTheCameraSends();
    void verdictFromCamsim_data();
    void verdictFromCamsim();
    void verdictThroughTheSession();
};

void TestFirmwareUpload::initTestCase()
{
    qRegisterMetaType<FirmwareUpload::Failure>();
}

void TestFirmwareUpload::sendsBlocksInFileOrder_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QList<qint64>>("writes");
    // 20000 = 2 × 8192 + 3616; 16384 fills exactly two blocks; 100 bytes fit in one.
    QTest::newRow("20000 bytes") << 20000 << QList<qint64>{8192, 8192, 3616};
    QTest::newRow("16384 bytes") << 16384 << QList<qint64>{8192, 8192};
    QTest::newRow("100 bytes") << 100 << QList<qint64>{100};
}

void TestFirmwareUpload::sendsBlocksInFileOrder()
{
    QFETCH(int, size);
    QFETCH(QList<qint64>, writes);
    QTemporaryDir dir;
    const QByteArray image = imageBytes(size);
    const QString path = writeImage(dir, image);
    UploadPort port;
    RecordingCommandChannel link;
    // The clock starts when the CRC command goes out, so connectedAfter() measures the delay
    // before the upload connects.
    connect(&link, &RecordingCommandChannel::CommandSent, &port, &UploadPort::startClock);
    auto* socket = new RecordingSocket;
    FirmwareUpload upload(socket);
    QSignalSpy planned(&upload, &FirmwareUpload::BlocksPlanned);
    QSignalSpy sent(&upload, &FirmwareUpload::BlockSent);
    QSignalSpy done(&upload, &FirmwareUpload::AllBlocksSent);
    QSignalSpy failed(&upload, &FirmwareUpload::Failed);
    // The upload must log this debug line on connecting; if it is not seen, the test fails.
    QTest::ignoreMessage(QtDebugMsg, "----------UploadConnected");
    // A verdict before the last block has left judges no image: the upload goes on.
    connect(&upload, &FirmwareUpload::BlockSent, &upload, [&upload] {
        QVERIFY(!upload.IsAwaitingVerdict());
        upload.VerdictReceived();
    });

    QVERIFY(upload.Start(&link, path, QStringLiteral("127.0.0.1"), port.port()));
    // AllBlocksSent alone is not enough: the port's close shows the upload has closed the
    // connection, and only then does received() hold every byte.
    QVERIFY(done.wait(CamsimProcess::scaledTimeout(5000)));
    QTRY_VERIFY_WITH_TIMEOUT(port.closed(), CamsimProcess::scaledTimeout(5000));

    QCOMPARE(link.Sent(), QStringList{crcCommand(image)});
    // The connection must not come before AnnounceDelayMs has passed since the announcement.
    QVERIFY2(port.connectedAfter() >= FirmwareUpload::AnnounceDelayMs,
             qPrintable(QString::number(port.connectedAfter())));
    QCOMPARE(socket->writes(), writes);
    QCOMPARE(port.received(), image);
    QCOMPARE(planned.size(), 1);
    // BlocksPlanned carries the number of blocks, here one per write.
    QCOMPARE(planned.first().first().toInt(), writes.size());
    QCOMPARE(sent.size(), writes.size());
    for (int i = 0; i < sent.size(); ++i)
        QCOMPARE(sent.at(i).first().toInt(), i);
    QVERIFY(failed.isEmpty());
    // Only after the last block does the upload wait for a verdict, and VerdictReceived then ends
    // the run.
    QVERIFY(upload.IsAwaitingVerdict());
    upload.VerdictReceived();
    QVERIFY(!upload.IsRunning());
}

void TestFirmwareUpload::unusableFileSendsNothing_data()
{
    QTest::addColumn<bool>("exists");
    QTest::newRow("missing") << false;
    QTest::newRow("empty") << true;
}

void TestFirmwareUpload::unusableFileSendsNothing()
{
    QFETCH(bool, exists);
    QTemporaryDir dir;
    // An empty file is written when exists is true; otherwise the path is never created.
    const QString path = exists ? writeImage(dir, QByteArray()) : dir.filePath(QStringLiteral("missing.img"));
    UploadPort port;
    RecordingCommandChannel link;
    FirmwareUpload upload;
    QSignalSpy connected(&port.server(), &QTcpServer::newConnection);

    QVERIFY(!upload.Start(&link, path, QStringLiteral("127.0.0.1"), port.port()));
    QVERIFY(!upload.IsRunning());
    // Waits three announce delays and expects no connection in that time.
    QVERIFY(!connected.wait(FirmwareUpload::AnnounceDelayMs * 3));
    QVERIFY(link.Sent().isEmpty());
}

void TestFirmwareUpload::refusedConnection()
{
    QTemporaryDir dir;
    const QByteArray image = imageBytes(1000);
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    RecordingCommandChannel link;
    FirmwareUpload upload;
    QSignalSpy failed(&upload, &FirmwareUpload::Failed);

    // Start still succeeds; the refusal arrives later as Failed.
    QVERIFY(upload.Start(&link, writeImage(dir, image), QStringLiteral("127.0.0.1"), closedPort));
    QVERIFY(failed.wait(CamsimProcess::scaledTimeout(5000)));
    QCOMPARE(failed.first().first().value<FirmwareUpload::Failure>(), FirmwareUpload::Failure::ConnectionFailed);
    // The CRC was announced before the connection was tried.
    QCOMPARE(link.Sent(), QStringList{crcCommand(image)});
    QVERIFY(!upload.IsRunning());
}

void TestFirmwareUpload::stalledConnection()
{
    // More than loopback's socket buffers hold, to a port that never reads.
    QTemporaryDir dir;
    // 32 << 20 is 33554432 bytes.
    const QString path = writeImage(dir, imageBytes(32 << 20));
    UploadPort port(false);
    RecordingCommandChannel link;
    FirmwareUpload upload;
    upload.SetStallTimeout(300);
    QSignalSpy failed(&upload, &FirmwareUpload::Failed);

    QVERIFY(upload.Start(&link, path, QStringLiteral("127.0.0.1"), port.port()));
    // Below the default, unscaled: an upload that waited the default out
    // instead of the 300 ms set would fail here.
    QVERIFY(failed.wait(FirmwareUpload::DefaultStallTimeoutMs / 2));
    // A stall counts as ConnectionLost, not ConnectionFailed, since the connection had been made.
    QCOMPARE(failed.first().first().value<FirmwareUpload::Failure>(), FirmwareUpload::Failure::ConnectionLost);
    QVERIFY(!upload.IsRunning());
}

void TestFirmwareUpload::tracesWhatTheCameraSends()
{
    // The port does not read, so the upload is still sending when the camera speaks.
    QTemporaryDir dir;
    UploadPort port(false);
    RecordingCommandChannel link;
    auto* socket = new RecordingSocket;
    FirmwareUpload upload(socket);
    QSignalSpy planned(&upload, &FirmwareUpload::BlocksPlanned);
    QVERIFY(upload.Start(&link, writeImage(dir, imageBytes(32 << 20)), QStringLiteral("127.0.0.1"), port.port()));
    QVERIFY(planned.wait(CamsimProcess::scaledTimeout(5000)));
    // The camera can only answer once the port has accepted the connection.
    QTRY_VERIFY(port.connection() != nullptr);

    // The upload logs whatever the camera sends as an error line with the text and a number in
    // parentheses; the test fails if no such line is logged.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral(
                                         R"(^----------\(ERROR\) UploadReadedData : busy  \(\d+\)$)")));
    QSignalSpy readable(socket, &QTcpSocket::readyRead);
    port.connection()->write("busy");
    // The upload's own readyRead handler, connected before this spy, logs the data.
    QVERIFY(readable.wait(CamsimProcess::scaledTimeout(5000)));
}

void TestFirmwareUpload::verdictFromCamsim_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("changeImage");
    QTest::addColumn<int>("verdict");  // 1 accepted, 0 refused, -1 none
    QTest::newRow("accepted") << QString() << false << 1;
    QTest::newRow("image changed after its CRC was sent") << QString() << true << 0;
    // The fault slows camsim's reading of the upload; a verdict is still expected.
    QTest::newRow("throttled") << QStringLiteral("upload-throttle:400000") << false << 1;
    // With this fault camsim never sends a verdict.
    QTest::newRow("no verdict") << QStringLiteral("ota-no-verdict") << false << -1;
}

void TestFirmwareUpload::verdictFromCamsim()
{
    QFETCH(QString, fault);
    QFETCH(bool, changeImage);
    QFETCH(int, verdict);
    QStringList args;
    if (!fault.isEmpty())
        args << QStringLiteral("--fault") << fault;
    CamsimProcess camsim(args);
    QVERIFY(camsim.start());
    CamsimCommandLink link;
    QVERIFY(link.connectTo(camsim.commandPort()));
    QTemporaryDir dir;
    const QByteArray image = imageBytes(200000);
    const QString path = writeImage(dir, image);
    if (changeImage) {
        // After the CRC is announced the file is rewritten with bytes 1..200000 of a longer
        // pattern: the same size but different content, so camsim receives an image that does not
        // match the announced CRC.
        connect(&link, &CamsimCommandLink::commandSent, this, [&] { writeImage(dir, imageBytes(200001).mid(1)); });
    }
    FirmwareUpload upload;
    // 500 ms when no verdict is expected keeps the NoVerdict case short.
    upload.SetVerdictTimeout(verdict < 0 ? 500 : CamsimProcess::scaledTimeout(10000));
    // Verdicts read on the command link reach the upload.
    connect(&link, &CamsimCommandLink::verdict, &upload, &FirmwareUpload::VerdictReceived);
    QSignalSpy verdicts(&link, &CamsimCommandLink::verdict);
    QSignalSpy failed(&upload, &FirmwareUpload::Failed);

    QVERIFY(upload.Start(&link, path, QStringLiteral("127.0.0.1"), camsim.uploadPort()));
    if (verdict < 0) {
        QVERIFY(failed.wait(CamsimProcess::scaledTimeout(10000)));
        QCOMPARE(failed.first().first().value<FirmwareUpload::Failure>(), FirmwareUpload::Failure::NoVerdict);
        QVERIFY(verdicts.isEmpty());
    } else {
        QVERIFY(verdicts.wait(CamsimProcess::scaledTimeout(10000)));
        // The verdict argument is true when the image was accepted.
        QCOMPARE(verdicts.first().first().toBool(), verdict == 1);
        QVERIFY(failed.isEmpty());
    }
    QVERIFY(!upload.IsRunning());
    const QJsonObject state = camsim.control(QStringLiteral("state"));
    // Even a refused image arrives at full length; only its bytes differ from what the CRC
    // describes.
    QCOMPARE(state.value(QStringLiteral("uploadBytes")).toInt(), image.size());
    // camsim keeps the CRC announced before any rewrite, which is the CRC of the original image.
    QCOMPARE(QLatin1String(Protocol::OtaUploadFileCrc) + state.value(QStringLiteral("announcedCrc")).toString(),
             crcCommand(image));
}

void TestFirmwareUpload::verdictThroughTheSession()
{
    CamsimProcess camsim;
    QVERIFY(camsim.start());
    CameraSession session(camsim.endpoint());
    QSignalSpy connected(&session, &CameraSession::LinkConnected);
    session.Connect();
    QVERIFY(connected.wait(CamsimProcess::scaledTimeout(5000)));
    FirmwareUpload upload;
    // The upload takes its verdict from the session's replies.
    upload.WatchVerdict(session);
    QSignalSpy judged(&upload, &FirmwareUpload::Judged);
    QSignalSpy clock(&session, &CameraSession::CameraClockReported);

    // A verdict no upload waits for is not believed: nothing is applied.
    // The clock reply after it tells when it has been handled.
    QVERIFY(camsim.control("send CMD_ACK_OTA_Upload_Success").value("ok").toBool());
    QVERIFY(camsim.control("send CMD_ACK_CurrentDateTime:2024/01/02_03:04:05").value("ok").toBool());
    QVERIFY(clock.wait(CamsimProcess::scaledTimeout(3000)));
    QVERIFY(judged.isEmpty());

    // After the whole image the camera's verdict is applied at once.
    QTemporaryDir dir;
    // The session itself serves as the command channel that carries the CRC announcement.
    QVERIFY(upload.Start(&session, writeImage(dir, imageBytes(20000)), QStringLiteral("127.0.0.1"),
                         camsim.uploadPort()));
    QVERIFY(judged.wait(CamsimProcess::scaledTimeout(10000)));
    // Judged carries true for an accepted image.
    QCOMPARE(judged.first().first().toBool(), true);
    QVERIFY(!upload.IsRunning());
    QTRY_VERIFY_WITH_TIMEOUT(camsim.sentCommands().contains("CMD_OTA_Update"), CamsimProcess::scaledTimeout(3000));
    // The update command is sent once, for the verdict that followed the upload and not for the
    // earlier one.
    QCOMPARE(camsim.sentCommands().count("CMD_OTA_Update"), 1);
}

QTEST_GUILESS_MAIN(TestFirmwareUpload)
#include "test_firmware_upload.moc"
