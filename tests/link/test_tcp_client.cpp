// Framing of received bursts, TcpClient's signals against a loopback
// server, and the masking of secrets in trace lines.

#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include "link/LinkLog.h"
#include "link/MessageFramer.h"
#include "link/SecretMask.h"
#include "link/TcpClient.h"

// Qt Test runs each private slot as one test function; a slot named x_data fills the rows that its
// partner x then runs once per row, reading them with QFETCH or QTEST.
class TcpClientTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void framing_data();
    void framing();
    void signalOrder();
    void socketErrorsAreReported();
    void burstFromPeerIsFramed();
    void maskSecrets_data();
    void maskSecrets();
    void maskSecretsAgreesWithTheRules();
    void maskSecretsOfAHugeBurst();
    void burstTraceText_data();
    void burstTraceText();
    void receivedBurstIsTracedBoundedAndMasked();
};

namespace {

// One message seen by KeepTrace: the logging category it was sent under and its text, so the trace
// test can check both.
struct TraceLine
{
    QString category;
    QString text;
};

// Filled only while KeepTrace is the installed message handler; the trace test clears it first, so
// it holds just the lines of one burst.
QList<TraceLine> g_Traces;

// The masking rules written the plain way, one key after the other, each
// value searched to its end: too slow for a large text, plain enough to
// check the real masker against. A value runs to the next message; the Wi-Fi
// report's password only to the last "MODE:" before the last "HW_MODE:".
QString MaskedTheSlowWay(QString text)
{
    // Each key is paired with whether its value gets the Wi-Fi trim below; keys are handled in
    // this order, and a later key lying inside a value already replaced by "***" is no longer
    // found.
    const QList<QPair<QString, bool>> fields{
        {"CMD_ACK_GET_AdministartorPassword_", false}, {"CMD_ACK_GET_MaintenancePassword_", false},
        {"CMD_ACK_AdministartorPassword", false},      {"CMD_ACK_MaintenancePassword", false},
        {"WIFIPASSWORD", true},                        {"PASSWD:", false}};
    for (const auto& field : fields) {
        // indexOf returns -1 once no match lies at or after from, which ends the loop; text
        // changes length with every replacement, so from is always an index into the current text.
        for (int from = 0; (from = text.indexOf(field.first, from)) >= 0;) {
            const int valueStart = from + field.first.size();
            // A value ends at the next "CMD_" after the key, or at the end of the text; a key
            // followed at once by "CMD_" has an empty value and still gets "***".
            int valueEnd = text.indexOf("CMD_", valueStart);
            if (valueEnd < 0)
                valueEnd = text.size();
            const QString value = text.mid(valueStart, valueEnd - valueStart);
            // Worked example for "WIFIPASSWORD:pw123MODE:APHW_MODE:2.4G": value is
            // ":pw123MODE:APHW_MODE:2.4G", band is 13, the backward search from 8 finds "MODE:" at
            // 6, so only ":pw123" is replaced.
            const int band = value.lastIndexOf("HW_MODE:");
            // Starting 5 before the band makes the "MODE:" found end before "HW_MODE:" begins; a
            // band under 5 is skipped because QString::lastIndexOf reads a negative start as
            // counting from the end of the string.
            const int mode = band < 5 ? -1 : value.lastIndexOf("MODE:", band - 5);
            // Without a band, or without a "MODE:" ahead of it, even a Wi-Fi value is masked to
            // its end.
            if (field.second && mode >= 0)
                valueEnd = valueStart + mode;
            text.replace(valueStart, valueEnd - valueStart, "***");
            // Resuming right after the inserted "***" means the loop never rescans the
            // replacement, while any text after it is still searched for the same key.
            from = valueStart + 3;
        }
    }
    return text;
}

// Stands in for the default handler during the trace test; it keeps every message whatever its
// type, taking the category name from the log context.
void KeepTrace(QtMsgType, const QMessageLogContext& context, const QString& text)
{
    g_Traces << TraceLine{QString::fromLatin1(context.category), text};
}

}  // namespace

// In these rows a "CMD_" starting before index 4 of the burst stays inside the first message, one
// at index 4 or later begins a new message, and bytes ahead of the first split form a message of
// their own even without the prefix.
void TcpClientTest::framing_data()
{
    QTest::addColumn<QByteArray>("burst");
    QTest::addColumn<QList<QByteArray>>("messages");
    // An empty burst still yields one empty message rather than none.
    QTest::newRow("empty burst") << QByteArray() << QList<QByteArray>{QByteArray()};
    QTest::newRow("exactly the prefix") << QByteArray("CMD_") << QList<QByteArray>{"CMD_"};
    QTest::newRow("three glued replies")
        << QByteArray("CMD_ACK_GpsStatus:ONCMD_ACK_GET_Control_Recording_IDLECMD_DELSUCCESS")
        << QList<QByteArray>{"CMD_ACK_GpsStatus:ON", "CMD_ACK_GET_Control_Recording_IDLE", "CMD_DELSUCCESS"};
    QTest::newRow("starts mid reply") << QByteArray("TUS_IDLECMD_NEXTFILE")
                                      << QList<QByteArray>{"TUS_IDLE", "CMD_NEXTFILE"};
    QTest::newRow("prefix at index 1") << QByteArray("xCMD_A") << QList<QByteArray>{"xCMD_A"};
    QTest::newRow("prefix at index 2") << QByteArray("abCMD_x") << QList<QByteArray>{"abCMD_x"};
    QTest::newRow("prefix at index 3") << QByteArray("abcCMD_") << QList<QByteArray>{"abcCMD_"};
    QTest::newRow("prefix at index 4") << QByteArray("abcdCMD_") << QList<QByteArray>{"abcd", "CMD_"};
    QTest::newRow("prefix ends the burst") << QByteArray("CMD_ACK_xCMD_") << QList<QByteArray>{"CMD_ACK_x", "CMD_"};
    // The explicit length keeps the embedded zero byte, which the char-pointer constructor would
    // take as the end; the expectation shows zero bytes are neither split on nor dropped.
    QTest::newRow("zero bytes pass through") << QByteArray("CMD_A\0bCMD_B", 12)
                                             << QList<QByteArray>{QByteArray("CMD_A\0b", 7), "CMD_B"};
}

// FrameMessages reports messages through the callback, expected once per message in burst order;
// collecting them lets one QCOMPARE check both count and contents.
void TcpClientTest::framing()
{
    QFETCH(QByteArray, burst);
    QFETCH(QList<QByteArray>, messages);
    QList<QByteArray> framed;
    FrameMessages(burst, [&framed](const QByteArray& message) { framed << message; });
    QCOMPARE(framed, messages);
}

void TcpClientTest::signalOrder()
{
    QTcpServer server;
    // Port 0 lets the system pick a free port, read back with serverPort().
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    TcpClient client;
    QStringList events;
    // These slots are connected before the spies, so they run first during each emission and
    // record IsConnected() as it stands while the signal is being delivered.
    connect(&client, &TcpClient::NewConnected, this,
            [&] { events << QStringLiteral("connected flag=%1").arg(client.IsConnected()); });
    connect(&client, &TcpClient::NewDisconnected, this,
            [&] { events << QStringLiteral("disconnected flag=%1").arg(client.IsConnected()); });
    QSignalSpy connected(&client, &TcpClient::NewConnected);
    QSignalSpy disconnected(&client, &TcpClient::NewDisconnected);

    client.ConnectToHost(QStringLiteral("127.0.0.1"), server.serverPort());
    QVERIFY(connected.wait(5000));
    QVERIFY(client.IsConnected());
    // The server may register the accepted socket only after the client's signal, so this polls
    // while spinning the event loop.
    QTRY_VERIFY_WITH_TIMEOUT(server.hasPendingConnections(), 5000);
    QTcpSocket* peer = server.nextPendingConnection();
    // Closing the accepted socket is what ends the link from the client's side.
    peer->close();
    QVERIFY(disconnected.wait(5000));
    QVERIFY(!client.IsConnected());
    // Both entries read 0: IsConnected() is still false while NewConnected is delivered, though it
    // is true once the wait returns, and is already false while NewDisconnected is delivered.
    QCOMPARE(events, (QStringList{"connected flag=0", "disconnected flag=0"}));
}

void TcpClientTest::socketErrorsAreReported()
{
    // A port nobody listens on: refused, and never a connection.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 closedPort = closed.serverPort();
    // Closing the listener frees the port just picked, so a connect to it is refused by the local
    // system.
    closed.close();
    TcpClient client;
    QSignalSpy errors(&client, &TcpClient::SocketError);
    QSignalSpy connected(&client, &TcpClient::NewConnected);
    client.ConnectToHost(QStringLiteral("127.0.0.1"), closedPort);
    QVERIFY(errors.wait(5000));
    // SocketError carries the Qt error code first and a text second; the text must not be empty.
    QCOMPARE(errors.at(0).at(0).value<QAbstractSocket::SocketError>(), QAbstractSocket::ConnectionRefusedError);
    QVERIFY(!errors.at(0).at(1).toString().isEmpty());
    QCOMPARE(connected.count(), 0);
    // After a refusal the client no longer counts itself as connecting.
    QVERIFY(!client.IsConnecting());

    // A camera that goes away: the reason, then the end of the link.
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    // The same client and spies are reused; the refusal is cleared so the count below sees only
    // the new error.
    errors.clear();
    QSignalSpy disconnected(&client, &TcpClient::NewDisconnected);
    client.ConnectToHost(QStringLiteral("127.0.0.1"), server.serverPort());
    // connected.count() is still 0 here, so this wait only succeeds on a fresh NewConnected.
    QVERIFY(connected.wait(5000));
    QTRY_VERIFY_WITH_TIMEOUT(server.hasPendingConnections(), 5000);
    // abort() drops the connection at once instead of closing it gracefully; the client is
    // expected to report exactly one RemoteHostClosedError and then NewDisconnected.
    server.nextPendingConnection()->abort();
    QVERIFY(disconnected.wait(5000));
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.at(0).at(0).value<QAbstractSocket::SocketError>(), QAbstractSocket::RemoteHostClosedError);
}

void TcpClientTest::burstFromPeerIsFramed()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    TcpClient client;
    QSignalSpy connected(&client, &TcpClient::NewConnected);
    QSignalSpy received(&client, &TcpClient::GetReadData);
    client.ConnectToHost(QStringLiteral("127.0.0.1"), server.serverPort());
    QVERIFY(connected.wait(5000));
    QTRY_VERIFY_WITH_TIMEOUT(server.hasPendingConnections(), 5000);
    QTcpSocket* peer = server.nextPendingConnection();

    client.SendText(QStringLiteral("CMD_GET_PRODUCTID"));
    // 17 is the length of "CMD_GET_PRODUCTID": the text goes out as is, with nothing appended.
    QTRY_COMPARE_WITH_TIMEOUT(peer->bytesAvailable(), qint64(17), 5000);
    QCOMPARE(peer->readAll(), QByteArray("CMD_GET_PRODUCTID"));
    // Commands go out in UTF-8, the encoding replies are read in.
    const QByteArray utf8 = "CMD_SETWIFIWIFINAME:Caf\xc3\xa9_DVRPASSWD:\xe6\x97\xa5\xe6\x9c\xac";
    // The QString built from these bytes must go out as the same UTF-8 bytes, so the peer receives
    // exactly utf8.size() bytes.
    client.SendText(QString::fromUtf8(utf8));
    QTRY_COMPARE_WITH_TIMEOUT(peer->bytesAvailable(), qint64(utf8.size()), 5000);
    QCOMPARE(peer->readAll(), utf8);

    // Two replies in one write; GetReadData is expected once per framed message, carrying its
    // bytes as the first argument, so this polls until both have arrived.
    peer->write("CMD_ACK_PRODUCTIDNV1234CMD_ACK_GET_Control_Recording_IDLE");
    QTRY_COMPARE_WITH_TIMEOUT(received.count(), 2, 5000);
    QCOMPARE(received.at(0).at(0).toByteArray(), QByteArray("CMD_ACK_PRODUCTIDNV1234"));
    QCOMPARE(received.at(1).at(0).toByteArray(), QByteArray("CMD_ACK_GET_Control_Recording_IDLE"));
}

// In these rows a key's value becomes "***" up to the next "CMD_"; a key's own trailing ":" or "_"
// stays visible, so "PASSWD:" keeps its colon while the colon after "WIFIPASSWORD" is masked.
void TcpClientTest::maskSecrets_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("masked");
    QTest::newRow("admin report") << "CMD_ACK_GET_AdministartorPassword_s3cret"
                                  << "CMD_ACK_GET_AdministartorPassword_***";
    QTest::newRow("maintenance report glued")
        << "CMD_ACK_GET_MaintenancePassword_m4intCMD_ACK_PRODUCTIDNV1234"
        << "CMD_ACK_GET_MaintenancePassword_***CMD_ACK_PRODUCTIDNV1234";
    QTest::newRow("dialog passwords") << "CMD_ACK_AdministartorPasswordabcCMD_ACK_MaintenancePassworddef"
                                      << "CMD_ACK_AdministartorPassword***CMD_ACK_MaintenancePassword***";
    // The Wi-Fi report keeps its mode and band fields: only the text between the key and the last
    // "MODE:" before the last "HW_MODE:" is masked.
    QTest::newRow("wifi info") << "CMD_WIFI_INFOWIFINAME:camWIFIPASSWORD:pw123MODE:APHW_MODE:2.4GCHANNEL:6END"
                               << "CMD_WIFI_INFOWIFINAME:camWIFIPASSWORD***MODE:APHW_MODE:2.4GCHANNEL:6END";
    QTest::newRow("wifi password holding MODE")
        << "CMD_WIFI_INFOWIFINAME:camWIFIPASSWORD:abcMODExyz123MODE:APHW_MODE:2.4GCHANNEL:6END"
        << "CMD_WIFI_INFOWIFINAME:camWIFIPASSWORD***MODE:APHW_MODE:2.4GCHANNEL:6END";
    // The password holds a copy of the mode and band fields; since the last "HW_MODE:" decides,
    // that copy is masked along with it.
    QTest::newRow("wifi password holding the fixed fields")
        << "CMD_WIFI_INFOWIFIPASSWORD:aMODE:APHW_MODE:5GbMODE:APHW_MODE:2.4GCHANNEL:6END"
        << "CMD_WIFI_INFOWIFIPASSWORD***MODE:APHW_MODE:2.4GCHANNEL:6END";
    QTest::newRow("wifi change") << "CMD_SETWIFIWIFINAME:camPASSWD:newpw" << "CMD_SETWIFIWIFINAME:camPASSWD:***";
    QTest::newRow("nothing secret") << "CMD_ACK_GpsStatus:ON" << "CMD_ACK_GpsStatus:ON";
    QTest::newRow("empty") << "" << "";
    // An empty value is still marked with "***", so a reader cannot tell an empty secret from a
    // set one.
    QTest::newRow("empty secret") << "CMD_ACK_AdministartorPasswordCMD_DELSUCCESS"
                                  << "CMD_ACK_AdministartorPassword***CMD_DELSUCCESS";
    QTest::newRow("wifi password up to the next message, no MODE")
        << "CMD_WIFI_INFOWIFIPASSWORD:pwCMD_ACK_GpsStatus:ON" << "CMD_WIFI_INFOWIFIPASSWORD***CMD_ACK_GpsStatus:ON";
    // The value stops at "CMD_" before any band appears, so the whole value, "MODE:AP" included,
    // is masked.
    QTest::newRow("report cut before its band") << "WIFIPASSWORD:pwMODE:APCMD_x" << "WIFIPASSWORD***CMD_x";
    QTest::newRow("band of the next message") << "WIFIPASSWORD:pwMODE:CMD_MODE:HW_MODE:"
                                              << "WIFIPASSWORD***CMD_MODE:HW_MODE:";
    // The Wi-Fi key hides inside the PASSWD value; either way the outer value ends up as a single
    // "***".
    QTest::newRow("secret holding another key") << "CMD_SETWIFIWIFINAME:cPASSWD:aWIFIPASSWORDbMODEc"
                                                << "CMD_SETWIFIWIFINAME:cPASSWD:***";
    // A key missing its last character matches nothing, so the text is unchanged.
    QTest::newRow("key cut short") << "CMD_ACK_GET_AdministartorPasswor" << "CMD_ACK_GET_AdministartorPasswor";
    QTest::newRow("non-ASCII around a secret")
        << QString::fromUtf8("日本CMD_ACK_MaintenancePassword秘密CMD_ACK_GpsStatus:ON")
        << QString::fromUtf8("日本CMD_ACK_MaintenancePassword***CMD_ACK_GpsStatus:ON");
    // Each "CMD_" ends the value before it, so the first key's value is empty and still gets
    // "***".
    QTest::newRow("repeated keys") << "CMD_WIFIPASSWORDCMD_WIFIPASSWORDx" << "CMD_WIFIPASSWORD***CMD_WIFIPASSWORD***";
}

void TcpClientTest::maskSecrets()
{
    QFETCH(QString, text);
    QFETCH(QString, masked);
    QCOMPARE(MaskSecrets(text), masked);
}

void TcpClientTest::maskSecretsAgreesWithTheRules()
{
    // Texts glued from pieces of keys, whole keys, end words and filler, so
    // that keys overlap, touch, hide in values and are cut short.
    const QStringList pieces{"CMD_", "CMD_ACK_", "GET_", "Administartor", "Maintenance", "Password", "Password_",
                             "WIFI", "PASS", "WORD", "PASSWD:", "MODE", "MODE:", "HW_", "P", "a", "x", ":", QString::fromUtf8("é")};
    // A fixed seed makes the 2000 texts the same on every run, so a failure can be reproduced.
    QRandomGenerator random(20240506);
    for (int round = 0; round < 2000; ++round) {
        QString text;
        // bounded(1, 16) excludes 16, so each text has 1 to 15 pieces.
        const int count = random.bounded(1, 16);
        for (int i = 0; i < count; ++i)
            text += pieces.at(random.bounded(pieces.size()));
        QCOMPARE(MaskSecrets(text), MaskedTheSlowWay(text));
    }
}

void TcpClientTest::maskSecretsOfAHugeBurst()
{
    // The burst that used to freeze the window: a mebibyte of keys, each with
    // an empty value, and the same for a wifi report that never says MODE.
    const int copies = (1 << 20) / 16;
    QCOMPARE(MaskSecrets(QStringLiteral("CMD_WIFIPASSWORD").repeated(copies)),
             QStringLiteral("CMD_WIFIPASSWORD***").repeated(copies));
    // One value of 1 << 20 characters with no "CMD_" and no band is masked whole.
    QCOMPARE(MaskSecrets(QStringLiteral("WIFIPASSWORD:") + QString(1 << 20, QLatin1Char('x'))),
             QStringLiteral("WIFIPASSWORD***"));
    // Without "CMD_" the first key's value runs to the end; the last "MODE:" before the last
    // "HW_MODE:" lies in the final copy, so every copy in between vanishes into one "***".
    QCOMPARE(MaskSecrets(QStringLiteral("WIFIPASSWORDMODE:HW_MODE:").repeated(copies)),
             QStringLiteral("WIFIPASSWORD***MODE:HW_MODE:"));
    // Here each "CMD_" ends a value of "MODE:HW_MODE:": band is 5, the "MODE:" found is at 0, so
    // nothing is removed and "***" is only inserted.
    QCOMPARE(MaskSecrets(QStringLiteral("CMD_WIFIPASSWORDMODE:HW_MODE:").repeated(copies)),
             QStringLiteral("CMD_WIFIPASSWORD***MODE:HW_MODE:").repeated(copies));
}

void TcpClientTest::burstTraceText_data()
{
    QTest::addColumn<QByteArray>("burst");
    QTest::addColumn<QString>("trace");

    // filler leaves exactly 8 bytes of the limit for what follows, so the limit falls after
    // "PASSWD:s" in one row and after "CMD_ACK_" in the other.
    const QByteArray filler(BurstTraceBytes - 8, 'x');
    QTest::newRow("short burst, masked") << QByteArray("CMD_ACK_MaintenancePasswordm4int")
                                         << "CMD_ACK_MaintenancePassword***";
    // The trace keeps the first BurstTraceBytes bytes and adds how many were cut only when more
    // followed.
    QTest::newRow("exactly the limit") << QByteArray(BurstTraceBytes, 'a') << QString(BurstTraceBytes, 'a');
    QTest::newRow("one byte over") << QByteArray(BurstTraceBytes + 1, 'a')
                                   << QString(BurstTraceBytes, 'a') + "... (1 more bytes)";
    QTest::newRow("a mebibyte over") << QByteArray(BurstTraceBytes + (1 << 20), 'a')
                                     << QString(BurstTraceBytes, 'a') + "... (1048576 more bytes)";
    // Masking applies to the kept part: "PASSWD:s" becomes "PASSWD:***", and the 5 cut bytes
    // "3cret" are only counted.
    QTest::newRow("secret cut at the limit") << filler + "PASSWD:s3cret"
                                             << QString::fromLatin1(filler) + "PASSWD:***... (5 more bytes)";
    // The cut leaves "CMD_ACK_" without a whole key, so nothing is masked; the 27 cut bytes, the
    // key's rest and the secret, never appear.
    QTest::newRow("key cut at the limit") << filler + "CMD_ACK_AdministartorPasswords3cret"
                                          << QString::fromLatin1(filler) + "CMD_ACK_... (27 more bytes)";
}

void TcpClientTest::burstTraceText()
{
    QFETCH(QByteArray, burst);
    // QTEST compares against the row's "trace" column directly.
    QTEST(BurstTraceText(burst), "trace");
}

void TcpClientTest::receivedBurstIsTracedBoundedAndMasked()
{
    // Turns on debug output of the norva.link category, under which the client's burst traces are
    // expected.
    QLoggingCategory::setFilterRules(QStringLiteral("norva.link.debug=true"));
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    TcpClient client;
    QSignalSpy connected(&client, &TcpClient::NewConnected);
    QSignalSpy received(&client, &TcpClient::GetReadData);
    client.ConnectToHost(QStringLiteral("127.0.0.1"), server.serverPort());
    QVERIFY(connected.wait(5000));
    QTRY_VERIFY_WITH_TIMEOUT(server.hasPendingConnections(), 5000);
    QTcpSocket* peer = server.nextPendingConnection();

    g_Traces.clear();
    // Installed only once the connection is up, so the captured lines come from the burst; the
    // previous handler is put back once all bytes have arrived.
    const QtMessageHandler previous = qInstallMessageHandler(KeepTrace);
    // A 40-character key and secret followed by 256 KiB with no further "CMD_", far more than
    // BurstTraceBytes.
    const QByteArray burst = "CMD_ACK_GET_AdministartorPassword_s3cret" + QByteArray(256 * 1024, 'x');
    peer->write(burst);
    // The burst may arrive over several reads, so delivery is judged by summing the bytes of all
    // GetReadData emissions rather than by counting them.
    const auto deliveredBytes = [&received] {
        qint64 bytes = 0;
        for (const QList<QVariant>& message : received)
            bytes += message.at(0).toByteArray().size();
        return bytes;
    };
    QTRY_COMPARE_WITH_TIMEOUT(deliveredBytes(), qint64(burst.size()), 5000);
    qInstallMessageHandler(previous);

    QVERIFY(!g_Traces.isEmpty());
    for (const TraceLine& line : qAsConst(g_Traces)) {
        QCOMPARE(line.category, QStringLiteral("norva.link"));
        // Each line must stay near BurstTraceBytes, leaving 100 characters for whatever surrounds
        // the kept bytes.
        QVERIFY(line.text.size() < BurstTraceBytes + 100);
        QVERIFY(!line.text.contains(QStringLiteral("s3cret")));
    }
    // The burst starts with the key, so its masked form must show in the first line.
    QVERIFY(g_Traces.first().text.contains(QStringLiteral("AdministartorPassword_***")));
}

QTEST_GUILESS_MAIN(TcpClientTest)
#include "test_tcp_client.moc"
