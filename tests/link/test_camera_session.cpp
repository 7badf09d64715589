// The camera session without any window, against the emulator on loopback
// with short timings: connecting and its time-out, the recording poll, the
// device check in both report orders, the settings read (also against a fake
// camera that answers in pieces, leaves keys out or falls silent), the
// replies valid in any state, the reply watches, the exchanges and their
// watchdog.

#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>
#include <memory>

#include "link/CameraSession.h"
#include "link/DeviceSettings.h"
#include "tests/common/CamsimProcess.h"
#include "tests/link/FakeCamera.h"

namespace {

// Handed to the emulator at start and expected back unchanged in LoginWanted and the settings
// read.
const char kAdminPassword[] = "Adm1n-Secret";
const char kMaintPassword[] = "M4int-Secret";

// Short, so that the time-outs are quick to test; stretched under CI, where a
// busy camsim may take longer than 300 ms to answer what is no time-out.
SessionTimings ShortTimings()
{
    // The retry and poll intervals stay unscaled; only the waits for an answer are stretched.
    SessionTimings timings;
    timings.connectTimeoutMs = CamsimProcess::scaledTimeout(300);
    timings.connectRetryMs = 50;
    timings.statusPollMs = 100;
    timings.operationTimeoutMs = CamsimProcess::scaledTimeout(300);
    timings.replyJoinMs = CamsimProcess::scaledTimeout(300);
    return timings;
}

// The answers of the settings read; the settings reply without `omit`.
void AnswerSettingsRead(FakeCamera& camera, const QByteArray& wifiReport, const QByteArray& omit = QByteArray())
{
    // Keys are joined with no separator in Protocol::ArgSettingKeys order, each with the value at
    // the same position in values.
    QByteArray settings = "CMD_ACK_GET_ARGSETTING";
    const char* values[] = {"3min", "Front", "OFF", "OFF", "auto", "0", "OFF", "ON", "ON", "ON", "English",
                            "50HZ", "middle", "OFF", "OFF", "OFF", "OFF", "HIGH", "MID", "OFF", "OFF", "OFF",
                            "60", "2026-12-13 17:29:25", "NV-1.2.3", "3", "30", "0", "NTSC", "OFF"};
    int i = 0;
    for (const char* key : Protocol::ArgSettingKeys) {
        if (omit != key)
            settings += key + QByteArray(":") + values[i];
        // i advances even for the omitted key, so every later key keeps its own value.
        ++i;
    }
    // The Wi-Fi report comes from the caller; tests may register another with answer() afterwards,
    // which replaces it.
    camera.answer("CMD_GETWIFI", {wifiReport});
    camera.answer("CMD_GET_SCHED_CNFG", {"CMD_ACK_SCHED_CNFGMode1Hour111111111111111111111111Period00:00-23:59"});
    camera.answer("CMD_GET_FRONT_SETTING_RESPLUTION", {"CMD_CB_FrontCamera:front1"});
    camera.answer("CMD_GET_FRONT_CAMERARESPLUTION", {"CMD_ACK_FRONT_CAMERARESPLUTION:1080P:720P"});
    // Split inside a value, as a slow link cuts it.
    const int cut = settings.indexOf("QUAITY") > 0 ? settings.indexOf("QUAITY") + 8 : settings.size() / 2;
    camera.answer("CMD_GET_ARGSETTING", {settings.left(cut), settings.mid(cut)});
}

// Upper bounds for waits, stretched like the timings.
int Bound(int ms)
{
    return CamsimProcess::scaledTimeout(ms);
}

}  // namespace

class CameraSessionTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void connectPollAndDisconnect();
    void connectTimeout();
    void deviceCheck_data();
    void deviceCheck();
    void settingsRead();
    void repliesOfAnyStateKeepTheState();
    void photoNoticeOnlyWhenIdle();
    void watchesSeeRepliesFirst();
    void settingsReadJoinsPieces_data();
    void settingsReadJoinsPieces();
    void silentCameraEndsTheSettingsRead();
    void silentCameraEndsTheOperation();
    void lostLinkEndsThePendingOperation();

private:
    bool startCamera(const QStringList& args = {}, const SessionTimings& timings = ShortTimings());
    bool connectSession();
    bool connectTo(FakeCamera& camera, const SessionTimings& timings = ShortTimings());

    // cleanup destroys the session before the emulator it talks to.
    std::unique_ptr<CamsimProcess> m_Camsim;
    std::unique_ptr<CameraSession> m_Session;
};

void CameraSessionTest::cleanup()
{
    m_Session.reset();
    m_Camsim.reset();
}

bool CameraSessionTest::startCamera(const QStringList& args, const SessionTimings& timings)
{
    // Both passwords come first, then the test's own arguments.
    m_Camsim = std::make_unique<CamsimProcess>(
        QStringList{"--admin-password", kAdminPassword, "--maint-password", kMaintPassword} + args);
    if (!m_Camsim->start())
        return false;
    m_Session = std::make_unique<CameraSession>(m_Camsim->endpoint(), timings);
    return true;
}

bool CameraSessionTest::connectSession()
{
    // The spy exists before Connect, so a signal emitted during Connect is still caught.
    QSignalSpy connected(m_Session.get(), &CameraSession::LinkConnected);
    m_Session->Connect();
    return connected.wait(Bound(5000));
}

void CameraSessionTest::connectPollAndDisconnect()
{
    // The camera starts muted, so the state right after connecting is seen before any reply
    // arrives.
    QVERIFY(startCamera({"--fault", "mute"}));
    QSignalSpy recording(m_Session.get(), &CameraSession::RecordingStatusChanged);
    QVERIFY(connectSession());
    QVERIFY(m_Session->IsConnected());
    QVERIFY(m_Session->IsLinkConnected());
    QCOMPARE(m_Session->ReceiveType(), ReceiveState::RecordStatus);

    QVERIFY(m_Camsim->control("fault mute off").value("ok").toBool());
    // Recording "CONTI" is expected as true with 1 in the status signal.
    QVERIFY(m_Camsim->control("record CONTI").value("ok").toBool());
    QVERIFY(recording.wait(Bound(3000)));
    QCOMPARE(recording.last().at(0).toBool(), true);
    QCOMPARE(recording.last().at(1).toInt(), 1);
    // With a 100 ms poll, at least four poll commands show the poll repeats rather than running
    // once.
    QTRY_VERIFY_WITH_TIMEOUT(m_Camsim->sentCommands().count("CMD_GET_Control_Recording") >= 4, Bound(3000));
    const QStringList sent = m_Camsim->sentCommands();
    // The product id is asked before the first poll.
    QCOMPARE(sent.value(0), QString("CMD_GET_PRODUCTID"));
    QCOMPARE(sent.value(1), QString("CMD_GET_Control_Recording"));

    QSignalSpy disconnected(m_Session.get(), &CameraSession::LinkDisconnected);
    m_Session->Disconnect();
    // The signal may already have fired inside Disconnect, hence the count check before waiting.
    QVERIFY(disconnected.count() == 1 || disconnected.wait(Bound(3000)));
    // False here for a disconnect asked for; a dropped link reports true.
    QCOMPARE(disconnected.first().at(0).toBool(), false);
    QVERIFY(!m_Session->IsConnected());
    QVERIFY(!m_Session->IsPolling());
    QCOMPARE(m_Session->ProductId(), QString("NV00"));
}

void CameraSessionTest::connectTimeout()
{
    // A port that was just free: nothing answers there.
    QTcpServer probe;
    // Listening on port 0 and closing again leaves a port that was free a moment ago.
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    CameraEndpoint endpoint;
    endpoint.host = QStringLiteral("127.0.0.1");
    endpoint.commandPort = probe.serverPort();
    probe.close();
    CameraSession session(endpoint, ShortTimings());
    QSignalSpy timedOut(&session, &CameraSession::ConnectTimedOut);
    QSignalSpy connected(&session, &CameraSession::LinkConnected);
    session.Connect();
    QVERIFY(timedOut.wait(Bound(3000)));
    // Exactly one time-out, although the session retries every 50 ms until it gives up.
    QCOMPARE(timedOut.count(), 1);
    QVERIFY(connected.isEmpty());
    QVERIFY(!session.IsConnected());
}

void CameraSessionTest::deviceCheck_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("matched");
    // Both report orders, each with and without --glue, which the emulator takes as a switch for
    // how it sends its reports.
    const QStringList orders[] = {{"--report-order", "passwords-first"},
                                  {"--report-order", "passwords-first", "--glue"},
                                  {"--report-order", "productid-first"},
                                  {"--report-order", "productid-first", "--glue"}};
    const char* names[] = {"passwords first", "passwords first glued", "product id first",
                           "product id first glued"};
    // Eight rows: every order with a matching product id and with a foreign one.
    for (int i = 0; i < 4; ++i) {
        QTest::addRow("%s, our camera", names[i]) << orders[i] + QStringList{"--product-id", "NV1234H"} << true;
        QTest::addRow("%s, other maker", names[i]) << orders[i] + QStringList{"--product-id", "XY9876"} << false;
    }
}

void CameraSessionTest::deviceCheck()
{
    QFETCH(QStringList, args);
    QFETCH(bool, matched);
    QVERIFY(startCamera(args));
    QSignalSpy login(m_Session.get(), &CameraSession::LoginWanted);
    QSignalSpy rejected(m_Session.get(), &CameraSession::DeviceRejected);
    QSignalSpy disconnected(m_Session.get(), &CameraSession::LinkDisconnected);
    QVERIFY(connectSession());
    if (matched) {
        QVERIFY(login.count() == 1 || login.wait(Bound(3000)));
        // LoginWanted carries the admin password first and the maintenance one second, as the
        // camera reported them.
        QCOMPARE(login.first().at(0).toString(), QString(kAdminPassword));
        QCOMPARE(login.first().at(1).toString(), QString(kMaintPassword));
        QCOMPARE(m_Session->ProductId(), QString("NV1234H"));
        QVERIFY(m_Session->IsHVariant());
        QVERIFY(m_Session->DeviceChecked());
        // The device is checked but the login itself is not done by the session here.
        QVERIFY(!m_Session->IsLoggedIn());
        QVERIFY(rejected.isEmpty());
    } else {
        QVERIFY(rejected.count() == 1 || rejected.wait(Bound(3000)));
        QVERIFY(disconnected.count() == 1 || disconnected.wait(Bound(3000)));
        QVERIFY(login.isEmpty());
        // A rejected device's reported id is not kept; ProductId still reads "NV00".
        QCOMPARE(m_Session->ProductId(), QString("NV00"));
    }
}

void CameraSessionTest::settingsRead()
{
    QVERIFY(startCamera());
    QSignalSpy recording(m_Session.get(), &CameraSession::RecordingStatusChanged);
    QVERIFY(connectSession());
    QVERIFY(recording.wait(Bound(3000)));
    m_Session->StopStatusPoll();
    // The emulator forgets what was sent so far, so only the read's commands remain to compare.
    QVERIFY(m_Camsim->control("clear-sent").value("ok").toBool());
    QSignalSpy read(m_Session.get(), &CameraSession::SettingsRead);
    m_Session->ReadSettings();
    // ReadSettings stops the status poll at once.
    QVERIFY(!m_Session->IsPolling());
    QVERIFY(read.wait(Bound(3000)));
    QCOMPARE(m_Session->ReceiveType(), ReceiveState::SettingDialog);
    const QStringList expected{"CMD_GETWIFI", "CMD_GET_SCHED_CNFG", "CMD_GET_FRONT_SETTING_RESPLUTION",
                               "CMD_GET_FRONT_CAMERARESPLUTION", "CMD_GET_ARGSETTING"};
    QStringList sent = m_Camsim->sentCommands();
    // Poll commands are dropped so that only the order of the five read requests is compared.
    sent.removeAll("CMD_GET_Control_Recording");
    QCOMPARE(sent, expected);
    QVERIFY(!m_Session->IsPolling());
    const DeviceSettings& settings = m_Session->Settings();
    QVERIFY(!settings.wifiName.isEmpty());
    QVERIFY(!settings.resolutionNames.isEmpty());
    // Neither value is left at 255 once the read ends.
    QVERIFY(settings.videoLength != 255 && settings.gpsUpdate != 255);
    QCOMPARE(settings.maintenancePassword, QString(kMaintPassword));
}

bool CameraSessionTest::connectTo(FakeCamera& camera, const SessionTimings& timings)
{
    if (!camera.listen())
        return false;
    m_Session = std::make_unique<CameraSession>(camera.endpoint(), timings);
    if (!connectSession())
        return false;
    // No poll commands mix with the requests a fake camera records.
    m_Session->StopStatusPoll();
    return true;
}

void CameraSessionTest::settingsReadJoinsPieces_data()
{
    QTest::addColumn<QList<QByteArray>>("wifiReport");
    QTest::addColumn<QByteArray>("omit");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<quint8>("quality");
    const QByteArray tail = "MODE:APHW_MODE:2.4GCHANNEL:6IGBC:0END";
    QTest::newRow("whole Wi-Fi report")
        << QList<QByteArray>{"CMD_WIFI_INFOWIFINAME:NORVA_DVRWIFIPASSWORD:12345678" + tail} << QByteArray()
        << QByteArray("NORVA_DVR") << QByteArray("12345678") << quint8(2);
    // The name is kept as raw bytes, and the password contains "MODE" without a colon split across
    // both pieces, which must stay part of the password.
    QTest::newRow("report cut in the password, name not UTF-8")
        << QList<QByteArray>{"CMD_WIFI_INFOWIFINAME:\xff\xfeNet\x80WIFIPASSWORD:abcMO", "DExyz123" + tail}
        << QByteArray() << QByteArray("\xff\xfeNet\x80") << QByteArray("abcMODExyz123") << quint8(2);
    // With QUAITY left out of the settings reply, quality is expected as NoValue.
    QTest::newRow("quality left out") << QList<QByteArray>{"CMD_WIFI_INFOWIFINAME:Caf\xc3\xa9_DVRWIFIPASSWORD:" +
                                                           QByteArray("12345678") + tail}
                                      << QByteArray("QUAITY") << QByteArray("Caf\xc3\xa9_DVR")
                                      << QByteArray("12345678") << NoValue;
}

void CameraSessionTest::settingsReadJoinsPieces()
{
    QFETCH(QList<QByteArray>, wifiReport);
    QFETCH(QByteArray, omit);
    FakeCamera camera;
    SessionTimings timings = ShortTimings();
    // Unscaled and long, so the gaps between pieces never end the read.
    timings.operationTimeoutMs = 5000;
    QVERIFY(connectTo(camera, timings));
    AnswerSettingsRead(camera, QByteArray(), omit);
    // Replaces the empty Wi-Fi report registered just before with the row's pieces.
    camera.answer("CMD_GETWIFI", wifiReport);
    QSignalSpy read(m_Session.get(), &CameraSession::SettingsRead);
    QSignalSpy timedOut(m_Session.get(), &CameraSession::OperationTimedOut);
    m_Session->ReadSettings();
    QVERIFY(read.wait(Bound(5000)));
    QVERIFY(timedOut.isEmpty());
    QCOMPARE(m_Session->ReceiveType(), ReceiveState::SettingDialog);
    QVERIFY(!m_Session->IsOperationPending());
    const DeviceSettings& settings = m_Session->Settings();
    QTEST(settings.wifiName, "name");
    QTEST(settings.wifiPassword, "password");
    // The report's "CHANNEL:6" is expected as 5.
    QCOMPARE(settings.wifiChannel, quint8(5));
    QTEST(settings.quality, "quality");
    QCOMPARE(settings.collision, LookupValueIndex(CollisionNames, "MID"));
    QCOMPARE(settings.gpsUpdate, quint8(0));
    QCOMPARE(settings.version, QString("NV-1.2.3"));
    QCOMPARE(settings.resolutionNames, QStringList({"1080P", "720P"}));
}

void CameraSessionTest::silentCameraEndsTheSettingsRead()
{
    // The camera answers the first request and then nothing.
    FakeCamera camera;
    QVERIFY(connectTo(camera));
    // Only the first request is answered; the later ones stay unanswered.
    camera.answer("CMD_GETWIFI", {"CMD_WIFI_INFOWIFINAME:NORVA_DVRWIFIPASSWORD:12345678MODE:APHW_MODE:2.4GCHANNEL:6END"});
    QSignalSpy read(m_Session.get(), &CameraSession::SettingsRead);
    QSignalSpy timedOut(m_Session.get(), &CameraSession::OperationTimedOut);
    m_Session->ReadSettings();
    QVERIFY(timedOut.wait(Bound(3000)));
    QVERIFY(read.isEmpty());
    // The time-out returns the session to Idle and restarts the poll.
    QCOMPARE(m_Session->ReceiveType(), ReceiveState::Idle);
    QVERIFY(m_Session->IsPolling());
    // The read moved on to its second request before falling silent.
    QVERIFY(camera.requests().contains("CMD_GET_SCHED_CNFG"));
}

void CameraSessionTest::repliesOfAnyStateKeepTheState()
{
    QVERIFY(startCamera({"--fault", "mute"}));
    QVERIFY(connectSession());
    QCOMPARE(m_Session->ReceiveType(), ReceiveState::RecordStatus);
    QSignalSpy clock(m_Session.get(), &CameraSession::CameraClockReported);
    QSignalSpy gps(m_Session.get(), &CameraSession::GpsStatusReported);
    // Two replies glued in one send, both of a kind handled in any state.
    QVERIFY(m_Camsim->control("send CMD_ACK_GpsStatus:flashCMD_ACK_CurrentDateTime:2024/01/02_03:04:05")
                .value("ok")
                .toBool());
    QVERIFY(clock.wait(Bound(3000)));
    QCOMPARE(clock.first(), (QList<QVariant>{2024, 1, 2, 3, 4, 5}));
    QCOMPARE(gps.count(), 1);
    QCOMPARE(gps.first().at(0).toString(), QString("flash"));
    // Handling them does not change the state the session was in.
    QCOMPARE(m_Session->ReceiveType(), ReceiveState::RecordStatus);
}

void CameraSessionTest::photoNoticeOnlyWhenIdle()
{
    QVERIFY(startCamera({"--fault", "mute"}));
    QVERIFY(connectSession());
    // Puts the session outside any exchange without restarting the poll.
    m_Session->EndExchangeWithoutPoll();
    QSignalSpy photo(m_Session.get(), &CameraSession::PhotoTaken);
    QSignalSpy clock(m_Session.get(), &CameraSession::CameraClockReported);
    // Without "TYPE:picture" the notice is not a new photo; the clock reply
    // sent after it tells when the camera's burst has been handled.
    QVERIFY(m_Camsim->control("send CMD_CB_GETCAMFILENAME:a.jpgTYPE:normal").value("ok").toBool());
    QVERIFY(m_Camsim->control("send CMD_ACK_CurrentDateTime:2024/01/02_03:04:05").value("ok").toBool());
    QVERIFY(clock.wait(Bound(3000)));
    QVERIFY(photo.isEmpty());
    QVERIFY(m_Camsim->control("send CMD_CB_GETCAMFILENAME:b.jpgTYPE:picture").value("ok").toBool());
    QVERIFY(photo.wait(Bound(3000)));
    // The signal carries the whole notice text.
    QCOMPARE(photo.first().at(0).toString(), QString("CMD_CB_GETCAMFILENAME:b.jpgTYPE:picture"));
}

void CameraSessionTest::watchesSeeRepliesFirst()
{
    // The operation clock must not end the card check while the test runs.
    SessionTimings timings = ShortTimings();
    timings.operationTimeoutMs = 60000;
    QVERIFY(startCamera({"--fault", "mute"}, timings));
    QVERIFY(connectSession());
    m_Session->EndExchangeWithoutPoll();
    QStringList watched;
    QStringList checked;
    // The watch lives as long as this object.
    auto owner = std::make_unique<QObject>();
    // The watch takes replies it returns true for, except while the session is in one of the
    // listed states.
    m_Session->AddReplyWatch(
        owner.get(),
        [&watched](const QString& text) {
            if (!text.startsWith("CMD_GET_ACK_FORMAT_STATUS"))
                return false;
            watched << text;
            return true;
        },
        {ReceiveState::SdCheck});
    m_Session->SetStateHandler(ReceiveState::SdCheck, [&checked](const QString& text) { checked << text; });
    QSignalSpy clock(m_Session.get(), &CameraSession::CameraClockReported);
    // The clock reply after each reply tells when the camera's burst has
    // been handled.
    const auto sendAndSettle = [&](const char* reply) {
        clock.clear();
        return m_Camsim->control(QStringLiteral("send ") + reply).value("ok").toBool() &&
               m_Camsim->control("send CMD_ACK_CurrentDateTime:2024/01/02_03:04:05").value("ok").toBool() &&
               clock.wait(Bound(3000));
    };
    QVERIFY(sendAndSettle("CMD_GET_ACK_FORMAT_STATUS_BUSY"));
    // Outside an exchange the watch sees the reply first and takes it.
    QCOMPARE(watched, QStringList{"CMD_GET_ACK_FORMAT_STATUS_BUSY"});
    // Not in a state the watch left out: the reply answers the exchange.
    m_Session->BeginExchange(ReceiveState::SdCheck);
    QVERIFY(sendAndSettle("CMD_GET_ACK_FORMAT_STATUS_IDLE"));
    // The state handler gets the reply, and the watch does not.
    QCOMPARE(checked, QStringList{"CMD_GET_ACK_FORMAT_STATUS_IDLE"});
    // The registration ends with its owner.
    owner.reset();
    m_Session->EndExchangeWithoutPoll();
    QVERIFY(sendAndSettle("CMD_GET_ACK_FORMAT_STATUS_ERR"));
    // The watch is gone with its owner, so the third reply is not added.
    QCOMPARE(watched.size(), 1);
}

void CameraSessionTest::silentCameraEndsTheOperation()
{
    QVERIFY(startCamera({"--fault", "mute"}));
    QVERIFY(connectSession());
    QSignalSpy timedOut(m_Session.get(), &CameraSession::OperationTimedOut);
    // The camera is muted, so the exchange gets no answer.
    m_Session->BeginExchange(ReceiveState::SdCheck);
    // The poll stops while an exchange is open.
    QVERIFY(!m_Session->IsPolling());
    QVERIFY(timedOut.wait(Bound(3000)));
    QCOMPARE(m_Session->ReceiveType(), ReceiveState::Idle);
    // After the time-out the session is Idle and polling again.
    QVERIFY(m_Session->IsPolling());
}

void CameraSessionTest::lostLinkEndsThePendingOperation()
{
    QVERIFY(startCamera({"--fault", "mute"}));
    QVERIFY(connectSession());
    m_Session->BeginExchange(ReceiveState::FileList);
    QSignalSpy disconnected(m_Session.get(), &CameraSession::LinkDisconnected);
    QSignalSpy timedOut(m_Session.get(), &CameraSession::OperationTimedOut);
    // The emulator drops the link while the exchange is open.
    QVERIFY(m_Camsim->control("drop").value("ok").toBool());
    QVERIFY(disconnected.wait(Bound(3000)));
    // True marks a lost link, unlike the false of a requested disconnect.
    QCOMPARE(disconnected.first().at(0).toBool(), true);
    QCOMPARE(m_Session->ReceiveType(), ReceiveState::Idle);
    QVERIFY(!m_Session->IsOperationPending());
    QVERIFY(!m_Session->IsLoggedIn());
    // Waiting twice the operation time-out shows the ended operation fires no late time-out.
    QVERIFY(!timedOut.wait(ShortTimings().operationTimeoutMs * 2));
}

QTEST_GUILESS_MAIN(CameraSessionTest)
#include "test_camera_session.moc"
