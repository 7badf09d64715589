/*
 * Drives the camsim emulator through CamsimProcess and checks each of its faces from outside: the
 * command port with CameraLink, card files over HTTP with fetch and RawHttpGet, the RTSP stream
 * with RtspViewer, the upload port with a plain socket and the command line with QProcess. init()
 * builds a fresh temporary card before every test, with two videos and one picture of known sizes
 * and times, and most tests point the emulator at it with --sd. Control lines sent through
 * camsim.control answer JSON objects whose "ok" and state fields the tests read, and fault
 * switches change the emulator's behaviour in mid-test. Many tests pass "--report-order
 * productid-first" to keep the unasked password reports from landing ahead of the first answers.
 */
#include "protocol/OnlinePlayCode.h"
#include "protocol/Protocol.h"
#include "protocol/Version.h"
#include "tests/common/CamsimProcess.h"
#include "tests/tools/RtspViewer.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <zlib.h>

namespace {

// A bare client of the command port: it keeps every byte the camera sent
// and cuts the whole stream into messages before each "CMD_".
class CameraLink
{
public:
    // Waits up to the scaled five seconds for the connection.
    bool connectTo(quint16 port)
    {
        m_Socket.connectToHost(QHostAddress::LocalHost, port);
        return m_Socket.waitForConnected(CamsimProcess::scaledTimeout(5000));
    }

    void send(const QByteArray& bytes)
    {
        m_Socket.write(bytes);
        m_Socket.flush();
    }

    // Each message runs from one prefix to the next, so "CMD_ACMD_B" gives "CMD_A" and "CMD_B";
    // bytes before the first prefix form a message of their own.
    QStringList messages() const
    {
        QStringList result;
        const QByteArray prefix(Protocol::MessagePrefix);
        int start = 0;
        while (start < m_Received.size()) {
            // Searching from start + 1 keeps the prefix that opens the current message from being
            // found again.
            int cut = m_Received.indexOf(prefix, start + 1);
            if (cut < 0)
                cut = m_Received.size();
            result << QString::fromUtf8(m_Received.mid(start, cut - start));
            start = cut;
        }
        return result;
    }

    // Takes what is already buffered before waiting, so messages that came earlier count at once;
    // false when the deadline passes or the socket is no longer connected.
    bool waitForMessages(int count)
    {
        QDeadlineTimer deadline(CamsimProcess::scaledTimeout(5000));
        for (;;) {
            m_Received += m_Socket.readAll();
            if (messages().size() >= count)
                return true;
            if (deadline.hasExpired() || m_Socket.state() != QAbstractSocket::ConnectedState)
                return false;
            QSignalSpy arrived(&m_Socket, &QTcpSocket::readyRead);
            // qMax keeps the wait at least 1 ms once the deadline is close.
            arrived.wait(static_cast<int>(qMax<qint64>(1, deadline.remainingTime())));
        }
    }

    // Sends one command and returns the one message that answers it.
    QString exchange(const QByteArray& command)
    {
        // The answer is taken as the first message after those already received; an empty string
        // when none came in time.
        const int before = messages().size();
        send(command);
        return waitForMessages(before + 1) ? messages().at(before) : QString();
    }

    QTcpSocket& socket() { return m_Socket; }

private:
    QTcpSocket m_Socket;
    QByteArray m_Received;
};

// An HTTP GET written by hand, so that a test sees every byte the server
// sends, or that it sends none, and whether it keeps the connection.
class RawHttpGet
{
public:
    // Connects, then writes the request in one go; the result is flush's, true when bytes went
    // out.
    bool start(quint16 port, const QString& path)
    {
        m_Socket.connectToHost(QHostAddress::LocalHost, port);
        if (!m_Socket.waitForConnected(CamsimProcess::scaledTimeout(5000)))
            return false;
        // HTTP/1.1 with a Host header; identity encoding asks for the bytes as stored.
        m_Socket.write("GET " + path.toLatin1() + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept-Encoding: identity\r\n\r\n");
        return m_Socket.flush();
    }

    // Waits until at least `count` bytes have come; false when the time ran
    // out or the server closed first.
    bool waitForBytes(qint64 count)
    {
        // Ten scaled seconds, since some answers here run to megabytes.
        QDeadlineTimer deadline(CamsimProcess::scaledTimeout(10000));
        for (;;) {
            m_Received += m_Socket.readAll();
            if (m_Received.size() >= count)
                return true;
            if (deadline.hasExpired() || m_Socket.state() != QAbstractSocket::ConnectedState)
                return false;
            QSignalSpy arrived(&m_Socket, &QTcpSocket::readyRead);
            arrived.wait(static_cast<int>(qMax<qint64>(1, deadline.remainingTime())));
        }
    }

    // True when nothing more arrives for `ms` and the connection stays open.
    bool staysSilent(int ms)
    {
        // Buffered bytes are taken first, so only what arrives later breaks the silence; any
        // arrival, a disconnected signal or a socket no longer connected gives false.
        m_Received += m_Socket.readAll();
        QSignalSpy arrived(&m_Socket, &QTcpSocket::readyRead);
        QSignalSpy closed(&m_Socket, &QTcpSocket::disconnected);
        return !arrived.wait(ms) && closed.isEmpty() && m_Socket.state() == QAbstractSocket::ConnectedState;
    }

    // Up to and including the blank line that ends the header; with no blank line yet, indexOf
    // gives -1 and left(3) returns at most three bytes, and nothing when nothing came.
    QByteArray header() const { return m_Received.left(m_Received.indexOf("\r\n\r\n") + 4); }
    QByteArray received() const { return m_Received; }

private:
    QTcpSocket m_Socket;
    QByteArray m_Received;
};

// What fetch reads off one reply; status stays 0 when no status came, and absent headers are
// empty.
struct HttpResult {
    int status = 0;
    QByteArray body;
    QByteArray contentRange;
    QByteArray contentEncoding;
    QByteArray etag;
    QByteArray lastModified;
};

// One GET through its own network manager, waiting up to ten scaled seconds for the reply to
// finish; Range and If-Range are sent only when not empty.
HttpResult fetch(quint16 port, const QString& path, const QByteArray& range = QByteArray(),
                 const QByteArray& ifRange = QByteArray())
{
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path)));
    if (!range.isEmpty())
        request.setRawHeader("Range", range);
    if (!ifRange.isEmpty())
        request.setRawHeader("If-Range", ifRange);
    // Asking for the bytes as they are also keeps the library from inflating
    // an encoded answer into memory.
    request.setRawHeader("Accept-Encoding", "identity");
    QNetworkReply* reply = manager.get(request);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    finished.wait(CamsimProcess::scaledTimeout(10000));
    // Read even when finished did not fire in time, so a slow answer shows as status 0 or a short
    // body.
    HttpResult result{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                      reply->readAll(),
                      reply->rawHeader("Content-Range"),
                      reply->rawHeader("Content-Encoding"),
                      reply->rawHeader("ETag"),
                      reply->rawHeader("Last-Modified")};
    // The reply is deleted before the manager that made it goes out of scope.
    delete reply;
    return result;
}

// Byte i holds i mod 251, so the pattern repeats every 251 bytes: byte 990 holds 237, and a slice
// taken at the wrong offset matches only when the offsets differ by a multiple of 251.
QByteArray testBytes(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i % 251);
    return bytes;
}

// Writes a card file with the given content and modification time.
void writeCardFile(const QString& path, const QByteArray& content, const QDateTime& modified)
{
    // A failed check returns from this helper and marks the running test failed.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
    // Flushed before the time is set, so no later write moves the modification time.
    QVERIFY(file.flush());
    QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

// Names carry a date, a time and an index; FirstVideo's 07:08:09 matches m_FirstModified, and init
// gives the other two the times in their names.
const QString FirstVideo = QStringLiteral("20240506_070809_001.mp4");
const QString SecondVideo = QStringLiteral("20240506_071000_002.mp4");
const QString Picture = QStringLiteral("20240506_071100_003.jpg");
// The size the HTTP range rows count against: ranges end at byte 999.
constexpr int FirstVideoSize = 1000;

// Pictures that prove a stream flows: well over what sits in a player's
// buffers, well under what 25 frames a second bring in the time-outs.
constexpr int FlowingFrames = 10;

// True only when the control answer holds "ok": true; a missing key reads as false.
bool controlOk(CamsimProcess& camsim, const QString& line)
{
    return camsim.control(line).value(QStringLiteral("ok")).toBool();
}

}  // namespace

class TestCamsim : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void readyLineNamesFourPorts();
    void gluedCommandsAnsweredInOrder();
    void reportOrder_data();
    void reportOrder();
    void listingEndsWithFinish();
    void syntheticVideosListAndStream();
    void deleteFile_data();
    void deleteFile();
    void httpGet_data();
    void httpGet();
    void httpIfRangeNamesTheVersion_data();
    void httpIfRangeNamesTheVersion();
    void httpThrottleHoldsBodiesToItsRate();
    void sdErrorFaultSwitchesOnAndOff();
    void httpErrorFaultSwitchesOnAndOff();
    void httpGzipSendsABodyThatInflatesHuge();
    void httpOversizeSendsPastTheFile();
    void httpStallsHoldTheConnection_data();
    void httpStallsHoldTheConnection();
    void endlessListingNeverFinishes();
    void protectedRecordingsListedServedAndDeleted();
    void lockMuteLeavesTheProtectedRequestUnanswered();
    void pushBurstReachesEveryClient();
    void settingWriteShowsInNextRead_data();
    void settingWriteShowsInNextRead();
    void ignoredSettingIsNotApplied();
    void formatEmptiesCard();
    void formatFaults_data();
    void formatFaults();
    void uploadVerdict_data();
    void uploadVerdict();
    void survivesEndOfStdin();
    void streamServesClientsTogetherAndInTurn();
    void streamStopEndsAndRefusesUntilStart();
    void streamFreezeKeepsClientsWithoutPictures();
    void markerPaintsThePicture();
    void streamDelayHoldsTheFirstPicture();
    void photographIsStoredAndAnnounced_data();
    void photographIsStoredAndAnnounced();
    void informationOptions_data();
    void informationOptions();
    void badOptionsExitWithStatus2_data();
    void badOptionsExitWithStatus2();

private:
    // A path inside the card, such as VIDEO/ followed by the file name.
    QString cardPath(const QString& folder, const QString& name) const
    {
        return m_Card.filePath(folder + QLatin1Char('/') + name);
    }

    // Replaced in init, which deletes the previous test's card with its directory.
    QScopedPointer<QTemporaryDir> m_CardDir;
    QDir m_Card;
    // Local time of the first video; the other card files are set relative to it.
    QDateTime m_FirstModified;
};

void TestCamsim::init()
{
    // Runs before every test function and every data row, so each starts from the same three
    // files.
    m_CardDir.reset(new QTemporaryDir);
    QVERIFY(m_CardDir->isValid());
    m_Card = QDir(m_CardDir->path());
    QVERIFY(m_Card.mkpath(QStringLiteral("VIDEO")));
    QVERIFY(m_Card.mkpath(QStringLiteral("PHOTO")));
    // Built in local time; the If-Range test converts it to UTC for Last-Modified.
    m_FirstModified = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9));
    writeCardFile(cardPath(QStringLiteral("VIDEO"), FirstVideo), testBytes(FirstVideoSize), m_FirstModified);
    // Plus 111 s gives 07:10:00 and plus 171 s gives 07:11:00, the times in SecondVideo's and
    // Picture's names.
    writeCardFile(cardPath(QStringLiteral("VIDEO"), SecondVideo), testBytes(300), m_FirstModified.addSecs(111));
    writeCardFile(cardPath(QStringLiteral("PHOTO"), Picture), testBytes(42), m_FirstModified.addSecs(171));
}

void TestCamsim::readyLineNamesFourPorts()
{
    CamsimProcess camsim;
    QVERIFY(camsim.start());
    // A set of the four ports has four members only when no two ports are the same.
    const QSet<quint16> ports{camsim.commandPort(), camsim.uploadPort(), camsim.httpPort(), camsim.rtspPort()};
    QCOMPARE(ports.size(), 4);
    CameraLink link;
    QVERIFY(link.connectTo(camsim.commandPort()));
    // The control channel answers while a command client is connected.
    QCOMPARE(camsim.control(QStringLiteral("state")).value(QStringLiteral("ok")).toBool(), true);
}

void TestCamsim::gluedCommandsAnsweredInOrder()
{
    CamsimProcess camsim({QStringLiteral("--report-order"), QStringLiteral("productid-first")});
    QVERIFY(camsim.start());
    CameraLink link;
    QVERIFY(link.connectTo(camsim.commandPort()));
    // Puts the emulator into the continuous recording state, which the recording query then
    // reports.
    camsim.control(QStringLiteral("record CONTI"));

    // Both commands go out in one write, so the emulator must cut them apart and answer each in
    // turn.
    link.send(QByteArray(Protocol::GetControlRecording) + Protocol::GetControlRecording);
    QVERIFY(link.waitForMessages(2));
    QCOMPARE(link.messages(), (QStringList{QLatin1String(Protocol::AckRecordingConti),
                                           QLatin1String(Protocol::AckRecordingConti)}));
    // sentCommands lists the commands as the emulator received them, one entry per command.
    QCOMPARE(camsim.sentCommands(), (QStringList{QLatin1String(Protocol::GetControlRecording),
                                                 QLatin1String(Protocol::GetControlRecording)}));
}

void TestCamsim::reportOrder_data()
{
    // Each report order is tried with and without --glue.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("passwordsFirst");
    QTest::newRow("passwords first") << QStringList() << true;
    QTest::newRow("passwords first, glued") << QStringList{QStringLiteral("--glue")} << true;
    QTest::newRow("product id first")
        << QStringList{QStringLiteral("--report-order"), QStringLiteral("productid-first")} << false;
    QTest::newRow("product id first, glued")
        << QStringList{QStringLiteral("--report-order"), QStringLiteral("productid-first"), QStringLiteral("--glue")}
        << false;
}

void TestCamsim::reportOrder()
{
    QFETCH(QStringList, args);
    QFETCH(bool, passwordsFirst);
    CamsimProcess camsim(args + QStringList{QStringLiteral("--product-id"), QStringLiteral("NV1234H"),
                                            QStringLiteral("--admin-password"), QStringLiteral("a1"),
                                            QStringLiteral("--maint-password"), QStringLiteral("m2")});
    QVERIFY(camsim.start());
    CameraLink link;
    QVERIFY(link.connectTo(camsim.commandPort()));

    // The recording answer marks the point before which only unasked
    // reports can have arrived.
    link.send(Protocol::GetControlRecording);
    // With passwords first, both password reports come ahead of the recording answer, making three
    // messages; otherwise the answer is the only one.
    QVERIFY(link.waitForMessages(passwordsFirst ? 3 : 1));
    link.send(Protocol::GetProductId);
    // The product id answer makes four in all, and with product id first it lets the two password
    // reports follow.
    QVERIFY(link.waitForMessages(4));

    const QString admin = QLatin1String(Protocol::AckGetAdminPassword) + QStringLiteral("a1");
    const QString maint = QLatin1String(Protocol::AckGetMaintPassword) + QStringLiteral("m2");
    const QString recording = QLatin1String(Protocol::AckRecordingIdle);
    const QString productId = QLatin1String(Protocol::AckProductId) + QStringLiteral("NV1234H");
    // Password reports carry the configured passwords, and the product id answer carries the
    // configured id.
    const QStringList expected = passwordsFirst ? QStringList{admin, maint, recording, productId}
                                                : QStringList{recording, productId, admin, maint};
    QCOMPARE(link.messages(), expected);
}

void TestCamsim::listingEndsWithFinish()
{
    CamsimProcess camsim({QStringLiteral("--sd"), m_Card.path(), QStringLiteral("--report-order"),
                          QStringLiteral("productid-first")});
    QVERIFY(camsim.start());
    CameraLink link;
    QVERIFY(link.connectTo(camsim.commandPort()));

    // A listing starts with GetFileType and a type; each NextFile moves on one entry, and the one
    // after the last is AckCamFileFinish.
    const QByteArray listVideos = QByteArray(Protocol::GetFileType) + Protocol::FileTypeNormal;
    const QByteArray listPictures = QByteArray(Protocol::GetFileType) + Protocol::FileTypePicture;
    const QString first = link.exchange(listVideos);
    const QString second = link.exchange(Protocol::NextFile);
    // Two videos on the card: the first entry, the second, then the finish.
    QCOMPARE(link.exchange(Protocol::NextFile), QLatin1String(Protocol::AckCamFileFinish));
    const QString picture = link.exchange(listPictures);
    QCOMPARE(link.exchange(Protocol::NextFile), QLatin1String(Protocol::AckCamFileFinish));

    // The entry is cut on colons with empty parts dropped: part 0 is the entry key, 1 the name
    // joined to the type key, 2 the type and 5 the size joined to the day key.
    const QStringList parts = first.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    QVERIFY(parts.size() > 5);
    QCOMPARE(parts.at(0), QLatin1String(Protocol::CamFileName));
    QCOMPARE(parts.at(1), FirstVideo + QLatin1String(Protocol::EntryTypeKey));
    QCOMPARE(parts.at(2), QLatin1String(Protocol::FileTypeNormal));
    QCOMPARE(parts.at(5), QString::number(FirstVideoSize) + QLatin1String(Protocol::EntryDayKey));
    // Everything after the day key: the date, the time with its own colons, and the count of
    // entries in this listing.
    const QString dated = first.section(QLatin1String(Protocol::EntryDayKey), 1);
    QCOMPARE(dated, QStringLiteral(":2024/05/06TIME:07:08:09COUNT:2"));
    QVERIFY(second.contains(SecondVideo + QLatin1String(Protocol::EntryTypeKey)));
    QVERIFY(picture.contains(Picture + QLatin1String(Protocol::EntryTypeKey) + QLatin1Char(':') +
                             QLatin1String(Protocol::FileTypePicture)));
    QVERIFY(picture.endsWith(QLatin1String("COUNT:1")));

    // The emulator logs every command it took, in order, including each NextFile.
    QCOMPARE(camsim.sentCommands(),
             (QStringList{QString::fromLatin1(listVideos), QLatin1String(Protocol::NextFile),
                          QLatin1String(Protocol::NextFile), QString::fromLatin1(listPictures),
                          QLatin1String(Protocol::NextFile)}));
}

void TestCamsim::syntheticVideosListAndStream()
{
    // 3 << 20 is 3145728 bytes per synthetic video.
    const int size = 3 << 20;
    CamsimProcess camsim({QStringLiteral("--synthetic-videos"), QStringLiteral("3"),
                          QStringLiteral("--synthetic-size"), QString::number(size),
                          QStringLiteral("--report-order"), QStringLiteral("productid-first")});
    QVERIFY(camsim.start());
    CameraLink link;
    QVERIFY(link.connectTo(camsim.commandPort()));
    const QString first = link.exchange(QByteArray(Protocol::GetFileType) + Protocol::FileTypeNormal);
    // Synthetic names start at 2024-01-01 00:00:00 and step by one minute and one index.
    QVERIFY(first.startsWith(QLatin1String(Protocol::CamFileName) + QStringLiteral(":20240101_000000_000.mp4")));
    QVERIFY(first.endsWith(QStringLiteral("%1DAY:2024/01/01TIME:00:00:00COUNT:3").arg(size)));
    QVERIFY(link.exchange(Protocol::NextFile).contains(QStringLiteral("20240101_000100_001.mp4")));

    const QString path = QStringLiteral("/VIDEO/20240101_000100_001.mp4");
    const HttpResult whole = fetch(camsim.httpPort(), path);
    QCOMPARE(whole.status, 200);
    QCOMPARE(whole.body.size(), size);
    // Bytes 1048570 to 1048589 are 20 bytes that straddle the 1 MiB mark at 1048576.
    const HttpResult part = fetch(camsim.httpPort(), path, "bytes=1048570-1048589");
    QCOMPARE(part.status, 206);
    QCOMPARE(part.body, whole.body.mid(1048570, 20));
}

void TestCamsim::deleteFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("answer");
    // gone names the one card file that must vanish; empty when every file must stay.
    QTest::addColumn<QString>("gone");
    const QString success = QLatin1String(Protocol::DeleteSuccess);
    const QString refused = QLatin1String(Protocol::DeleteFault);
    const QString normal = QLatin1String(Protocol::FileTypeNormal);
    const QString picture = QLatin1String(Protocol::FileTypePicture);
    const QString videoPath = QStringLiteral("VIDEO/") + FirstVideo;
    QTest::newRow("video") << FirstVideo << normal << QString() << success << videoPath;
    QTest::newRow("picture") << Picture << picture << QString() << success << QStringLiteral("PHOTO/") + Picture;
    QTest::newRow("missing file") << QStringLiteral("20990101_000000_000.mp4") << normal << QString() << refused
                                  << QString();
    QTest::newRow("wrong folder") << FirstVideo << picture << QString() << refused << QString();
    // The name climbs out of PHOTO into VIDEO to an existing file, and the delete must still be
    // refused.
    QTest::newRow("path in name") << QStringLiteral("../VIDEO/") + FirstVideo << picture << QString() << refused
                                  << QString();
    // The delete-refuse fault names the file whose deletion it turns down.
    QTest::newRow("refused by fault") << FirstVideo << normal << QStringLiteral("delete-refuse:") + FirstVideo
                                      << refused << QString();
}

void TestCamsim::deleteFile()
{
    QFETCH(QString, name);
    QFETCH(QString, type);
    QFETCH(QString, fault);
    QFETCH(QString, answer);
    QFETCH(QString, gone);
    CamsimProcess camsim({QStringLiteral("--sd"), m_Card.path(), QStringLiteral("--report-order"),
                          QStringLiteral("productid-first")});
    QVERIFY(camsim.start());
    // The fault goes on before the command client connects.
    if (!fault.isEmpty())
        QCOMPARE(camsim.control(QStringLiteral("fault %1 on").arg(fault)).value(QStringLiteral("ok")).toBool(), true);
    CameraLink link;
    QVERIFY(link.connectTo(camsim.commandPort()));

    const QByteArray command = QByteArray(Protocol::DeleteFileName) + name.toLatin1() + Protocol::DeleteTypeKey +
                               type.toLatin1() + Protocol::DeleteFormTail;
    QCOMPARE(link.exchange(command), answer);
    const QStringList cardFiles{QStringLiteral("VIDEO/") + FirstVideo, QStringLiteral("VIDEO/") + SecondVideo,
                                QStringLiteral("PHOTO/") + Picture};
    // Every card file other than gone must still exist; with gone empty, all three stay.
    for (const QString& file : cardFiles)
        QCOMPARE(m_Card.exists(file), file != gone);
}

void TestCamsim::protectedRecordingsListedServedAndDeleted()
{
    const QString locked = QStringLiteral("20240506_070500_009.mp4");
    QVERIFY(m_Card.mkpath(QStringLiteral("LOCK")));
    // A protected recording in its own LOCK folder, 244 s older than the first video.
    writeCardFile(cardPath(QStringLiteral("LOCK"), locked), testBytes(77), m_FirstModified.addSecs(-244));
    CamsimProcess camsim({QStringLiteral("--sd"), m_Card.path(), QStringLiteral("--report-order"),
                          QStringLiteral("productid-first")});
    QVERIFY(camsim.start());
    CameraLink link;
    QVERIFY(link.connectTo(camsim.commandPort()));
    // A protected entry reads like a normal one with the lock type after the type key.
    const QString lockedEntry = QLatin1String(Protocol::CamFileName) + QLatin1Char(':') + locked +
                                QLatin1String(Protocol::EntryTypeKey) + QLatin1Char(':') +
                                QLatin1String(Protocol::FileTypeLock) + QLatin1Char(':');

    // Sorted by name, the protected recording comes first among the videos.
    QVERIFY(link.exchange(QByteArray(Protocol::GetFileType) + Protocol::FileTypeNormal).startsWith(lockedEntry));
    QVERIFY(link.exchange(Protocol::NextFile).contains(FirstVideo + QLatin1String("TYPE:normal:")));
    QVERIFY(link.exchange(Protocol::NextFile).contains(SecondVideo));
    QCOMPARE(link.exchange(Protocol::NextFile), QLatin1String(Protocol::AckCamFileFinish));
    // A listing of the lock type holds only the protected recording, with a count of 1.
    const QString only = link.exchange(QByteArray(Protocol::GetFileType) + Protocol::FileTypeLock);
    QVERIFY2(only.startsWith(lockedEntry) && only.endsWith(QLatin1String("COUNT:1")), qPrintable(only));
    QCOMPARE(link.exchange(Protocol::NextFile), QLatin1String(Protocol::AckCamFileFinish));

    // Served under /VIDEO/ although the file lies in the LOCK folder.
    const HttpResult served = fetch(camsim.httpPort(), QStringLiteral("/VIDEO/") + locked, QByteArray());
    QCOMPARE(served.status, 200);
    QCOMPARE(served.body, testBytes(77));

    // Deleted only as what it is.
    const auto remove = [&](const char* type) {
        // The delete names the file with the given type; only the lock type matches this file.
        return link.exchange(QByteArray(Protocol::DeleteFileName) + locked.toLatin1() + Protocol::DeleteTypeKey +
                             type + Protocol::DeleteFormTail);
    };
    QCOMPARE(remove(Protocol::FileTypeNormal), QLatin1String(Protocol::DeleteFault));
    QVERIFY(m_Card.exists(QStringLiteral("LOCK/") + locked));
    QCOMPARE(remove(Protocol::FileTypeLock), QLatin1String(Protocol::DeleteSuccess));
    QVERIFY(!m_Card.exists(QStringLiteral("LOCK/") + locked));
}

void TestCamsim::lockMuteLeavesTheProtectedRequestUnanswered()
{
    CamsimProcess camsim({QStringLiteral("--sd"), m_Card.path(), QStringLiteral("--report-order"),
                          QStringLiteral("productid-first"), QStringLiteral("--fault"), QStringLiteral("lock-mute")});
    QVERIFY(camsim.start());
    // The faults array, read as a string list, names every switch turned on by --fault.
    QVERIFY(camsim.control(QStringLiteral("state")).value(QStringLiteral("faults")).toVariant().toStringList()
                .contains(QStringLiteral("lock-mute")));
    CameraLink link;
    QVERIFY(link.connectTo(camsim.commandPort()));
    // The clock request behind it is answered first: nothing came for the other.
    link.send(QByteArray(Protocol::GetFileType) + Protocol::FileTypeLock);
    QVERIFY(link.exchange(Protocol::GetCurrentDateTime).startsWith(QLatin1String(Protocol::AckCurrentDateTime)));
    // One message in all means the date answer came and nothing answered the lock listing ahead of
    // it.
    QCOMPARE(link.messages().size(), 1);
    // Other listings are still answered under the fault.
    QVERIFY(link.exchange(QByteArray(Protocol::GetFileType) + Protocol::FileTypePicture).contains(Picture));
}

void TestCamsim::httpGet_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("range");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("length");
    QTest::addColumn<QByteArray>("contentRange");
    const QString video = QStringLiteral("/VIDEO/") + FirstVideo;
    // OnlinePlayCode gives one character for the file name; wrongCode is always a different
    // character, the next code point, or '0' when the code is 'Z'.
    const QChar code = OnlinePlayCode(FirstVideo);
    const QChar wrongCode = code == QLatin1Char('Z') ? QLatin1Char('0') : QChar(code.unicode() + 1);
    QTest::newRow("whole file") << video << QByteArray() << 200 << 0 << FirstVideoSize << QByteArray();
    // Ranges are inclusive, so 10-19 is 10 bytes.
    QTest::newRow("range") << video << QByteArray("bytes=10-19") << 206 << 10 << 10
                           << QByteArray("bytes 10-19/1000");
    QTest::newRow("open range") << video << QByteArray("bytes=990-") << 206 << 990 << 10
                                << QByteArray("bytes 990-999/1000");
    // A suffix range: the last five of 1000 bytes are 995 to 999.
    QTest::newRow("last bytes") << video << QByteArray("bytes=-5") << 206 << 995 << 5
                                << QByteArray("bytes 995-999/1000");
    // The end is cut back to the last byte, 999, leaving 100 bytes.
    QTest::newRow("range ends past the end") << video << QByteArray("bytes=900-5000") << 206 << 900 << 100
                                             << QByteArray("bytes 900-999/1000");
    QTest::newRow("range starts past the end") << video << QByteArray("bytes=1000-") << 416 << 0 << 0
                                               << QByteArray("bytes */1000");
    QTest::newRow("missing file") << QStringLiteral("/VIDEO/20990101_000000_000.mp4") << QByteArray() << 404 << 0
                                  << 0 << QByteArray();
    // The slashes arrive escaped as %2F and must not lead from PHOTO into VIDEO.
    QTest::newRow("escaped path") << QStringLiteral("/PHOTO/..%2FVIDEO%2F") + FirstVideo << QByteArray() << 404
                                  << 0 << 0 << QByteArray();
    // A path with an underscore and the file's code serves the whole file.
    QTest::newRow("online play") << video + QLatin1Char('_') + code << QByteArray() << 200 << 0 << FirstVideoSize
                                 << QByteArray();
    QTest::newRow("online play, wrong code") << video + QLatin1Char('_') + wrongCode << QByteArray() << 404 << 0
                                             << 0 << QByteArray();
}

void TestCamsim::httpGet()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, range);
    QFETCH(int, status);
    QFETCH(int, first);
    QFETCH(int, length);
    QFETCH(QByteArray, contentRange);
    CamsimProcess camsim({QStringLiteral("--sd"), m_Card.path()});
    QVERIFY(camsim.start());

    const HttpResult result = fetch(camsim.httpPort(), path, range);
    QCOMPARE(result.status, status);
    QCOMPARE(result.contentRange, contentRange);
    // Bodies are checked only for successful answers.
    if (status < 300)
        QCOMPARE(result.body, testBytes(FirstVideoSize).mid(first, length));
    // Each request ends with a line that tells what it cost.
    const QString logged = QStringLiteral("camsim: http %1 range=%2 status=%3 sent=%4")
                               .arg(path, range.isEmpty() ? QStringLiteral("-") : QString::fromLatin1(range))
                               .arg(status)
                               .arg(status < 300 ? length : 0);
    // The escaped-path row is left out of the log check; QTRY waits because stderr is read as it
    // comes.
    if (status != 404 || !path.contains(QLatin1String("%2F")))
        QTRY_VERIFY2(camsim.stderrText().contains(logged), qPrintable(logged));
}

void TestCamsim::httpIfRangeNamesTheVersion_data()
{
    QTest::addColumn<QString>("ifRange");
    QTest::addColumn<int>("status");
    // "etag" and "date" stand for the validators the first answer gives; the last row names a
    // version the file does not have.
    QTest::newRow("no If-Range") << QString() << 206;
    QTest::newRow("its ETag") << QStringLiteral("etag") << 206;
    QTest::newRow("its Last-Modified") << QStringLiteral("date") << 206;
    QTest::newRow("another version") << QStringLiteral("\"1-2\"") << 200;
}

// A file is served with the validators a web server derives from its size
// and time; a range of another version than If-Range names comes whole.
void TestCamsim::httpIfRangeNamesTheVersion()
{
    QFETCH(QString, ifRange);
    QFETCH(int, status);
    CamsimProcess camsim({QStringLiteral("--sd"), m_Card.path()});
    QVERIFY(camsim.start());
    const QString path = QStringLiteral("/VIDEO/") + FirstVideo;
    const HttpResult whole = fetch(camsim.httpPort(), path);
    // A quoted, non-empty ETag.
    QVERIFY(whole.etag.startsWith('"') && whole.etag.endsWith('"') && whole.etag.size() > 2);
    // The file time in UTC, written with C-locale English names: at UTC+2 the first video gives
    // "Mon, 06 May 2024 05:08:09 GMT".
    QCOMPARE(QString::fromLatin1(whole.lastModified),
             QLocale::c().toString(m_FirstModified.toUTC(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'")));

    const QByteArray named = ifRange == QLatin1String("etag")   ? whole.etag
                             : ifRange == QLatin1String("date") ? whole.lastModified
                                                                : ifRange.toLatin1();
    const HttpResult answer = fetch(camsim.httpPort(), path, "bytes=990-", named);
    QCOMPARE(answer.status, status);
    // A 206 carries bytes 990 to 999; a 200 carries the whole file from byte 0.
    QCOMPARE(answer.body, testBytes(FirstVideoSize).mid(status == 206 ? 990 : 0));
    // The ETag is the same whether the range was honoured or not.
    QCOMPARE(answer.etag, whole.etag);
}

void TestCamsim::httpThrottleHoldsBodiesToItsRate()
{
    // 200000 bytes at 400000 bytes a second take 500 ms.
    const QByteArray bytes = testBytes(200000);
    writeCardFile(cardPath(QStringLiteral("VIDEO"), SecondVideo), bytes, m_FirstModified);
    CamsimProcess camsim({QStringLiteral("--sd"), m_Card.path(), QStringLiteral("--fault"),
                          QStringLiteral("http-throttle:400000")});
    QVERIFY(camsim.start());
    // The faults array lists the throttle with its rate.
    QVERIFY(camsim.control(QStringLiteral("state")).value(QStringLiteral("faults")).toArray().contains(
        QStringLiteral("http-throttle:400000")));
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(fetch(camsim.httpPort(), QStringLiteral("/VIDEO/") + SecondVideo).body, bytes);
    // Half a second at that rate; one slot may go ahead of time.
    QVERIFY2(clock.elapsed() >= 450, QByteArray::number(clock.elapsed()));
    // Switching off names the fault with its rate; a rate of 0 is refused.
    QVERIFY(controlOk(camsim, QStringLiteral("fault http-throttle:400000 off")));
    QVERIFY(!controlOk(camsim, QStringLiteral("fault http-throttle:0 on")));
}

void TestCamsim::sdErrorFaultSwitchesOnAndOff()
{
    CamsimProcess camsim({QStringLiteral("--fault"), QStringLiteral("sd-error"), QStringLiteral("--report-order"),
                          QStringLiteral("productid-first")});
    QVERIFY(camsim.start());
    CameraLink link;
    QVERIFY(link.connectTo(camsim.commandPort()));
    // While sd-error is on, the format status query answers with the error.
    QCOMPARE(link.exchange(Protocol::GetFormatStatus), QLatin1String(Protocol::AckFormatStatusErr));
    QCOMPARE(camsim.control(QStringLiteral("fault sd-error off")).value(QStringLiteral("ok")).toBool(), true);
    QCOMPARE(link.exchange(Protocol::GetFormatStatus), QLatin1String(Protocol::AckFormatStatusIdle));
}

void TestCamsim::httpErrorFaultSwitchesOnAndOff()
{
    CamsimProcess camsim({QStringLiteral("--sd"), m_Card.path()});
    QVERIFY(camsim.start());
    const QString path = QStringLiteral("/PHOTO/") + Picture;
    QCOMPARE(camsim.control(QStringLiteral("fault http-error on")).value(QStringLiteral("ok")).toBool(), true);
    // While http-error is on, a file that exists answers 500.
    QCOMPARE(fetch(camsim.httpPort(), path).status, 500);
    QCOMPARE(camsim.control(QStringLiteral("fault http-error off")).value(QStringLiteral("ok")).toBool(), true);
    QCOMPARE(fetch(camsim.httpPort(), path).status, 200);
}

void TestCamsim::httpGzipSendsABodyThatInflatesHuge()
{
    CamsimProcess camsim({QStringLiteral("--sd"), m_Card.path(), QStringLiteral("--fault"), QStringLiteral("http-gzip")});
    QVERIFY(camsim.start());
    // fetch asks for identity, yet under http-gzip the body still comes gzip-encoded.
    const HttpResult result = fetch(camsim.httpPort(), QStringLiteral("/VIDEO/") + FirstVideo);
    QCOMPARE(result.status, 200);
    QCOMPARE(result.contentEncoding, QByteArray("gzip"));
    // 1F 8B is the gzip magic number.
    QVERIFY(result.body.startsWith("\x1F\x8B"));
    // Under 2 MiB on the wire, against 1 GiB once inflated.
    QVERIFY(result.body.size() < 2 * 1024 * 1024);
    // The gzip trailer ends with the inflated size, little-endian.
    const QByteArray size = result.body.right(4);
    // The four trailer bytes hold the inflated size modulo 2^32.
    const quint32 inflated = quint32(uchar(size[0])) | quint32(uchar(size[1])) << 8 | quint32(uchar(size[2])) << 16
                           | quint32(uchar(size[3])) << 24;
    // 1 << 30 is 1 GiB.
    QCOMPARE(inflated, quint32(1) << 30);
}

void TestCamsim::httpOversizeSendsPastTheFile()
{
    CamsimProcess camsim({QStringLiteral("--sd"), m_Card.path(), QStringLiteral("--fault"),
                          QStringLiteral("http-oversize")});
    QVERIFY(camsim.start());
    RawHttpGet get;
    QVERIFY(get.start(camsim.httpPort(), QStringLiteral("/VIDEO/") + FirstVideo));
    // The file has 1000 bytes; the answer goes on well past them.
    QVERIFY(get.waitForBytes(3 * 1024 * 1024));
    QVERIFY(get.header().startsWith("HTTP/1.1 200"));
    // Chunked with no Content-Length, so the header sets no end to the body.
    QVERIFY(get.header().contains("Transfer-Encoding: chunked\r\n"));
    QVERIFY(!get.header().contains("Content-Length"));
    // The file's own bytes appear somewhere in what came.
    QVERIFY(get.received().contains(testBytes(FirstVideoSize)));
}

void TestCamsim::httpStallsHoldTheConnection_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("bodyBytesBefore");
    // -1 means the stall comes before any byte of the header; the second row stalls after 500 body
    // bytes.
    QTest::newRow("before the header") << QStringLiteral("http-stall-header") << -1;
    QTest::newRow("in the body") << QStringLiteral("http-stall") << FirstVideoSize / 2;
}

void TestCamsim::httpStallsHoldTheConnection()
{
    QFETCH(QString, fault);
    QFETCH(int, bodyBytesBefore);
    CamsimProcess camsim({QStringLiteral("--sd"), m_Card.path(), QStringLiteral("--fault"), fault});
    QVERIFY(camsim.start());
    RawHttpGet get;
    QVERIFY(get.start(camsim.httpPort(), QStringLiteral("/VIDEO/") + FirstVideo));
    if (bodyBytesBefore >= 0) {
        // The first bytes come before header() can find the blank line; then the wait is for the
        // header plus the body bytes sent before the stall.
        QVERIFY(get.waitForBytes(1));
        QVERIFY(get.waitForBytes(get.header().size() + bodyBytesBefore));
        QVERIFY(get.header().startsWith("HTTP/1.1 200"));
    }
    // No byte for the scaled 1.5 s and the connection still open.
    QVERIFY(get.staysSilent(CamsimProcess::scaledTimeout(1500)));
    // Body bytes are what came past the header; for the header stall nothing came at all.
    QCOMPARE(get.received().size() - get.header().size(), qMax(0, bodyBytesBefore));
}

void TestCamsim::endlessListingNeverFinishes()
{
    CamsimProcess camsim({QStringLiteral("--fault"), QStringLiteral("endless-listing"), QStringLiteral("--report-order"),
                          QStringLiteral("productid-first")});
    QVERIFY(camsim.start());
    CameraLink link;
    QVERIFY(link.connectTo(camsim.commandPort()));

    // The first entry plus 20 NextFile answers must give 21 different entries and never the
    // finish.
    QSet<QString> entries{link.exchange(QByteArray(Protocol::GetFileType) + Protocol::FileTypeNormal)};
    for (int i = 0; i < 20; ++i)
        entries.insert(link.exchange(Protocol::NextFile));
    QCOMPARE(entries.size(), 21);
    for (const QString& entry : qAsConst(entries))
        QVERIFY(entry.startsWith(QLatin1String(Protocol::CamFileName) + QLatin1Char(':')));
    // The picture listing still works while the video listing never ends.
    QVERIFY(link.exchange(QByteArray(Protocol::GetFileType) + Protocol::FileTypePicture).contains(".jpgTYPE:picture"));
}

void TestCamsim::pushBurstReachesEveryClient()
{
    // 16 * 6250 = 100000 bytes, made of 16-byte "CMD_WIFIPASSWORD" repeats, which messages() cuts
    // into 6250 messages.
    const int burstBytes = 16 * 6250;
    CamsimProcess camsim({QStringLiteral("--fault"), QStringLiteral("push-burst:%1").arg(burstBytes),
                          QStringLiteral("--report-order"), QStringLiteral("productid-first")});
    QVERIFY(camsim.start());
    CameraLink link;
    QVERIFY(link.connectTo(camsim.commandPort()));
    QVERIFY(link.waitForMessages(6250));
    const QStringList burst = link.messages();
    QCOMPARE(burst.size(), 6250);
    QCOMPARE(QSet<QString>(burst.cbegin(), burst.cend()), QSet<QString>{QStringLiteral("CMD_WIFIPASSWORD")});

    // 20 bytes are one whole "CMD_WIFIPASSWORD" and the first 4 bytes of the next, which
    // messages() reads as a bare "CMD_".
    QCOMPARE(camsim.control(QStringLiteral("fault push-burst:20 on")).value(QStringLiteral("ok")).toBool(), true);
    QVERIFY(link.waitForMessages(6252));
    QCOMPARE(link.messages().mid(6250), (QStringList{QStringLiteral("CMD_WIFIPASSWORD"), QStringLiteral("CMD_")}));
    // The state lists the burst with the size last switched on.
    QVERIFY(camsim.control(QStringLiteral("state")).value(QStringLiteral("faults")).toArray().contains(
        QStringLiteral("push-burst:20")));
}

void TestCamsim::survivesEndOfStdin()
{
    QProcess process;
    // Standard input at once reads end of file, the case under test.
    process.setStandardInputFile(QProcess::nullDevice());
    // Port 0 everywhere lets the system choose the ports.
    process.start(QStringLiteral(CAMSIM_PATH),
                  {QStringLiteral("--command-port"), QStringLiteral("0"), QStringLiteral("--upload-port"),
                   QStringLiteral("0"), QStringLiteral("--http-port"), QStringLiteral("0"),
                   QStringLiteral("--rtsp-port"), QStringLiteral("0")});
    QDeadlineTimer deadline(CamsimProcess::scaledTimeout(10000));
    // Waits for the first whole line on stdout, which holds the ports as JSON.
    while (!process.canReadLine() && !deadline.hasExpired() && process.state() != QProcess::NotRunning)
        process.waitForReadyRead(static_cast<int>(qMax<qint64>(1, deadline.remainingTime())));
    const QJsonObject ready = QJsonDocument::fromJson(process.readLine()).object();

    CameraLink link;
    const bool connected = link.connectTo(static_cast<quint16>(ready.value(QStringLiteral("command")).toInt()));
    // The two messages are the unasked password reports of the default order.
    const bool greeted = connected && link.waitForMessages(2);
    // The process is stopped before the greeting is checked, so it never outlives a failed check.
    process.terminate();
    QVERIFY(process.waitForFinished(CamsimProcess::scaledTimeout(5000)));
    QVERIFY(greeted);
    // Terminated, it must still end normally with exit code 0.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
}

void TestCamsim::badOptionsExitWithStatus2_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--bogus")};
    QTest::newRow("port not a number") << QStringList{QStringLiteral("--command-port"), QStringLiteral("abc")};
    // 65536 is one past the largest port.
    QTest::newRow("port too large") << QStringList{QStringLiteral("--http-port"), QStringLiteral("65536")};
    QTest::newRow("unknown report order") << QStringList{QStringLiteral("--report-order"), QStringLiteral("sideways")};
    QTest::newRow("unknown fault") << QStringList{QStringLiteral("--fault"), QStringLiteral("nonsense")};
    QTest::newRow("missing card folder") << QStringList{QStringLiteral("--sd"), QStringLiteral("/nonexistent/card")};
    QTest::newRow("burst without a size") << QStringList{QStringLiteral("--fault"), QStringLiteral("push-burst")};
    // 67108865 is 64 MiB (67108864) plus one byte.
    QTest::newRow("burst over 64 MiB") << QStringList{QStringLiteral("--fault"), QStringLiteral("push-burst:67108865")};
    QTest::newRow("negative synthetic count")
        << QStringList{QStringLiteral("--synthetic-videos"), QStringLiteral("-1")};
    // 641 is odd; 640 would pass.
    QTest::newRow("odd stream width") << QStringList{QStringLiteral("--stream-size"), QStringLiteral("641x360")};
    QTest::newRow("stream size not a size") << QStringList{QStringLiteral("--stream-size"), QStringLiteral("large")};
    QTest::newRow("negative stream delay") << QStringList{QStringLiteral("--stream-delay"), QStringLiteral("-1")};
}

void TestCamsim::informationOptions_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QStringList>("printed");
    // The emulator's default passwords are named so that the login can be
    // tried without reading the sources.
    QTest::newRow("help") << "--help" << QStringList{"--admin-password", "default: admin)", "default: maint2024)"};
    // --version prints exactly "camsim", the version and a newline.
    QTest::newRow("version") << "--version" << QStringList{QStringLiteral("camsim " NORVA_VERSION "\n")};
}

void TestCamsim::informationOptions()
{
    QFETCH(QString, option);
    QFETCH(QStringList, printed);
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(QStringLiteral(CAMSIM_PATH), {option});
    QVERIFY(process.waitForFinished(CamsimProcess::scaledTimeout(10000)));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    const QString output = QString::fromLocal8Bit(process.readAllStandardOutput());
    for (const QString& text : printed)
        QVERIFY2(output.contains(text), qPrintable(output));
}

void TestCamsim::badOptionsExitWithStatus2()
{
    QFETCH(QStringList, args);
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(QStringLiteral(CAMSIM_PATH), args);
    QVERIFY(process.waitForFinished(CamsimProcess::scaledTimeout(10000)));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    // Bad options exit with code 2 and the usage on stderr, with nothing on stdout.
    QCOMPARE(process.exitCode(), 2);
    QVERIFY(process.readAllStandardError().contains("Usage:"));
    QVERIFY(process.readAllStandardOutput().isEmpty());
}

void TestCamsim::streamServesClientsTogetherAndInTurn()
{
    CamsimProcess camsim({QStringLiteral("--stream-size"), QStringLiteral("320x180")});
    QVERIFY(camsim.start());
    const int timeout = CamsimProcess::scaledTimeout(10000);
    {
        // Two viewers at once, both of which must see pictures flow.
        RtspViewer first(camsim.rtspPort());
        RtspViewer second(camsim.rtspPort());
        QVERIFY(first.start());
        QVERIFY(second.start());
        QTRY_VERIFY_WITH_TIMEOUT(first.frames() >= FlowingFrames && second.frames() >= FlowingFrames, timeout);
        // The state counts both clients while both watch.
        QCOMPARE(camsim.control(QStringLiteral("state")).value(QStringLiteral("streamClients")).toInt(), 2);
    }
    // Both viewers are gone at the end of the block; a client that comes after them must still be
    // served.
    RtspViewer later(camsim.rtspPort());
    QVERIFY(later.start());
    QTRY_VERIFY_WITH_TIMEOUT(later.frames() >= FlowingFrames, timeout);
    QVERIFY(!later.stopped());
}

void TestCamsim::streamStopEndsAndRefusesUntilStart()
{
    CamsimProcess camsim;
    QVERIFY(camsim.start());
    const int timeout = CamsimProcess::scaledTimeout(10000);
    RtspViewer watching(camsim.rtspPort());
    QVERIFY(watching.start());
    QTRY_VERIFY_WITH_TIMEOUT(watching.frames() >= FlowingFrames, timeout);

    // "stream stop" ends the stream the viewer already has.
    QVERIFY(controlOk(camsim, QStringLiteral("stream stop")));
    QTRY_VERIFY_WITH_TIMEOUT(watching.stopped(), timeout);
    RtspViewer refused(camsim.rtspPort());
    QVERIFY(refused.start());
    // While stopped, a new client is refused: it stops without a single picture.
    QTRY_VERIFY_WITH_TIMEOUT(refused.stopped(), timeout);
    QCOMPARE(refused.frames(), 0);

    // After "stream start", new clients see pictures again.
    QVERIFY(controlOk(camsim, QStringLiteral("stream start")));
    RtspViewer welcome(camsim.rtspPort());
    QVERIFY(welcome.start());
    QTRY_VERIFY_WITH_TIMEOUT(welcome.frames() >= FlowingFrames, timeout);
}

void TestCamsim::streamFreezeKeepsClientsWithoutPictures()
{
    CamsimProcess camsim;
    QVERIFY(camsim.start());
    const int timeout = CamsimProcess::scaledTimeout(10000);
    RtspViewer viewer(camsim.rtspPort());
    QVERIFY(viewer.start());
    QTRY_VERIFY_WITH_TIMEOUT(viewer.frames() >= FlowingFrames, timeout);

    QVERIFY(controlOk(camsim, QStringLiteral("stream freeze")));
    // What was already on its way may still arrive; a flowing stream would
    // bring FlowingFrames within 400 ms, so 1.5 s leaves no doubt.
    const int atFreeze = viewer.frames();
    QVERIFY(!QTest::qWaitFor([&] { return viewer.frames() >= atFreeze + FlowingFrames; }, 1500));
    QVERIFY(!viewer.stopped());
    // The state reports the freeze while clients stay connected.
    QCOMPARE(camsim.control(QStringLiteral("state")).value(QStringLiteral("frozen")).toBool(), true);

    QVERIFY(controlOk(camsim, QStringLiteral("stream thaw")));
    // Counting starts at the thaw, so pictures from before it cannot meet the target.
    const int atThaw = viewer.frames();
    QTRY_VERIFY_WITH_TIMEOUT(viewer.frames() >= atThaw + FlowingFrames, timeout);
}

void TestCamsim::streamDelayHoldsTheFirstPicture()
{
    const int delayMs = 1500;
    CamsimProcess camsim({QStringLiteral("--stream-size"), QStringLiteral("320x180")});
    QVERIFY(camsim.start());
    // A delay that is not a number is refused.
    QVERIFY(!controlOk(camsim, QStringLiteral("stream delay soon")));
    QVERIFY(controlOk(camsim, QStringLiteral("stream delay %1").arg(delayMs)));
    QCOMPARE(camsim.control(QStringLiteral("state")).value(QStringLiteral("streamDelayMs")).toInt(), delayMs);

    QElapsedTimer clock;
    clock.start();
    RtspViewer viewer(camsim.rtspPort());
    QVERIFY(viewer.start());
    QTRY_VERIFY_WITH_TIMEOUT(viewer.frames() > 0, CamsimProcess::scaledTimeout(10000));
    // The first picture came no sooner than the delay after the viewer was created.
    QVERIFY2(clock.elapsed() >= delayMs, qPrintable(QString::number(clock.elapsed())));
    // After the delay, the stream flows at its usual rate.
    QTRY_VERIFY_WITH_TIMEOUT(viewer.frames() >= FlowingFrames, CamsimProcess::scaledTimeout(5000));
    QVERIFY(!viewer.stopped());
}

void TestCamsim::markerPaintsThePicture()
{
    CamsimProcess camsim({QStringLiteral("--stream-size"), QStringLiteral("320x180")});
    QVERIFY(camsim.start());
    // Both named colours tried are refused, before and while a viewer watches; the hex form is
    // accepted.
    QVERIFY(!controlOk(camsim, QStringLiteral("marker red")));
    RtspViewer viewer(camsim.rtspPort());
    QVERIFY(viewer.start());
    QTRY_VERIFY_WITH_TIMEOUT(viewer.frames() >= FlowingFrames, CamsimProcess::scaledTimeout(10000));

    QVERIFY(!controlOk(camsim, QStringLiteral("marker mauve")));
    QElapsedTimer clock;
    clock.start();
    const QJsonObject answer = camsim.control(QStringLiteral("marker #00ff00"));
    QVERIFY(answer.value(QStringLiteral("ok")).toBool());
    // The emulator's monotonic clock is the one QElapsedTimer reads here.
    const qint64 injectedMs = static_cast<qint64>(answer.value(QStringLiteral("monotonicNs")).toDouble()) / 1000000;
    // msecsSinceReference is when clock started, on the same clock, so the injection falls between
    // that moment and now, with 1 ms either way for rounding.
    QVERIFY(injectedMs >= clock.msecsSinceReference() - 1);
    QVERIFY(injectedMs <= clock.msecsSinceReference() + clock.elapsed() + 1);
    // Green high and red low, with room for what lossy coding does to the colour.
    QTRY_VERIFY_WITH_TIMEOUT(qGreen(viewer.centre()) > 200 && qRed(viewer.centre()) < 60,
                             CamsimProcess::scaledTimeout(5000));
}

void TestCamsim::photographIsStoredAndAnnounced_data()
{
    QTest::addColumn<bool>("noticeSuppressed");
    QTest::newRow("announced") << false;
    QTest::newRow("no-photo-notice") << true;
}

void TestCamsim::photographIsStoredAndAnnounced()
{
    QFETCH(bool, noticeSuppressed);
    CamsimProcess camsim({QStringLiteral("--sd"), m_Card.path(), QStringLiteral("--report-order"),
                          QStringLiteral("productid-first")});
    QVERIFY(camsim.start());
    if (noticeSuppressed)
        QVERIFY(controlOk(camsim, QStringLiteral("fault no-photo-notice on")));
    CameraLink link;
    QVERIFY(link.connectTo(camsim.commandPort()));

    // The GPS answer comes after anything the photograph caused.
    link.send(Protocol::ControlPhotograph);
    link.send(Protocol::GetGpsStatus);
    // Announced: the notice and the GPS answer; suppressed: only the GPS answer.
    QVERIFY(link.waitForMessages(noticeSuppressed ? 1 : 2));
    QVERIFY(link.messages().constLast().startsWith(QLatin1String(Protocol::AckGpsStatus)));

    QStringList stored = QDir(m_Card.filePath(QStringLiteral("PHOTO"))).entryList(QDir::Files, QDir::Name);
    // Without init's picture, exactly one new file must be left.
    stored.removeOne(Picture);
    QCOMPARE(stored.size(), 1);
    const QString name = stored.constFirst();
    // The new name follows the card's date, time and index pattern.
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d{8}_\\d{6}_\\d{3}\\.jpg$")).match(name).hasMatch(), qPrintable(name));
    QFile photo(cardPath(QStringLiteral("PHOTO"), name));
    QVERIFY(photo.open(QIODevice::ReadOnly));
    // FF D8 opens every JPEG file.
    QVERIFY(photo.read(2) == QByteArray("\xff\xd8"));
    // The seeded picture and the new one.
    QCOMPARE(camsim.control(QStringLiteral("state")).value(QStringLiteral("pictures")).toInt(), 2);

    if (!noticeSuppressed) {
        const QString notice = link.messages().constFirst();
        QVERIFY2(notice.startsWith(QLatin1String(Protocol::NoticeCamFileName) + name +
                                   QLatin1String(Protocol::NoticePictureType)),
                 qPrintable(notice));
    }
}

void TestCamsim::settingWriteShowsInNextRead_data()
{
    QTest::addColumn<QStringList>("writes");
    QTest::addColumn<QString>("read");
    QTest::addColumn<QString>("expected");
    // Each row writes one setting and reads it back through the named query.
    const auto row = [](const char* name, const char* command, const char* value, const char* read,
                        const QString& expected) {
        QTest::newRow(name) << QStringList{QLatin1String(command) + QLatin1String(value)} << QString::fromLatin1(read)
                            << expected;
    };
    const QString hours = QStringLiteral("000000000000000000000011");
    // The expected text runs from the value into the next key, so only that exact value matches.
    row("video length", Protocol::SetVideoLength, "5min", Protocol::GetArgSetting, "Videolength:5minRecordMode");
    row("quality", Protocol::SetQuality, "LOW", Protocol::GetArgSetting, "QUAITY:LOWCollision");
    row("frame rate", Protocol::SetFrameRate, "10", Protocol::GetArgSetting, "FrameRate:10RcSync");
    row("boot record", Protocol::SetBootRecord, "OFF", Protocol::GetArgSetting, "BootRecord:OFFLanguage");
    row("motion detection", Protocol::SetMotionDetection, "ON", Protocol::GetArgSetting, "MotionDetection:ONDataStamp");
    row("motion sensitivity", Protocol::SetMotionSensitivity, "5", Protocol::GetArgSetting,
        "MotionSensitivity:5FrameRate");
    row("language", Protocol::SetLanguage, "Japanese", Protocol::GetArgSetting, "Language:JapaneseFrequency");
    row("video out", Protocol::SetCvbs, "PAL", Protocol::GetArgSetting, "CVBSOUT:PALGpsUpdate");
    // The text stops at the tens of minutes, so the clock running on between write and read does
    // not change it.
    row("clock", Protocol::SetDate, "2030-01-02 03:04:05", Protocol::GetArgSetting, "Time:2030-01-02 03:0");
    row("resolution", Protocol::SetFrontCamera, "2", Protocol::GetFrontSettingResolution, "CMD_CB_FrontCamera:front2");
    // 5 is not a resolution on offer, so the front camera stays at front1.
    row("resolution not offered", Protocol::SetFrontCamera, "5", Protocol::GetFrontSettingResolution,
        "CMD_CB_FrontCamera:front1");
    row("wifi", Protocol::SetWifiName, "NORVA_DVRPASSWD:Secret99", Protocol::GetWifi,
        "WIFINAME:NORVA_DVRWIFIPASSWORD:Secret99MODE:AP");
    row("channel", Protocol::SetHwChannel, "11", Protocol::GetWifi, "CHANNEL:11IGBC");
    row("schedule", Protocol::SetScheduleConfig, qPrintable(QStringLiteral("Mode0Hour%1Period07:30-19:45").arg(hours)),
        Protocol::GetScheduleConfig,
        QLatin1String(Protocol::AckScheduleConfig) + QStringLiteral("Mode0Hour%1Period07:30-19:45").arg(hours));
    // Quality set to LOW, then a factory reset: the read must show HIGH again.
    QTest::newRow("factory reset") << QStringList{QLatin1String(Protocol::SetQuality) + QStringLiteral("LOW"),
                                                  QLatin1String(Protocol::FactoryReset)}
                                   << QString::fromLatin1(Protocol::GetArgSetting)
                                   << QStringLiteral("QUAITY:HIGHCollision");
}

void TestCamsim::settingWriteShowsInNextRead()
{
    QFETCH(QStringList, writes);
    QFETCH(QString, read);
    QFETCH(QString, expected);
    CamsimProcess camsim({QStringLiteral("--report-order"), QStringLiteral("productid-first")});
    QVERIFY(camsim.start());
    CameraLink link;
    QVERIFY(link.connectTo(camsim.commandPort()));
    // Writes are sent without waiting for answers; the read comes after all of them.
    for (const QString& write : writes)
        link.send(write.toLatin1());
    const QString reply = link.exchange(read.toLatin1());
    QVERIFY2(reply.contains(expected), qPrintable(reply));
}

void TestCamsim::ignoredSettingIsNotApplied()
{
    CamsimProcess camsim({QStringLiteral("--report-order"), QStringLiteral("productid-first"), QStringLiteral("--fault"),
                          QStringLiteral("ignore-setting:FrameRate")});
    QVERIFY(camsim.start());
    QVERIFY(camsim.control(QStringLiteral("state"))
                .value(QStringLiteral("faults"))
                .toArray()
                .contains(QStringLiteral("ignore-setting:FrameRate")));
    CameraLink link;
    QVERIFY(link.connectTo(camsim.commandPort()));
    const QString before = link.exchange(Protocol::GetArgSetting);
    // Under ignore-setting:FrameRate the frame rate write is dropped while the quality write
    // behind it is applied.
    link.send(QByteArray(Protocol::SetFrameRate) + "10");
    link.send(QByteArray(Protocol::SetQuality) + "LOW");
    const QString after = link.exchange(Protocol::GetArgSetting);
    QVERIFY2(!after.contains(QLatin1String("FrameRate:10RcSync")), qPrintable(after));
    // The frame rate text read after the writes equals the one read before them.
    QCOMPARE(after.section(QLatin1String("FrameRate:"), 1, 1), before.section(QLatin1String("FrameRate:"), 1, 1));
    QVERIFY2(after.contains(QLatin1String("QUAITY:LOWCollision")), qPrintable(after));

    // With the fault off the same frame rate write takes effect.
    QVERIFY(controlOk(camsim, QStringLiteral("fault ignore-setting:FrameRate off")));
    link.send(QByteArray(Protocol::SetFrameRate) + "10");
    QVERIFY(link.exchange(Protocol::GetArgSetting).contains(QLatin1String("FrameRate:10RcSync")));
    // The fault needs a setting name; without one it is refused.
    QVERIFY(!controlOk(camsim, QStringLiteral("fault ignore-setting on")));
}

void TestCamsim::formatEmptiesCard()
{
    CamsimProcess camsim({QStringLiteral("--sd"), m_Card.path(), QStringLiteral("--report-order"),
                          QStringLiteral("productid-first")});
    QVERIFY(camsim.start());
    CameraLink link;
    QVERIFY(link.connectTo(camsim.commandPort()));
    link.send(Protocol::FormatCard);
    // A status query sent while the format runs answers busy.
    QCOMPARE(link.exchange(Protocol::GetFormatStatus), QLatin1String(Protocol::AckFormatStatusBusy));
    QVERIFY(link.waitForMessages(2));
    // The second message is the notice that the format finished.
    QCOMPARE(link.messages().at(1), QLatin1String(Protocol::NoticeFormatFinish));
    QCOMPARE(link.exchange(Protocol::GetFormatStatus), QLatin1String(Protocol::AckFormatStatusIdle));
    // The state counts no files left, and the card folder is emptied.
    QCOMPARE(camsim.control(QStringLiteral("state")).value(QStringLiteral("files")).toInt(), 0);
    QVERIFY(!m_Card.exists(QStringLiteral("VIDEO/") + FirstVideo));
}

void TestCamsim::formatFaults_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("files");
    // format-mute: the query made while formatting goes unanswered, so the
    // next message is the end of the format.
    QTest::newRow("format-mute") << QStringLiteral("format-mute")
                                 << QStringList{QLatin1String(Protocol::NoticeFormatFinish),
                                                QLatin1String(Protocol::AckFormatStatusIdle)}
                                 << 0;
    // format-error: both queries answer with the error, and the three card files stay.
    QTest::newRow("format-error") << QStringLiteral("format-error")
                                  << QStringList{QLatin1String(Protocol::AckFormatStatusErr),
                                                 QLatin1String(Protocol::AckFormatStatusErr)}
                                  << 3;
}

void TestCamsim::formatFaults()
{
    QFETCH(QString, fault);
    QFETCH(QStringList, expected);
    QFETCH(int, files);
    CamsimProcess camsim({QStringLiteral("--sd"), m_Card.path(), QStringLiteral("--report-order"),
                          QStringLiteral("productid-first"), QStringLiteral("--fault"), fault});
    QVERIFY(camsim.start());
    CameraLink link;
    QVERIFY(link.connectTo(camsim.commandPort()));
    link.send(Protocol::FormatCard);
    link.send(Protocol::GetFormatStatus);
    // The first message: the answer to the first query, or under format-mute the finish notice.
    QVERIFY(link.waitForMessages(1));
    link.send(Protocol::GetFormatStatus);
    // The second message, from the second status query.
    QVERIFY(link.waitForMessages(2));
    QCOMPARE(link.messages(), expected);
    QCOMPARE(camsim.control(QStringLiteral("state")).value(QStringLiteral("files")).toInt(), files);
}

void TestCamsim::uploadVerdict_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("rightCrc");
    QTest::addColumn<QString>("verdict");
    const QString success = QLatin1String(Protocol::AckOtaUploadSuccess);
    QTest::newRow("matching CRC") << QString() << true << success;
    QTest::newRow("other CRC") << QString() << false << QString::fromLatin1(Protocol::AckOtaUploadFault);
    // A throttled upload still ends in success.
    QTest::newRow("throttled") << QStringLiteral("upload-throttle:200000") << true << success;
    // An empty verdict means the camera sends none at all.
    QTest::newRow("no verdict") << QStringLiteral("ota-no-verdict") << true << QString();
}

void TestCamsim::uploadVerdict()
{
    QFETCH(QString, fault);
    QFETCH(bool, rightCrc);
    QFETCH(QString, verdict);
    QStringList args{QStringLiteral("--report-order"), QStringLiteral("productid-first")};
    if (!fault.isEmpty())
        args << QStringLiteral("--fault") << fault;
    CamsimProcess camsim(args);
    QVERIFY(camsim.start());
    CameraLink link;
    QVERIFY(link.connectTo(camsim.commandPort()));

    const QByteArray image = testBytes(20000);
    // The zlib CRC-32 of the image, as "0x" and eight zero-padded hex digits.
    const QString crc = QStringLiteral("0x%1").arg(crc32(0, reinterpret_cast<const Bytef*>(image.constData()),
                                                         static_cast<uInt>(image.size())),
                                                   8, 16, QLatin1Char('0'));
    // A wrong CRC to announce.
    const QString announced = rightCrc ? crc : QStringLiteral("0x00000001");
    // The CRC is announced on the command port before the image goes to the upload port.
    link.send(QByteArray(Protocol::OtaUploadFileCrc) + announced.toLatin1());
    QTcpSocket upload;
    upload.connectToHost(QHostAddress::LocalHost, camsim.uploadPort());
    QVERIFY(upload.waitForConnected(CamsimProcess::scaledTimeout(5000)));
    upload.write(image);
    // Closing the upload connection marks the end of the image.
    upload.disconnectFromHost();
    QVERIFY(upload.state() == QAbstractSocket::UnconnectedState ||
            upload.waitForDisconnected(CamsimProcess::scaledTimeout(5000)));

    // The camera judges as soon as it has read the image, so once its state
    // shows the image, any verdict is already on its way, ahead of this answer.
    QTRY_COMPARE_WITH_TIMEOUT(camsim.control(QStringLiteral("state")).value(QStringLiteral("uploadBytes")).toInt(),
                              image.size(), CamsimProcess::scaledTimeout(5000));
    const QJsonObject state = camsim.control(QStringLiteral("state"));
    // The state shows the CRC computed from the received bytes and the one announced.
    QCOMPARE(state.value(QStringLiteral("uploadCrc")).toString(), crc);
    QCOMPARE(state.value(QStringLiteral("announcedCrc")).toString(), announced);
    const QString recording = QLatin1String(Protocol::AckRecordingIdle);
    // The recording answer marks the end: a verdict, when one is sent, comes ahead of it.
    link.send(Protocol::GetControlRecording);
    QVERIFY(link.waitForMessages(verdict.isEmpty() ? 1 : 2));
    const QStringList expected = verdict.isEmpty() ? QStringList{recording} : QStringList{verdict, recording};
    QCOMPARE(link.messages(), expected);
}

// A test main with no GUI.
QTEST_GUILESS_MAIN(TestCamsim)
#include "test_camsim.moc"
