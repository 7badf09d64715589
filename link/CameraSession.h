#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVector>

#include <functional>

#include "link/CommandChannel.h"
#include "link/SessionTimings.h"
#include "protocol/CameraEndpoint.h"

class QTimer;
class SettingsReader;
class TcpClient;
class WifiCommand;
struct DeviceSettings;

// Which reply sequence the session is in; replies carry no request id, so
// this alone says what a reply answers.
// The numbers are those the traces print.
enum class ReceiveState {
    Idle = 0,
    FileList = 1,
    SdCheck = 2,
    PictureList = 4,
    CameraSetting = 7,
    Delete = 8,
    RecordStatus = 9,
    SettingDialog = 10,
};

inline uint qHash(ReceiveState state, uint seed = 0)
{
    return ::qHash(static_cast<int>(state), seed);
}

// The command link with one camera and everything that belongs to the link
// itself: connecting and its time-out, the recording poll, the receive state,
// the replies valid in any state, the device check, the login state and the
// settings read. Feature objects register a handler for the receive states
// they own and run their exchanges through the session, which alone moves
// the receive state; jobs that outlive any exchange register a watch.
// Windows listen to the signals. Nothing here shows a widget.
class CameraSession : public QObject, public CommandChannel
{
    Q_OBJECT
public:
    explicit CameraSession(const CameraEndpoint& endpoint, const SessionTimings& timings = SessionTimings(),
                           QObject* parent = nullptr);
    ~CameraSession() override;

    const CameraEndpoint& Endpoint() const { return m_Endpoint; }
    const SessionTimings& Timings() const { return m_Timings; }
    // For the operations started from now on: a test shortens it once the
    // exchanges it does not test (connecting, logging in) are done.
    void SetOperationTimeout(int ms) { m_Timings.operationTimeoutMs = ms; }

    // Starts connecting; LinkConnected or ConnectTimedOut follows.
    void Connect();
    // The user's disconnect: the link closes and the poll stops; a link that
    // was up reports LinkDisconnected.
    void Disconnect();
    // The connection has been established and not lost since.
    bool IsConnected() const { return m_IsConnected; }

    void SendCommand(const QString& text) override;
    void SendCommandBytes(const QByteArray& bytes) override;
    bool IsLinkConnected() const override;

    ReceiveState ReceiveType() const { return m_ReceiveType; }
    using ReplyHandler = std::function<void(const QString& text)>;
    // Replies that arrive in this state go to the handler, after the replies
    // valid in any state have been taken.
    void SetStateHandler(ReceiveState receiveType, ReplyHandler handler);
    // A watch sees every message before the current state's handler does
    // and takes it by returning true; it is not asked in the states listed.
    // The registration ends with its owner.
    using ReplyWatch = std::function<bool(const QString& text)>;
    void AddReplyWatch(QObject* owner, ReplyWatch watch, QVector<ReceiveState> notInStates = {});

    // An exchange with the camera: the poll stops, replies go to the
    // handler of receiveType, and the operation clock runs; every reply the
    // exchange receives restarts it, and a camera that stops answering ends
    // the exchange with OperationTimedOut. Beginning another type moves a
    // running exchange on.
    void BeginExchange(ReceiveState receiveType);
    // The exchange is over: the clock stops, replies go to the idle state
    // and the poll resumes while the link is up.
    void EndExchange();
    // As EndExchange, but the poll stays off: the next exchange waits for
    // the user, and a poll reply must not reach it.
    void EndExchangeWithoutPoll();
    bool IsOperationPending() const;

    void StartStatusPoll();
    void StopStatusPoll();
    bool IsPolling() const;

    const QString& ProductId() const { return m_ProductId; }
    bool IsHVariant() const;
    bool DeviceChecked() const { return m_DeviceChecked; }
    bool IsLoggedIn() const { return m_LoggedIn; }
    void SetLoggedIn() { m_LoggedIn = true; }
    const QString& AdminPassword() const { return m_AdminPassword; }
    const QString& MaintPassword() const { return m_MaintPassword; }

    bool IsRecording() const { return m_IsRecording; }
    int RecordType() const { return m_RecordType; }

    // Reads the camera's settings: SettingsRead follows when the camera's
    // answers parse, OperationTimedOut when it stops answering.
    void ReadSettings();
    const DeviceSettings& Settings() const;

Q_SIGNALS:
    void LinkConnected();
    // operationWasPending: a sequence was cut off and will not be answered.
    void LinkDisconnected(bool operationWasPending);
    void ConnectTimedOut();
    void RecordingStatusChanged(bool isRecording, int recType);
    // The camera identified itself as ours and reported its passwords.
    void LoginWanted(const QString& adminPassword, const QString& maintPassword);
    // The camera is of another maker; the link closes right after.
    void DeviceRejected();
    void OperationTimedOut();
    // The settings are read and the session waits in ReceiveState::SettingDialog.
    void SettingsRead();
    void CameraClockReported(int year, int month, int day, int hour, int minute, int second);
    void GpsStatusReported(const QString& value);
    void PhotoTaken(const QString& notice);

private:
    void ClientConnected();
    void ClientDisconnected();
    void ConnectTimeout();
    void StatusTimeout();
    void OperationTimeout();
    void StartOperationTimer();
    void ReadedData(const QByteArray& data);
    bool HandleAnyStateReply(const QString& text);
    void HandleIdleReply(const QString& text);
    void HandleRecordStatusReply(const QString& text);
    void SettingsRequestWanted(const char* command);
    void SettingsReadFinished();
    void HandleSettingDialogReply(const QString& text);
    void StoreProductId(const QString& productId);
    void RunDeviceCheck();
    bool TakenByWatch(const QString& text);

    CameraEndpoint m_Endpoint;
    SessionTimings m_Timings;
    TcpClient* m_Client = nullptr;
    WifiCommand* m_WifiCommand = nullptr;
    SettingsReader* m_SettingsReader = nullptr;
    QTimer* m_ConnectTimer = nullptr;
    QTimer* m_StatusTimer = nullptr;
    QTimer* m_OperationTimer = nullptr;
    QHash<ReceiveState, ReplyHandler> m_Handlers;
    struct Watch
    {
        QPointer<QObject> owner;
        ReplyWatch take;
        QVector<ReceiveState> notInStates;
    };
    QVector<Watch> m_Watches;

    bool m_IsConnected = false;
    ReceiveState m_ReceiveType = ReceiveState::Idle;
    QString m_ProductId;
    QString m_AdminPassword;
    QString m_MaintPassword;
    bool m_IsRecording = false;
    int m_RecordType = -1;

    // The camera's identity must be checked, whatever order its reports come
    // in, before anyone may log in; a login holds for one connection.
    bool m_ProductIdReceived = false;
    bool m_MaintPasswordReceived = false;
    bool m_DeviceChecked = false;
    bool m_LoggedIn = false;
};
