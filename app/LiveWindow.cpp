#include "app/LiveWindow.h"

#include "link/CommandChannel.h"
#include "protocol/Protocol.h"
#include "ui_LiveWindow.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QTime>
#include <QToolButton>

#include <chrono>

namespace {

// One key of the camera: its icon, what it does in each mode, and the
// command it sends there. Enter has no pan/tilt/zoom function.
struct DirectionKey {
    const char* iconPath;
    const char* osdName;
    const char* ptzName;
    const char* menuCommand;
    const char* ptzCommand;
};

// In the order of Tag_DirectionKey.
const DirectionKey DirectionKeys[] = {
    {":/Icon/Resource/direction_up.png", QT_TRANSLATE_NOOP("LiveWindow", "Up"), QT_TRANSLATE_NOOP("LiveWindow", "Near"),
     Protocol::MenuUp, Protocol::PtzNear},
    {":/Icon/Resource/direction_down.png", QT_TRANSLATE_NOOP("LiveWindow", "Down"),
     QT_TRANSLATE_NOOP("LiveWindow", "Far"), Protocol::MenuDown, Protocol::PtzFar},
    {":/Icon/Resource/direction_left.png", QT_TRANSLATE_NOOP("LiveWindow", "Left"),
     QT_TRANSLATE_NOOP("LiveWindow", "Wide"), Protocol::MenuLeft, Protocol::PtzWide},
    {":/Icon/Resource/direction_right.png", QT_TRANSLATE_NOOP("LiveWindow", "Right"),
     QT_TRANSLATE_NOOP("LiveWindow", "Tele"), Protocol::MenuRight, Protocol::PtzTele},
    {":/Icon/Resource/enter.png", QT_TRANSLATE_NOOP("LiveWindow", "Enter"), QT_TRANSLATE_NOOP("LiveWindow", "Enter"),
     Protocol::MenuEnter, nullptr},
};

// How the window shows one recording state of the camera.
struct RecordingLook {
    int type;
    const char* buttonText; // nullptr: the button keeps its text
    const char* iconPath;   // nullptr: the icon stays
    const char* toolTip;
};

const char RecordButtonStart[] = QT_TRANSLATE_NOOP("LiveWindow", "MRecord");
const char RecordButtonStop[] = QT_TRANSLATE_NOOP("LiveWindow", "Stop MRec");

const RecordingLook RecordingLooks[] = {
    {0, RecordButtonStop, ":/Icon/Resource/manual_record.png", QT_TRANSLATE_NOOP("LiveWindow", "Manual recording")},
    {1, RecordButtonStart, ":/Icon/Resource/conti_record.png",
     QT_TRANSLATE_NOOP("LiveWindow", "Continuous recording")},
    {2, RecordButtonStart, ":/Icon/Resource/motion_record.png", QT_TRANSLATE_NOOP("LiveWindow", "Motion recording")},
    {3, RecordButtonStart, ":/Icon/Resource/Record.png", QT_TRANSLATE_NOOP("LiveWindow", "Recording")},
};
const RecordingLook NotRecording = {-1, RecordButtonStart, ":/Icon/Resource/Blank.png",
                                    QT_TRANSLATE_NOOP("LiveWindow", "Not recording")};
const RecordingLook UnknownRecording = {-1, nullptr, nullptr, QT_TRANSLATE_NOOP("LiveWindow", "Recording state")};

const char GpsIcon[] = ":/Icon/Resource/GPS.png";
const char BlankIcon[] = ":/Icon/Resource/Blank.png";
const char GpsUnknown[] = QT_TRANSLATE_NOOP("LiveWindow", "GPS state");
const char GpsOn[] = QT_TRANSLATE_NOOP("LiveWindow", "GPS on");
const char GpsOff[] = QT_TRANSLATE_NOOP("LiveWindow", "GPS off");
const char StreamNotAnswering[] =
    QT_TRANSLATE_NOOP("LiveWindow", "The camera's live stream is not answering. Still trying...");

const QSize IndicatorSize(32, 32);

const char DirectionKeyStyle[] =
    "QToolButton { background-color: rgba(255, 178, 0, 100%); border: 1px solid transparent; "
    "border-radius: 4px; margin: 0px; padding: 2px; border-style: outset; }\n"
    "QToolButton:checked { background-color: transparent; border: 1px solid #1464A0; }\n"
    "QToolButton:checked:disabled { border: 1px solid #14506E; }\n"
    "QToolButton:pressed { margin: 2px; background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, "
    "stop: 0 #dadbde, stop: 1 #f61010); border: 2px solid #1464A0; }\n"
    "QToolButton:disabled { border: none; }\n"
    "QToolButton:hover { border: 3px solid #148CD2; }";

// Room around the text of the record and snapshot buttons.
constexpr int ButtonTextMargin = 24;
// Room around the camera's date and time.
constexpr int ClockTextMargin = 6;
// A camera reading older than this is shown advanced by its age...
constexpr qint64 ClockAdvanceMs = 1500;
// ...and one older than this is no reading at all.
constexpr qint64 ClockStaleMs = 10000;
constexpr qint64 DayMs = 24 * 60 * 60 * 1000;
// The photo notice: its prefix, and the key that ends the file name.
constexpr int NoticePrefixLength = sizeof(Protocol::NoticeCamFileName) - 1;
const QString NoticeTypeKey = QStringLiteral("TYPE:");
// A file name longer than this comes from a confused camera; the title
// shows only its start.
constexpr int MaxShownNameLength = 128;

QPixmap IndicatorPixmap(const char* path)
{
    // Through QIcon, so that the @2x picture is used on a high-density screen.
    return QIcon(QLatin1String(path)).pixmap(IndicatorSize);
}

qint64 SteadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

const char* TrueFalse(bool value)
{
    return value ? "true" : "false";
}

}  // namespace

LiveWindow::LiveWindow(PlayerFactory makePlayer, LiveWindowTiming timing)
    : QWidget(nullptr),
      ui(new Ui::LiveWindow),
      m_MakePlayer(std::move(makePlayer)),
      m_Timing(std::move(timing)),
      m_Supervisor(m_Timing),
      m_RecordButtonText(RecordButtonStart),
      m_GpsToolTip(GpsUnknown),
      m_RecordingToolTip(UnknownRecording.toolTip)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);

    connect(&m_OneSecondTimer, &QTimer::timeout, this, &LiveWindow::OneSecondInterval);
    m_OneSecondTimer.start(m_Timing.tickMs);

    connect(&m_Supervisor, &LiveStreamSupervisor::TearDown, this, &LiveWindow::TearDownStream);
    connect(&m_Supervisor, &LiveStreamSupervisor::Rebuild, this, &LiveWindow::OnRestartTimeout);
    // Stream trouble is said in the window, never in a dialog: a dialog
    // would pop up again with every failed attempt.
    ui->label_StreamState->hide();
    connect(&m_Supervisor, &LiveStreamSupervisor::NotAnsweringChanged, ui->label_StreamState, &QWidget::setVisible);

    // A photo notice that never comes must not leave the keys dead.
    m_SnapshotTimer.setSingleShot(true);
    m_SnapshotTimer.setInterval(m_Timing.snapshotTimeoutMs);
    connect(&m_SnapshotTimer, &QTimer::timeout, this, &LiveWindow::OnSnapshotTimeout);

    BuildPlayer();

    const QList<QLabel*> seekLabels = ui->seek->findChildren<QLabel*>();
    if (!seekLabels.isEmpty())
        m_ElapsedLabel = seekLabels.first();

    ShowNoCameraDateTime();
    // The form's 90 pixels do not hold a bold date in every font, and the
    // row is full enough that a label would be squeezed to its minimum.
    for (QLabel* clock : {ui->label_CameraDay, ui->label_CameraTime}) {
        const int textWidth = clock->fontMetrics().horizontalAdvance(QStringLiteral("0000/00/00"));
        clock->setMinimumWidth(qMax(clock->minimumWidth(), textWidth + ClockTextMargin));
    }

    m_DirectionButtons = {ui->toolButton_Up, ui->toolButton_Down, ui->toolButton_Left, ui->toolButton_Right,
                          ui->toolButton_Enter};
    for (int key = 0; key < KEY_COUNT; ++key) {
        m_DirectionButtons[key]->setIcon(QIcon(QLatin1String(DirectionKeys[key].iconPath)));
        m_DirectionButtons[key]->setStyleSheet(QLatin1String(DirectionKeyStyle));
    }
    ApplyKeyMode();

    setWindowTitle(tr("Norva_DVR LiveWindow"));
    m_IsRecording = false;
    m_record_type = -1;
    ApplyTexts();
    AdjustButtonWidths();
}

LiveWindow::~LiveWindow()
{
    SendStopPair();
    m_Supervisor.Stop();
    if (m_Player != nullptr) {
        m_Player->disconnect(this);
        m_Player.reset();
    }
}

qint64 LiveWindow::Now() const
{
    return m_Timing.now ? m_Timing.now() : SteadyMs();
}

void LiveWindow::AdjustButtonWidths()
{
    const QFontMetrics metrics = ui->toolButton_Record->fontMetrics();
    const int recordWidth = qMax(metrics.horizontalAdvance(tr(RecordButtonStop)),
                                 metrics.horizontalAdvance(tr(RecordButtonStart)));
    ui->toolButton_Record->setMinimumWidth(recordWidth + ButtonTextMargin);
    ui->toolButton_Snapshot->setMinimumWidth(metrics.horizontalAdvance(tr("Snapshot")) + ButtonTextMargin);
}

void LiveWindow::ApplyTexts()
{
    ui->toolButton_Record->setText(tr(m_RecordButtonText));
    ui->label_GpsStatus->setAccessibleName(tr("GPS status"));
    ui->label_GpsStatus->setToolTip(tr(m_GpsToolTip));
    ui->label_CameraStatus->setAccessibleName(tr("Camera recording status"));
    ui->label_CameraStatus->setToolTip(tr(m_RecordingToolTip));
    ui->label_StreamState->setText(tr(StreamNotAnswering));
}

void LiveWindow::ApplyKeyMode()
{
    const bool ptz = ui->radioButton_PTZ->isChecked();
    for (int key = 0; key < KEY_COUNT; ++key) {
        const QString name = tr(ptz ? DirectionKeys[key].ptzName : DirectionKeys[key].osdName);
        m_DirectionButtons[key]->setToolTip(name);
        m_DirectionButtons[key]->setAccessibleName(name);
    }
}

void LiveWindow::SetCameraControlsEnabled(bool on)
{
    for (QToolButton* button : m_DirectionButtons)
        button->setEnabled(on);
    ui->toolButton_Record->setEnabled(on);
    ui->toolButton_Snapshot->setEnabled(on);
}

void LiveWindow::StartLive(CommandChannel* link, const QString& streamUrl, int level)
{
    m_ControlLevel = level;
    const bool controls = m_ControlLevel != 0;
    ui->toolButton_Record->setVisible(true);
    SetCameraControlsEnabled(controls);
    ui->radioButton_OSD->setEnabled(controls);
    ui->radioButton_PTZ->setEnabled(controls);

    m_Link = link;
    m_StreamUrl = streamUrl;

    OpenStream();
    m_LiveClockStart = Now();
    UpdateLiveElapsed();

    show();
    Send(Protocol::GetGpsStatus);
}

void LiveWindow::OneSecondInterval()
{
    UpdateLiveElapsed();
    if (m_CameraClockStart >= 0) {
        const qint64 age = Now() - m_CameraClockStart;
        if (age > ClockStaleMs)
            ShowNoCameraDateTime();
        else if (age > ClockAdvanceMs)
            ShowCameraDateTime(m_CameraDateTime.addMSecs(age));
    }
    Send(Protocol::GetCurrentDateTime);
    Send(Protocol::GetGpsStatus);
}

void LiveWindow::UpdateLiveElapsed()
{
    if (m_ElapsedLabel == nullptr || m_LiveClockStart < 0)
        return;
    const QTime elapsed = QTime::fromMSecsSinceStartOfDay(static_cast<int>((Now() - m_LiveClockStart) % DayMs));
    m_ElapsedLabel->setText(elapsed.toString(elapsed.hour() > 0 ? QStringLiteral("hh:mm:ss") : QStringLiteral("mm:ss")));
}

void LiveWindow::SetCameraDateTime(int year, int month, int day, int hour, int minute, int second)
{
    const QDateTime reading(QDate(year, month, day), QTime(hour, minute, second));
    if (!reading.isValid())
        return;
    m_CameraDateTime = reading;
    m_CameraClockStart = Now();
    ShowCameraDateTime(m_CameraDateTime);
}

void LiveWindow::ShowCameraDateTime(const QDateTime& dateTime)
{
    ui->label_CameraDay->setText(dateTime.toString(QStringLiteral("yyyy/MM/dd")));
    ui->label_CameraTime->setText(dateTime.toString(QStringLiteral("HH:mm:ss")));
}

void LiveWindow::ShowNoCameraDateTime()
{
    ui->label_CameraDay->setText(QStringLiteral("----/--/--"));
    ui->label_CameraTime->setText(QStringLiteral("--:--:--"));
}

void LiveWindow::SetGpsStatus(bool on)
{
    ui->label_GpsStatus->setPixmap(IndicatorPixmap(on ? GpsIcon : BlankIcon));
    m_GpsToolTip = on ? GpsOn : GpsOff;
    ApplyTexts();
}

void LiveWindow::SetCameraRecordingIcon(bool isRecording, int type)
{
    const RecordingLook* look = &UnknownRecording;
    if (!isRecording) {
        look = &NotRecording;
    } else {
        for (const RecordingLook& candidate : RecordingLooks) {
            if (candidate.type == type)
                look = &candidate;
        }
    }
    if (look->buttonText != nullptr)
        m_RecordButtonText = look->buttonText;
    if (look->iconPath != nullptr) {
        ui->label_CameraStatus->setPixmap(IndicatorPixmap(look->iconPath));
        m_RecordingToolTip = look->toolTip;
    }
    ApplyTexts();

    m_record_type = isRecording ? type : -1;
    m_IsRecording = isRecording;
    qCDebug(lcLive).noquote().nospace() << "SetCameraRecordingIcon m_IsRecording = " << TrueFalse(m_IsRecording)
                                        << ", m_record_type = " << m_record_type;
}

void LiveWindow::OnRecordingStatusChanged(bool isRecording, int recType)
{
    qCDebug(lcLive).noquote().nospace() << "LiveWindow received recording update: isRecording="
                                        << TrueFalse(isRecording) << ", recType=" << recType;
    m_IsRecording = isRecording;
    m_record_type = recType;
    SetCameraRecordingIcon(isRecording, recType);
}

void LiveWindow::on_toolButton_Record_clicked()
{
    if (!m_IsRecording || m_record_type != 0) {
        // Not recording, or the camera records on its own (continuously or
        // on motion): either way the user asks for a manual recording.
        Send(Protocol::ControlRecordingOn);
        m_IsRecording = true;
        m_record_type = 0;
    } else {
        Send(Protocol::ControlRecordingOff);
        m_IsRecording = false;
        m_record_type = -1;
    }
    qCDebug(lcLive).noquote().nospace() << "on_toolButton_Record_clicked m_IsRecording = " << TrueFalse(m_IsRecording)
                                        << ", m_record_type = " << m_record_type;
    // The button follows the camera's answer, not the click.
    Send(Protocol::GetControlRecording);
}

void LiveWindow::on_toolButton_Snapshot_clicked()
{
    Send(Protocol::ControlPhotograph);
    SetCameraControlsEnabled(false);
    m_SnapshotTimer.start();
}

void LiveWindow::OnSnapshotTaken(const QString& notification)
{
    m_SnapshotTimer.stop();
    const QString rest = notification.mid(NoticePrefixLength);
    const int typeAt = rest.indexOf(NoticeTypeKey);
    const QString name = (typeAt < 0 ? rest : rest.left(typeAt)).left(MaxShownNameLength);
    setWindowTitle(tr("Norva_DVR LiveWindow") + QStringLiteral(" (") + name + QLatin1Char(')'));
    SetCameraControlsEnabled(true);
}

void LiveWindow::OnSnapshotTimeout()
{
    qCDebug(lcLive) << "LiveWindow: no photo notice within" << m_Timing.snapshotTimeoutMs << "ms";
    setWindowTitle(tr("Norva_DVR LiveWindow (snapshot not confirmed)"));
    SetCameraControlsEnabled(true);
}

void LiveWindow::on_radioButton_OSD_clicked()
{
    ApplyKeyMode();
    m_DirectionButtons[KEY_ENTER]->setEnabled(true);
}

void LiveWindow::on_radioButton_PTZ_clicked()
{
    ApplyKeyMode();
    m_DirectionButtons[KEY_ENTER]->setEnabled(false);
}

void LiveWindow::SendMenuKey(Tag_DirectionKey key)
{
    if (ui->radioButton_OSD->isChecked())
        Send(DirectionKeys[key].menuCommand);
}

void LiveWindow::SendPtzKey(Tag_DirectionKey key)
{
    if (ui->radioButton_PTZ->isChecked())
        Send(DirectionKeys[key].ptzCommand);
}

void LiveWindow::SendPtzReset()
{
    if (ui->radioButton_PTZ->isChecked())
        Send(Protocol::PtzReset);
}

void LiveWindow::on_toolButton_Up_clicked()
{
    SendMenuKey(KEY_UP);
}

void LiveWindow::on_toolButton_Up_pressed()
{
    SendPtzKey(KEY_UP);
}

void LiveWindow::on_toolButton_Up_released()
{
    SendPtzReset();
}

void LiveWindow::on_toolButton_Down_clicked()
{
    SendMenuKey(KEY_DOWN);
}

void LiveWindow::on_toolButton_Down_pressed()
{
    SendPtzKey(KEY_DOWN);
}

void LiveWindow::on_toolButton_Down_released()
{
    SendPtzReset();
}

void LiveWindow::on_toolButton_Left_clicked()
{
    SendMenuKey(KEY_LEFT);
}

void LiveWindow::on_toolButton_Left_pressed()
{
    SendPtzKey(KEY_LEFT);
}

void LiveWindow::on_toolButton_Left_released()
{
    SendPtzReset();
}

void LiveWindow::on_toolButton_Right_clicked()
{
    SendMenuKey(KEY_RIGHT);
}

void LiveWindow::on_toolButton_Right_pressed()
{
    SendPtzKey(KEY_RIGHT);
}

void LiveWindow::on_toolButton_Right_released()
{
    SendPtzReset();
}

void LiveWindow::on_toolButton_Enter_clicked()
{
    SendMenuKey(KEY_ENTER);
}

bool LiveWindow::IsLinkConnected() const
{
    return m_Link != nullptr && m_Link->IsLinkConnected();
}

void LiveWindow::Send(const char* command)
{
    // A command sent over a link that is down would be lost anyway.
    if (IsLinkConnected())
        m_Link->SendCommand(QLatin1String(command));
}

void LiveWindow::SendStopPair()
{
    Send(Protocol::RtspTransStop);
    Send(Protocol::LiveStop);
}

void LiveWindow::BuildPlayer()
{
    m_Player = m_MakePlayer ? m_MakePlayer() : nullptr;
    if (m_Player == nullptr)
        return;
    connect(m_Player.get(), &MediaPlayer::FrameReady, this, &LiveWindow::OnFrameReady);
}

void LiveWindow::OpenStream()
{
    if (m_Player == nullptr || m_StreamUrl.isEmpty())
        return;
    m_Player->Open(m_StreamUrl, MediaPlayer::Source::Rtsp);
    m_Supervisor.Watch(m_Player.get());
}

void LiveWindow::DiscardPlayer()
{
    if (m_Player == nullptr)
        return;
    // The player may be the sender of the signal that brought us here; it
    // goes once that signal has returned, and tells us nothing more.
    m_Player->disconnect(this);
    m_Player.release()->deleteLater();
}

void LiveWindow::RestartStream()
{
    m_Supervisor.Fail(LiveStreamSupervisor::Failure::Requested);
}

void LiveWindow::TearDownStream()
{
    qCDebug(lcLive) << "RestartStream: full teardown of VLC stack...";
    if (m_Player != nullptr)
        m_Player->Stop();
    SendStopPair();
    DiscardPlayer();
}

void LiveWindow::OnRestartTimeout()
{
    qCDebug(lcLive) << "OnRestartTimeout: rebuilding entire VLC stack...";
    Send(Protocol::RtspTransStart);
    BuildPlayer();
    OpenStream();
    qCDebug(lcLive) << "OnRestartTimeout: full VLC stack rebuilt and stream opened";
}

void LiveWindow::OnFrameReady(const QImage& frame)
{
    ui->LiveVideo->ShowFrame(frame);
}

void LiveWindow::closeEvent(QCloseEvent* event)
{
    SendStopPair();
    m_Supervisor.Stop();
    m_SnapshotTimer.stop();
    Q_EMIT WindowClose();
    event->accept();
}

void LiveWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        ApplyKeyMode();
        ApplyTexts();
        AdjustButtonWidths();
    }
    QWidget::changeEvent(event);
}
