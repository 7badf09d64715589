/*
 * Builds the live window from its form, fills the five direction keys from a table, and wires both
 * directions. Presses go to the LiveController, and the controller's signals come back to Show
 * methods that update the widgets. Texts are kept as untranslated source strings and pass through
 * tr only when applied, so a LanguageChange can show everything again in the new language. The
 * recording looks are a table indexed by the controller's enum, so its entries must follow that
 * enum's order.
 */
#include "app/LiveWindow.h"

#include "ui_LiveWindow.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QToolButton>

namespace {

// How a direction key looks: its icon and its name in each mode. Enter has
// no pan/tilt/zoom function.
struct DirectionKey {
    // Resource path of the key's icon, the same in both modes.
    const char* iconPath;
    // Untranslated name in on-screen-menu mode, used as the tool tip and the accessible name.
    const char* osdName;
    // Untranslated name in pan/tilt/zoom mode.
    const char* ptzName;
};

// In the order of LiveControl's direction keys.
const DirectionKey DirectionKeys[DirectionKeyCount] = {
    {":/Icon/Resource/direction_up.png", QT_TRANSLATE_NOOP("LiveWindow", "Up"), QT_TRANSLATE_NOOP("LiveWindow", "Near")},
    {":/Icon/Resource/direction_down.png", QT_TRANSLATE_NOOP("LiveWindow", "Down"),
     QT_TRANSLATE_NOOP("LiveWindow", "Far")},
    {":/Icon/Resource/direction_left.png", QT_TRANSLATE_NOOP("LiveWindow", "Left"),
     QT_TRANSLATE_NOOP("LiveWindow", "Wide")},
    {":/Icon/Resource/direction_right.png", QT_TRANSLATE_NOOP("LiveWindow", "Right"),
     QT_TRANSLATE_NOOP("LiveWindow", "Tele")},
    {":/Icon/Resource/enter.png", QT_TRANSLATE_NOOP("LiveWindow", "Enter"), QT_TRANSLATE_NOOP("LiveWindow", "Enter")},
};

// How the window shows one recording state of the camera.
struct RecordingLook {
    // Untranslated record-button text for this state; only manual recording offers to stop.
    const char* buttonText;
    // Resource path of the status icon beside the picture.
    const char* iconPath;
    // Untranslated tool tip of that icon.
    const char* toolTip;
};

// The context "LiveWindow" matches this class's tr, so these strings are found when translated
// there. Both texts are measured by AdjustButtonWidths.
const char RecordButtonStart[] = QT_TRANSLATE_NOOP("LiveWindow", "MRecord");
const char RecordButtonStop[] = QT_TRANSLATE_NOOP("LiveWindow", "Stop MRec");

// In the order of LiveController::Recording.
const RecordingLook RecordingLooks[] = {
    {RecordButtonStart, ":/Icon/Resource/Blank.png", QT_TRANSLATE_NOOP("LiveWindow", "Not recording")},
    {RecordButtonStop, ":/Icon/Resource/manual_record.png", QT_TRANSLATE_NOOP("LiveWindow", "Manual recording")},
    {RecordButtonStart, ":/Icon/Resource/conti_record.png", QT_TRANSLATE_NOOP("LiveWindow", "Continuous recording")},
    {RecordButtonStart, ":/Icon/Resource/motion_record.png", QT_TRANSLATE_NOOP("LiveWindow", "Motion recording")},
    {RecordButtonStart, ":/Icon/Resource/Record.png", QT_TRANSLATE_NOOP("LiveWindow", "Recording")},
};
// Tool tip shown until the controller reports a recording state.
const char UnknownRecording[] = QT_TRANSLATE_NOOP("LiveWindow", "Recording state");

const char GpsIcon[] = ":/Icon/Resource/GPS.png";
const char BlankIcon[] = ":/Icon/Resource/Blank.png";
// GPS tool tip until the first report; ShowGps then replaces it with one of the two below.
const char GpsUnknown[] = QT_TRANSLATE_NOOP("LiveWindow", "GPS state");
const char GpsOn[] = QT_TRANSLATE_NOOP("LiveWindow", "GPS on");
const char GpsOff[] = QT_TRANSLATE_NOOP("LiveWindow", "GPS off");
// Text of label_StreamState, which StreamNotAnsweringChanged shows or hides.
const char StreamNotAnswering[] =
    QT_TRANSLATE_NOOP("LiveWindow", "The camera's live stream is not answering. Still trying...");

// Size asked of QIcon for the GPS and recording marks.
const QSize IndicatorSize(32, 32);

// Style given to every direction key; the checked, pressed, disabled and hover states each change
// the border or background.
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

QPixmap IndicatorPixmap(const char* path)
{
    // Through QIcon, so that the @2x picture is used on a high-density screen.
    return QIcon(QLatin1String(path)).pixmap(IndicatorSize);
}

}  // namespace

// The tool tips start as the unknown states until the controller reports, and the record button
// starts offering to record.
LiveWindow::LiveWindow(PlayerFactory makePlayer, LiveWindowTiming timing)
    : QWidget(nullptr),
      ui(new Ui::LiveWindow),
      m_Controller(std::move(makePlayer), std::move(timing)),
      m_RecordButtonText(RecordButtonStart),
      m_GpsToolTip(GpsUnknown),
      m_RecordingToolTip(UnknownRecording)
{
    ui->setupUi(this);
    // The flag is set before the first show, because setWindowFlags hides a widget that is
    // visible.
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    // Stream trouble is said in the window, never in a dialog: a dialog
    // would pop up again with every failed attempt.
    ui->label_StreamState->hide();

    // The form's 90 pixels do not hold a bold date in every font, and the
    // row is full enough that a label would be squeezed to its minimum.
    for (QLabel* clock : {ui->label_CameraDay, ui->label_CameraTime}) {
        // Measured in the label's own font. For example, a text 80 pixels wide plus the margin of
        // 6 asks for 86, and the form's minimum wins if it is larger.
        const int textWidth = clock->fontMetrics().horizontalAdvance(QStringLiteral("0000/00/00"));
        clock->setMinimumWidth(qMax(clock->minimumWidth(), textWidth + ClockTextMargin));
    }
    // The array index is cast to LiveControl in WireKeys and ShowControls, so this order must
    // match LiveControl's first five values.
    m_DirectionButtons = {ui->toolButton_Up, ui->toolButton_Down, ui->toolButton_Left, ui->toolButton_Right,
                          ui->toolButton_Enter};
    for (int key = 0; key < DirectionKeyCount; ++key) {
        m_DirectionButtons[key]->setIcon(QIcon(QLatin1String(DirectionKeys[key].iconPath)));
        m_DirectionButtons[key]->setStyleSheet(QLatin1String(DirectionKeyStyle));
    }
    // The connections come first so that no change is missed. The Show calls then paint the
    // controller's current state, and ApplyTexts puts in the translated texts.
    WireKeys();
    WireController();
    ShowClock();
    ShowControls();
    ApplyTexts();
    AdjustButtonWidths();
}

// Defaulted here, where Ui::LiveWindow is complete, so the unique_ptr can delete it.
LiveWindow::~LiveWindow() = default;

void LiveWindow::WireKeys()
{
    for (int key = 0; key < DirectionKeyCount; ++key) {
        const auto control = static_cast<LiveControl>(key);
        QToolButton* button = m_DirectionButtons[key];
        // Clicked, pressed and released are all forwarded with the key's LiveControl value. The
        // controller is the context object, so these connections end when it does.
        connect(button, &QToolButton::clicked, &m_Controller, [this, control] { m_Controller.ClickKey(control); });
        connect(button, &QToolButton::pressed, &m_Controller, [this, control] { m_Controller.PressKey(control); });
        connect(button, &QToolButton::released, &m_Controller, [this, control] { m_Controller.ReleaseKey(control); });
    }
    // Record and snapshot go straight to controller slots; no key index is involved.
    connect(ui->toolButton_Record, &QToolButton::clicked, &m_Controller, &LiveController::ToggleRecording);
    connect(ui->toolButton_Snapshot, &QToolButton::clicked, &m_Controller, &LiveController::TakeSnapshot);
    // The checked state, not the click: the keyboard and accessibility
    // tools change the mode without clicking. The two buttons are exclusive,
    // so one of them says it all.
    connect(ui->radioButton_PTZ, &QAbstractButton::toggled, &m_Controller,
            [this](bool ptz) { m_Controller.SetMode(ptz ? KeyMode::Ptz : KeyMode::Menu); });
}

void LiveWindow::WireController()
{
    // The window changes its widgets only on these signals; ShowControls and ShowClock then read
    // the controller's current state.
    connect(&m_Controller, &LiveController::ControlsChanged, this, &LiveWindow::ShowControls);
    connect(&m_Controller, &LiveController::ClockChanged, this, &LiveWindow::ShowClock);
    // The elapsed time arrives as text and goes straight into the label.
    connect(&m_Controller, &LiveController::ElapsedChanged, ui->label_Elapsed, &QLabel::setText);
    connect(&m_Controller, &LiveController::GpsChanged, this, &LiveWindow::ShowGps);
    connect(&m_Controller, &LiveController::RecordingChanged, this, &LiveWindow::ShowRecording);
    connect(&m_Controller, &LiveController::TitleChanged, this, &LiveWindow::ShowTitle);
    connect(&m_Controller, &LiveController::FrameReady, ui->LiveVideo, &VideoView::ShowFrame);
    // The signal's bool becomes the label's visibility, so the label shows only while the stream
    // is not answering.
    connect(&m_Controller, &LiveController::StreamNotAnsweringChanged, ui->label_StreamState, &QWidget::setVisible);
}

void LiveWindow::AdjustButtonWidths()
{
    // Sized on the wider of the two record texts, so the button keeps its width as its text flips.
    // For example, texts of 70 and 55 pixels give a minimum of 70 + 24 = 94.
    const QFontMetrics metrics = ui->toolButton_Record->fontMetrics();
    const int recordWidth = qMax(metrics.horizontalAdvance(tr(RecordButtonStop)),
                                 metrics.horizontalAdvance(tr(RecordButtonStart)));
    ui->toolButton_Record->setMinimumWidth(recordWidth + ButtonTextMargin);
    ui->toolButton_Snapshot->setMinimumWidth(metrics.horizontalAdvance(tr("Snapshot")) + ButtonTextMargin);
}

void LiveWindow::ApplyTexts()
{
    // Every text held as a source string is translated afresh here, both after each state change
    // and after a language change.
    ui->toolButton_Record->setText(tr(m_RecordButtonText));
    ui->label_GpsStatus->setAccessibleName(tr("GPS status"));
    ui->label_GpsStatus->setToolTip(tr(m_GpsToolTip));
    ui->label_CameraStatus->setAccessibleName(tr("Camera recording status"));
    ui->label_CameraStatus->setToolTip(tr(m_RecordingToolTip));
    ui->label_StreamState->setText(tr(StreamNotAnswering));
    switch (m_Title) {
    case LiveController::Title::Plain:
        setWindowTitle(tr("Norva_DVR LiveWindow"));
        break;
    case LiveController::Title::Photo:
        // The photo name stays outside tr and is shown as given in every language.
        setWindowTitle(tr("Norva_DVR LiveWindow") + QStringLiteral(" (") + m_PhotoName + QLatin1Char(')'));
        break;
    case LiveController::Title::PhotoUnconfirmed:
        setWindowTitle(tr("Norva_DVR LiveWindow (snapshot not confirmed)"));
        break;
    }
}

void LiveWindow::ShowControls()
{
    // The mode picks which name column each key shows.
    const bool ptz = m_Controller.Mode() == KeyMode::Ptz;
    for (int key = 0; key < DirectionKeyCount; ++key) {
        const QString name = tr(ptz ? DirectionKeys[key].ptzName : DirectionKeys[key].osdName);
        m_DirectionButtons[key]->setToolTip(name);
        m_DirectionButtons[key]->setAccessibleName(name);
        m_DirectionButtons[key]->setEnabled(m_Controller.IsEnabled(static_cast<LiveControl>(key)));
    }
    ui->toolButton_Record->setEnabled(m_Controller.IsEnabled(LiveControl::Record));
    ui->toolButton_Snapshot->setEnabled(m_Controller.IsEnabled(LiveControl::Snapshot));
    // One flag drives both radio buttons, so neither can be usable while the other is not.
    const bool modeChoice = m_Controller.IsEnabled(LiveControl::ModeChoice);
    ui->radioButton_OSD->setEnabled(modeChoice);
    ui->radioButton_PTZ->setEnabled(modeChoice);
}

void LiveWindow::ShowClock()
{
    ui->label_CameraDay->setText(m_Controller.Clock().day);
    ui->label_CameraTime->setText(m_Controller.Clock().time);
}

void LiveWindow::ShowGps(LiveController::GpsState state)
{
    const bool on = state == LiveController::GpsState::On;
    // When GPS is off, the blank icon takes the mark's place instead of the label being emptied.
    ui->label_GpsStatus->setPixmap(IndicatorPixmap(on ? GpsIcon : BlankIcon));
    // Only the source string is stored; ApplyTexts translates it, now and after any later language
    // change.
    m_GpsToolTip = on ? GpsOn : GpsOff;
    ApplyTexts();
}

void LiveWindow::ShowRecording(LiveController::Recording recording)
{
    // The table is indexed by the enum's value; for example, value 1 gives the stop text and the
    // manual-record icon.
    const RecordingLook& look = RecordingLooks[static_cast<int>(recording)];
    m_RecordButtonText = look.buttonText;
    m_RecordingToolTip = look.toolTip;
    ui->label_CameraStatus->setPixmap(IndicatorPixmap(look.iconPath));
    ApplyTexts();
}

void LiveWindow::ShowTitle(LiveController::Title title, const QString& photoName)
{
    // Title and name are stored rather than set directly, so ApplyTexts can rebuild the title
    // after a language change.
    m_Title = title;
    m_PhotoName = photoName;
    ApplyTexts();
}

void LiveWindow::StartLive(CommandChannel* link, const QString& streamUrl, int level)
{
    // The link, URL and level go only to the controller; the window just shows itself after the
    // controller has started.
    m_Controller.Start(link, streamUrl, level);
    show();
}

void LiveWindow::OneSecondInterval()
{
    m_Controller.Tick();
}

// These methods pass camera reports to the controller unchanged; the widgets change through its
// signals, not here.
void LiveWindow::SetCameraRecordingIcon(bool isRecording, int type)
{
    m_Controller.ShowRecording(isRecording, type);
}

void LiveWindow::OnRecordingStatusChanged(bool isRecording, int recType)
{
    m_Controller.OnRecordingStatus(isRecording, recType);
}

void LiveWindow::SetCameraDateTime(int year, int month, int day, int hour, int minute, int second)
{
    m_Controller.OnCameraClock(year, month, day, hour, minute, second);
}

void LiveWindow::SetGpsStatus(bool on)
{
    m_Controller.ShowGps(on);
}

void LiveWindow::OnSnapshotTaken(const QString& notification)
{
    m_Controller.OnPhotoNotice(notification);
}

void LiveWindow::RestartStream()
{
    m_Controller.RestartStream();
}

void LiveWindow::closeEvent(QCloseEvent* event)
{
    // The stream stops before anyone hears of the close; the receiver of WindowClose may delete
    // the window.
    m_Controller.Stop();
    Q_EMIT WindowClose();
    event->accept();
}

void LiveWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // retranslateUi puts back the form's own texts over the state-dependent ones; the three
        // calls after it restore those in the new language.
        ui->retranslateUi(this);
        ShowControls();
        ApplyTexts();
        AdjustButtonWidths();
    }
    QWidget::changeEvent(event);
}
