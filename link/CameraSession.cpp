#include "link/CameraSession.h"

#include <QLoggingCategory>
#include <QTimer>

#include "link/CommandText.h"
#include "link/DeviceSettings.h"
#include "link/SecretMask.h"
#include "link/SettingsReader.h"
#include "link/TcpClient.h"
#include "link/WifiCommand.h"
#include "protocol/Protocol.h"

Q_LOGGING_CATEGORY(lcSession, "norva.session")

namespace {

bool StartsWith(const QString& text, const char* prefix)
{
    return text.startsWith(QLatin1String(prefix));
}

QString After(const QString& text, const char* prefix)
{
    return text.mid(int(qstrlen(prefix)));
}

int FieldNumber(const QString& text, int from, int length)
{
    return text.mid(from, length).toInt();
}

}  // namespace

CameraSession::CameraSession(const CameraEndpoint& endpoint, const SessionTimings& timings, QObject* parent)
    : QObject(parent), m_Endpoint(endpoint), m_Timings(timings)
{
    m_ProductId = QLatin1String(Protocol::ProductIdPlaceholder);
    m_WifiCommand = new WifiCommand(this);
    m_SettingsReader = new SettingsReader(m_WifiCommand, m_Timings, this);
    connect(m_SettingsReader, &SettingsReader::RequestWanted, this, &CameraSession::SettingsRequestWanted);
    connect(m_SettingsReader, &SettingsReader::Answered, this, &CameraSession::StartOperationTimer);
    connect(m_SettingsReader, &SettingsReader::Finished, this, &CameraSession::SettingsReadFinished);
    m_Client = new TcpClient(this);
    connect(m_Client, &TcpClient::NewConnected, this, &CameraSession::ClientConnected);
    connect(m_Client, &TcpClient::NewDisconnected, this, &CameraSession::ClientDisconnected);
    connect(m_Client, &TcpClient::GetReadData, this, &CameraSession::ReadedData);

    m_ConnectTimer = new QTimer(this);
    connect(m_ConnectTimer, &QTimer::timeout, this, &CameraSession::ConnectTimeout);
    m_StatusTimer = new QTimer(this);
    connect(m_StatusTimer, &QTimer::timeout, this, &CameraSession::StatusTimeout);
    m_OperationTimer = new QTimer(this);
    m_OperationTimer->setSingleShot(true);
    connect(m_OperationTimer, &QTimer::timeout, this, &CameraSession::OperationTimeout);

    SetStateHandler(ReceiveState::Idle, [this](const QString& text) { HandleIdleReply(text); });
    SetStateHandler(ReceiveState::RecordStatus, [this](const QString& text) { HandleRecordStatusReply(text); });
    SetStateHandler(ReceiveState::SettingDialog, [this](const QString& text) { HandleSettingDialogReply(text); });
}

CameraSession::~CameraSession()
{
    // The owner is going away: nothing may reach it from the closing link.
    m_Client->disconnect(this);
}

void CameraSession::Connect()
{
    m_Client->ConnectToHost(m_Endpoint.host, m_Endpoint.commandPort);
    m_ConnectTimer->start(m_Timings.connectTimeoutMs);
}

void CameraSession::Disconnect()
{
    m_Client->Close();
    m_ProductId = QLatin1String(Protocol::ProductIdPlaceholder);
    m_StatusTimer->stop();
}

void CameraSession::SendCommand(const QString& text)
{
    m_Client->SendText(text);
}

void CameraSession::SendCommandBytes(const QByteArray& bytes)
{
    m_Client->SendBytes(bytes);
}

bool CameraSession::IsLinkConnected() const
{
    return m_Client->IsConnected();
}

void CameraSession::SetStateHandler(ReceiveState receiveType, ReplyHandler handler)
{
    m_Handlers.insert(receiveType, std::move(handler));
}

void CameraSession::AddReplyWatch(QObject* owner, ReplyWatch watch, QVector<ReceiveState> notInStates)
{
    m_Watches.append(Watch{owner, std::move(watch), std::move(notInStates)});
}

void CameraSession::BeginExchange(ReceiveState receiveType)
{
    m_StatusTimer->stop();
    m_ReceiveType = receiveType;
    StartOperationTimer();
}

void CameraSession::EndExchange()
{
    EndExchangeWithoutPoll();
    if (m_IsConnected)
        StartStatusPoll();
}

void CameraSession::EndExchangeWithoutPoll()
{
    m_StatusTimer->stop();
    m_OperationTimer->stop();
    m_ReceiveType = ReceiveState::Idle;
}

void CameraSession::StartStatusPoll()
{
    m_StatusTimer->start(m_Timings.statusPollMs);
}

void CameraSession::StopStatusPoll()
{
    m_StatusTimer->stop();
}

bool CameraSession::IsPolling() const
{
    return m_StatusTimer->isActive();
}

void CameraSession::StartOperationTimer()
{
    m_OperationTimer->start(m_Timings.operationTimeoutMs);
}

bool CameraSession::IsOperationPending() const
{
    return m_OperationTimer->isActive();
}

bool CameraSession::IsHVariant() const
{
    return m_WifiCommand->IsHVariant();
}

const DeviceSettings& CameraSession::Settings() const
{
    return m_WifiCommand->Settings();
}

void CameraSession::ConnectTimeout()
{
    if (m_Client->IsConnecting()) {
        m_Client->Abort();
        m_ConnectTimer->start(m_Timings.connectRetryMs);
        return;
    }
    // A refused attempt leaves the socket open but unconnected, and abort()
    // does nothing to such a socket: without closing it here the time-out
    // would retry for ever and never tell the user.
    m_Client->Close();
    m_ConnectTimer->stop();
    Q_EMIT ConnectTimedOut();
}

void CameraSession::ClientConnected()
{
    // A new connection is a new camera until it proves otherwise: its
    // identity and the user's login are checked afresh.
    m_ProductIdReceived = false;
    m_MaintPasswordReceived = false;
    m_DeviceChecked = false;
    m_LoggedIn = false;

    m_ReceiveType = ReceiveState::Idle;
    SendCommand(QLatin1String(Protocol::GetProductId));
    SendCommand(QLatin1String(Protocol::GetControlRecording));
    m_ReceiveType = ReceiveState::RecordStatus;
    StartStatusPoll();
    m_ConnectTimer->stop();
    m_IsConnected = true;
    m_RecordType = -1;
    Q_EMIT LinkConnected();
}

void CameraSession::ClientDisconnected()
{
    m_StatusTimer->stop();
    // A sequence cut off by the lost link will never be answered.
    const bool pending = m_OperationTimer->isActive();
    m_SettingsReader->Stop();
    if (pending) {
        m_OperationTimer->stop();
        m_ReceiveType = ReceiveState::Idle;
    }
    m_LoggedIn = false;
    m_IsConnected = false;
    Q_EMIT LinkDisconnected(pending);
}

void CameraSession::StatusTimeout()
{
    SendCommand(QLatin1String(Protocol::GetControlRecording));
    m_ReceiveType = ReceiveState::RecordStatus;
}

void CameraSession::OperationTimeout()
{
    qCDebug(lcSession) << "Operation timeout, m_ReceiveType =" << static_cast<int>(m_ReceiveType);
    m_SettingsReader->Stop();
    m_ReceiveType = ReceiveState::Idle;
    if (m_IsConnected)
        StartStatusPoll();
    Q_EMIT OperationTimedOut();
}

void CameraSession::ReadSettings()
{
    BeginExchange(ReceiveState::CameraSetting);
    qCDebug(lcSession) << "Camera_Setting ...";
    m_SettingsReader->Start();
}

void CameraSession::SettingsRequestWanted(const char* command)
{
    // The link may have gone, or the read ended, during a pause.
    if (m_IsConnected && m_ReceiveType == ReceiveState::CameraSetting)
        SendCommand(QLatin1String(command));
}

void CameraSession::SettingsReadFinished()
{
    m_SettingsReader->Stop();
    if (!m_IsConnected || m_ReceiveType != ReceiveState::CameraSetting)
        return;
    m_OperationTimer->stop();
    m_ReceiveType = ReceiveState::SettingDialog;
    Q_EMIT SettingsRead();
}

void CameraSession::ReadedData(const QByteArray& data)
{
    const QString text = CommandText::Decode(data);
    qCDebug(lcSession) << "------ m_ReceiveType = " << static_cast<int>(m_ReceiveType);

    // What is still delivered from a burst after the link was closed (a
    // failed device check closes it mid-burst) answers nothing any more.
    if (!m_IsConnected) {
        qCDebug(lcSession) << "Dropped after disconnect:" << MaskSecrets(text.left(64));
        return;
    }
    const bool isMessage = StartsWith(text, Protocol::MessagePrefix);
    const bool handled = isMessage && HandleAnyStateReply(text);
    // The settings read joins the pieces of its answers itself; it hears of
    // every message, so that it knows what a later piece belongs to.
    if (m_ReceiveType == ReceiveState::CameraSetting) {
        m_SettingsReader->Receive(data);
        return;
    }
    if (handled)
        return;
    // Elsewhere a piece that does not start a message answers nothing and
    // must not be taken for a reply of the current sequence (it could pass
    // an SD check or repeat a delete).
    if (!isMessage) {
        qCDebug(lcSession) << "Dropped fragment:" << MaskSecrets(text.left(64));
        return;
    }
    // Each answer shows the camera still works on the exchange.
    if (m_OperationTimer->isActive())
        StartOperationTimer();
    const auto handler = m_Handlers.constFind(m_ReceiveType);
    if (handler != m_Handlers.cend())
        (*handler)(text);
}

// Replies that can arrive in any state and never change it: the camera's
// clock and GPS (asked for by the live view) and the camera's identity and
// passwords, which it reports unasked right after a connection and which
// must not be lost to whatever sequence happens to be running.
bool CameraSession::HandleAnyStateReply(const QString& text)
{
    if (StartsWith(text, Protocol::AckCurrentDateTime)) {
        const QString value = After(text, Protocol::AckCurrentDateTime);
        Q_EMIT CameraClockReported(FieldNumber(value, 0, 4), FieldNumber(value, 5, 2), FieldNumber(value, 8, 2),
                                   FieldNumber(value, 11, 2), FieldNumber(value, 14, 2), FieldNumber(value, 17, 2));
        return true;
    }
    if (StartsWith(text, Protocol::AckGpsStatus)) {
        Q_EMIT GpsStatusReported(After(text, Protocol::AckGpsStatus));
        return true;
    }
    if (TakenByWatch(text))
        return true;
    if (StartsWith(text, Protocol::AckProductId)) {
        StoreProductId(After(text, Protocol::AckProductId));
        return true;
    }
    if (StartsWith(text, Protocol::AckGetAdminPassword)) {
        m_AdminPassword = After(text, Protocol::AckGetAdminPassword);
        m_WifiCommand->SetDevicePassword(m_AdminPassword, false);
        qCDebug(lcSession) << "\nAdminPW = " << "***";
        return true;
    }
    if (StartsWith(text, Protocol::AckGetMaintPassword)) {
        m_MaintPassword = After(text, Protocol::AckGetMaintPassword);
        m_WifiCommand->SetDevicePassword(m_MaintPassword, true);
        m_MaintPasswordReceived = true;
        if (m_ProductIdReceived)
            RunDeviceCheck();
        return true;
    }
    return false;
}

bool CameraSession::TakenByWatch(const QString& text)
{
    for (const Watch& watch : qAsConst(m_Watches)) {
        if (watch.owner != nullptr && !watch.notInStates.contains(m_ReceiveType) && watch.take(text))
            return true;
    }
    return false;
}

void CameraSession::HandleIdleReply(const QString& text)
{
    if (StartsWith(text, Protocol::NoticeCamFileName) && text.indexOf(QLatin1String(Protocol::NoticePictureType)) > 0)
        Q_EMIT PhotoTaken(text);
}

void CameraSession::StoreProductId(const QString& productId)
{
    m_ProductId = productId;
    m_WifiCommand->SetHVariant(m_ProductId.size() > 6 && m_ProductId.at(6) == QLatin1Char('H'));
    qCDebug(lcSession) << "Get product id:" << m_ProductId;
    m_ProductIdReceived = true;
    if (m_MaintPasswordReceived && !m_DeviceChecked)
        RunDeviceCheck();
}

void CameraSession::RunDeviceCheck()
{
    m_DeviceChecked = true;
    if (m_ProductId.left(2) == QLatin1String(Protocol::DeviceFamilyPrefix)) {
        m_LoggedIn = false;
        qCDebug(lcSession) << "\nMaintPW = " << "***";
        Q_EMIT LoginWanted(m_AdminPassword, m_MaintPassword);
        return;
    }
    // Listeners hear of it before the link closes, so that the closing is
    // not taken for a lost connection.
    Q_EMIT DeviceRejected();
    Disconnect();
}

void CameraSession::HandleRecordStatusReply(const QString& text)
{
    struct RecordingState
    {
        const char* reply;
        bool recording;
        int type;
    };
    static const RecordingState states[] = {
        {Protocol::AckRecordingManual, true, 0}, {Protocol::AckRecordingConti, true, 1},
        {Protocol::AckRecordingMotion, true, 2}, {Protocol::AckRecordingBusy, true, 3},
        {Protocol::AckRecordingIdle, false, -1},
    };
    for (const RecordingState& state : states) {
        if (!text.contains(QLatin1String(state.reply)))
            continue;
        m_IsRecording = state.recording;
        m_RecordType = state.type;
        m_ReceiveType = ReceiveState::Idle;
        Q_EMIT RecordingStatusChanged(m_IsRecording, m_RecordType);
        return;
    }
    qCDebug(lcSession) << "Unknown recording status:" << MaskSecrets(text.left(BurstTraceBytes));
}

void CameraSession::HandleSettingDialogReply(const QString& text)
{
    if (StartsWith(text, Protocol::AckAdminPassword)) {
        m_AdminPassword = After(text, Protocol::AckAdminPassword);
        m_WifiCommand->SetDevicePassword(m_AdminPassword, false);
    } else if (StartsWith(text, Protocol::AckMaintPassword)) {
        m_MaintPassword = After(text, Protocol::AckMaintPassword);
        m_WifiCommand->SetDevicePassword(m_MaintPassword, true);
    } else {
        qCDebug(lcSession) << "Others Ack:" << MaskSecrets(text.left(BurstTraceBytes));
    }
}
