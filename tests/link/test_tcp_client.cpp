// Framing of received bursts, TcpClient's signals against a loopback
// server, and the masking of secrets in trace lines.

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include "link/MessageFramer.h"
#include "link/SecretMask.h"
#include "link/TcpClient.h"

class TcpClientTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void framing_data();
    void framing();
    void signalOrder();
    void burstFromPeerIsFramed();
    void maskSecrets_data();
    void maskSecrets();
};

void TcpClientTest::framing_data()
{
    QTest::addColumn<QByteArray>("burst");
    QTest::addColumn<QList<QByteArray>>("messages");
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
    QTest::newRow("zero bytes pass through") << QByteArray("CMD_A\0bCMD_B", 12)
                                             << QList<QByteArray>{QByteArray("CMD_A\0b", 7), "CMD_B"};
}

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
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    TcpClient client;
    QStringList events;
    connect(&client, &TcpClient::NewConnected, this, [&](int id) {
        events << QStringLiteral("connected %1 flag=%2").arg(id).arg(client.IsConnected());
    });
    connect(&client, &TcpClient::NewDisconnected, this, [&](int id) {
        events << QStringLiteral("disconnected %1 flag=%2").arg(id).arg(client.IsConnected());
    });
    QSignalSpy connected(&client, &TcpClient::NewConnected);
    QSignalSpy disconnected(&client, &TcpClient::NewDisconnected);

    client.ConnectToHost(QStringLiteral("127.0.0.1"), server.serverPort());
    QVERIFY(connected.wait(5000));
    QVERIFY(client.IsConnected());
    QTRY_VERIFY_WITH_TIMEOUT(server.hasPendingConnections(), 5000);
    QTcpSocket* peer = server.nextPendingConnection();
    peer->close();
    QVERIFY(disconnected.wait(5000));
    QVERIFY(!client.IsConnected());
    QCOMPARE(events, (QStringList{"connected 1 flag=0", "disconnected 1 flag=0"}));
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
    QTRY_COMPARE_WITH_TIMEOUT(peer->bytesAvailable(), qint64(17), 5000);
    QCOMPARE(peer->readAll(), QByteArray("CMD_GET_PRODUCTID"));

    peer->write("CMD_ACK_PRODUCTIDNV1234CMD_ACK_GET_Control_Recording_IDLE");
    QTRY_COMPARE_WITH_TIMEOUT(received.count(), 2, 5000);
    QCOMPARE(received.at(0).at(0).toByteArray(), QByteArray("CMD_ACK_PRODUCTIDNV1234"));
    QCOMPARE(received.at(1).at(0).toByteArray(), QByteArray("CMD_ACK_GET_Control_Recording_IDLE"));
}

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
    QTest::newRow("wifi info") << "CMD_WIFI_INFOWIFINAME:camWIFIPASSWORD:pw123MODE:AP"
                               << "CMD_WIFI_INFOWIFINAME:camWIFIPASSWORD***MODE:AP";
    QTest::newRow("wifi change") << "CMD_SETWIFIWIFINAME:camPASSWD:newpw" << "CMD_SETWIFIWIFINAME:camPASSWD:***";
    QTest::newRow("nothing secret") << "CMD_ACK_GpsStatus:ON" << "CMD_ACK_GpsStatus:ON";
}

void TcpClientTest::maskSecrets()
{
    QFETCH(QString, text);
    QFETCH(QString, masked);
    QCOMPARE(MaskSecrets(text), masked);
}

QTEST_GUILESS_MAIN(TcpClientTest)
#include "test_tcp_client.moc"
