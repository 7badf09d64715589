/*
 * Builds the main window: the camera client and its session, the setup dialog, the player windows,
 * the live view and the file browser, and then wires their signals. UpdateControls is the one
 * place where buttons and actions are enabled and labelled and the cursor is set. It does this
 * from DeriveControls applied to the client's state plus whether the file player is open. Language
 * switches go through InterfaceLanguage, and the resulting LanguageChange retranslates the form
 * once the file browser exists. Closing the window also closes every parentless tool window and
 * saves the placement.
 */
#include "app/TavrixCamera.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QStatusBar>
#include <QTimer>
#include <QTextCodec>

#include "app/DownloadSummaryBar.h"
#include "app/LiveView.h"
#include "app/PlayerWindows.h"
#include "app/FileBrowser.h"
#include "app/FileThumbnails.h"
#include "app/JpgViewer.h"
#include "widgets/MessageBox.h"
#include "app/WindowPlacement.h"
#include "link/CameraSession.h"
#include "media/GstMediaPlayer.h"
#include "ui_TavrixCamera.h"

Q_LOGGING_CATEGORY(lcWindow, "norva.window")

namespace {

// Window title, set again after retranslateUi empties it.
const char kApplicationName[] = "Norva_DVR";
// Starting size, set before the saved placement is restored.
const int kWindowWidth = 676;
const int kWindowHeight = 520;

// A line of 71 dashes framing the start-up log lines.
QString BannerLine()
{
    return QString(71, QLatin1Char('-'));
}

}  // namespace

TavrixCamera::TavrixCamera(const CameraEndpoint& endpoint, const SessionTimings& timings,
                           LiveWindow::PlayerFactory makePlayer, QWidget* parent)
    : QMainWindow(parent), ui(new Ui::TavrixCamera), m_MakePlayer(std::move(makePlayer))
{
    // An empty factory falls back to the GStreamer player, so the live view and players always get
    // one.
    if (!m_MakePlayer)
        m_MakePlayer = [] { return std::unique_ptr<MediaPlayer>(new GstMediaPlayer()); };
    // Chosen before the log below reports the locale codec's name.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("System"));

    // Compile date and time from the preprocessor, used only in the log.
    m_BuildDate = QStringLiteral("(%1 %2)").arg(QLatin1String(__DATE__), QLatin1String(__TIME__));
    qCDebug(lcWindow) << BannerLine();
    qCDebug(lcWindow) << "QT_VERSION: " << QT_VERSION;
    qCDebug(lcWindow) << "QT_VERSION_STR: " << QT_VERSION_STR;
    qCDebug(lcWindow) << "Qt local:" << QTextCodec::codecForLocale()->name();
    qCDebug(lcWindow) << "Build Date is" << m_BuildDate;
    qCDebug(lcWindow) << BannerLine();

    ui->setupUi(this);
    resize(kWindowWidth, kWindowHeight);
    WindowPlacement::Restore(*this);

    // The session, the card-format object and the firmware object all come from the client, so it
    // must exist before the objects created below.
    m_Client = new CameraClient(endpoint, timings, this);
    m_Session = &m_Client->Session();
    // The dialog has no parent; the destructor deletes it.
    m_CameraSettingDlg = new CameraSettingDlg(m_Client->CardFormat(), m_Client->Firmware());
    // The window is both the owner of the players' message boxes and their QObject parent.
    m_Players = new PlayerWindows(m_MakePlayer, this, this);
    m_Live = new LiveView(m_MakePlayer, *m_Session, this);
    connect(m_Live, &LiveView::Closed, this, &TavrixCamera::LiveWindowClosed);
    connect(m_Players, &PlayerWindows::FilePlayerOpenChanged, this, &TavrixCamera::UpdateControls);
    connect(m_Players, &PlayerWindows::OnlinePlayerClosed, this, [this] {
        // Played, not saved: "Completed" is for files in the video folder.
        m_Files->EndViewing();
        m_Client->EndViewing();
    });
    // InitWindow creates m_StatusBar, which is used just below, so it must run first.
    InitWindow();

    auto* shownLabel = new QLabel(this);
    shownLabel->setObjectName(QStringLiteral("label_ShownFiles"));
    m_StatusBar->addPermanentWidget(shownLabel);
    // Created after InitWindow; until now UpdateControls skipped the thumbnail hold because
    // m_Files was null.
    m_Files = new FileBrowser(ui->tableView, ui->comboBox_Category, ui->lineEdit_Filter, shownLabel, this);
    m_Files->Thumbnails().SetEnabled(m_LocalSetting.Thumbnail());
    ui->tableView->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Under ActionsContextMenu these two actions form the table's right-click menu.
    ui->tableView->addAction(ui->actionDownloadNew);
    ui->tableView->addAction(ui->actionOpenDownloadFolder);
    WireLink();
    WireSettings();
    WireListing();
    WireDownloads();
    WireFileTable();

    setWindowTitle(QLatin1String(kApplicationName));
}

void TavrixCamera::InitWindow()
{
    ui->menuBar->hide();
    connect(m_CameraSettingDlg, &CameraSettingDlg::WindowClose, this, &TavrixCamera::CameraSetupDialogClosed);
    connect(m_CameraSettingDlg, &CameraSettingDlg::QuitRequested, this, &TavrixCamera::QuitRequested);
    connect(m_CameraSettingDlg, &CameraSettingDlg::CardFormatted, this, &TavrixCamera::CardFormatted);
    // A hidden menu bar takes its actions' shortcuts with it; held by the
    // window itself, Ctrl+O, Ctrl+I and Ctrl+L still work.
    addActions({ui->actionFilePlayer, ui->actionOpenDownloadFolder, ui->actionDownloadNew, ui->actionCamera_Setting, ui->actionLive_video,
                ui->actionLocal_Setting, ui->actionAbout});
    // Catalogues are loaded before the setting is applied; a catalogue that is not found only
    // leaves its log line out.
    const InterfaceLanguage::Loaded loaded = m_Language.Load();
    if (loaded.english)
        qCDebug(lcWindow) << "successfully load Language_en file.";
    if (loaded.japanese)
        qCDebug(lcWindow) << "successfully load Language_jp file.";
    if (loaded.qtJapanese)
        qCDebug(lcWindow) << "Qt's own Japanese catalogue (qtbase_ja) read.";
    ApplyLanguageSetting();
    // The request is prefilled here, then hidden below together with its send button and label.
    ui->lineEdit_Message->setText(CardOperations::ListingRequest());
    m_StatusBar = statusBar();
    m_StatusLine = std::make_unique<CameraStatusLine>(m_StatusBar);
    m_Posted = new PostedMessages(this);
    // Where the files of a finished queue went, one click away, on a line
    // of its own under the filter: the status line has no room for it at
    // the window's first width.
    m_DownloadSummary = new DownloadSummaryBar(ui->actionOpenDownloadFolder, this);
    m_DownloadSummary->setObjectName(QStringLiteral("downloadSummary"));
    ui->gridLayout_2->addWidget(m_DownloadSummary, 4, 0, 1, 4);

    ui->lineEdit_Message->hide();
    ui->pushButton_Send->hide();
    ui->label_Message->hide();
    UpdateControls();

    // QT_TR_NOOP only marks the texts; the status line gets source strings that Reword can
    // translate again after a language change.
    m_StatusLine->SetLinkField(QT_TR_NOOP("Disonnected..."));
    m_StatusLine->SetCameraField(QT_TR_NOOP("Unknown..."));
    m_StatusLine->Show(QString());

    // Parentless, so closeEvent closes it and the destructor deletes it.
    m_JpgViewer = new JpgViewer();
    connect(m_JpgViewer, &JpgViewer::WindowClose, this, &TavrixCamera::JpgViewerWindowClosed);
    connect(&m_LoginDlg, &LoginDlg::LoginSucceeded, m_Client, &CameraClient::LoggedIn);
    // Emitted after LoginSucceeded: an offer not taken up is forgotten.
    connect(&m_LoginDlg, &LoginDlg::WindowClose, m_Client, &CameraClient::LoginClosed);
    connect(ui->actionFilePlayer, &QAction::triggered, this, &TavrixCamera::DoFilePlayer);
}

TavrixCamera::~TavrixCamera()
{
    // Live video still running on a connected camera is turned off through the menu's own handler,
    // with the action unchecked first as a user's toggle would leave it.
    if (m_Session->IsConnected() && m_Live->IsOpen()) {
        ui->actionLive_video->setChecked(false);
        on_actionLive_video_triggered();
    }
    // The live view holds a reference to the client's session, so it goes before the client.
    delete m_Live;
    delete m_Players;
    delete m_CameraSettingDlg;
    // The client goes first so that nothing it reports in its last moments
    // reaches a half-destroyed window.
    delete m_Client;
    // Nulled because the session belonged to the client just deleted.
    m_Session = nullptr;
    delete m_Files;
    // UpdateControls and changeEvent test m_Files against null.
    m_Files = nullptr;
    delete m_JpgViewer;
    delete ui;
}

MainWindowState TavrixCamera::State() const
{
    MainWindowState state = m_Client->WindowState();
    // The client's state, with the file player's open flag set from the player windows.
    state.playerOpen = m_Players->FilePlayerOpen();
    return state;
}

void TavrixCamera::UpdateControls()
{
    // Every control below follows this one derivation, so the rules live in DeriveControls.
    const MainWindowControls controls = DeriveControls(State());
    ui->pushButton_Connect->setEnabled(controls.connect);
    ui->pushButton_Send->setEnabled(controls.send);
    ui->pushButton_FileList->setEnabled(controls.fileList);
    ui->pushButton_DownloadFile->setEnabled(controls.download);
    // While a download runs, the menu's download-new action is off, but the button stays on so it
    // can stop the download.
    ui->actionDownloadNew->setEnabled(controls.download && !controls.downloadStops);
    ui->pushButton_OnlinePlayer->setEnabled(controls.onlinePlay);
    ui->pushButton_DeleteFile->setEnabled(controls.deleteFiles);
    // The delete action is null-checked, since it may not be set.
    if (m_DeleteAction != nullptr)
        m_DeleteAction->setEnabled(controls.deleteFiles);
    ui->pushButton_CameraSetup->setEnabled(controls.cameraSetup);
    ui->pushButton_LiveVideo->setEnabled(controls.liveVideo);
    ui->pushButton_LocalSetup->setEnabled(controls.localSetup);
    ui->actionLocal_Setting->setEnabled(controls.localSetup);
    ui->pushButton_FilePlayer->setEnabled(controls.filePlayer);
    ui->actionFilePlayer->setEnabled(controls.filePlayerAction);
    ui->actionCamera_Setting->setEnabled(controls.cameraSetupAction);
    ui->actionLive_video->setEnabled(controls.liveVideoAction);
    // Thumbnails wait while anything else fetches from the camera or shows
    // what it sends: downloads, online play, the picture viewer, live view.
    if (m_Files != nullptr) {
        const CameraClient::Activity activity = m_Client->CurrentActivity();
        m_Files->Thumbnails().SetHeld(activity == CameraClient::Activity::Busy ||
                              activity == CameraClient::Activity::Downloading || m_Live->IsOpen() ||
                              m_Players->OnlinePlayerOpen());
    }
    // When rows are not selectable, no row can be picked at all.
    ui->tableView->setSelectionMode(controls.rowsSelectable ? QAbstractItemView::ExtendedSelection
                                                            : QAbstractItemView::NoSelection);
    setCursor(controls.waitCursor ? Qt::WaitCursor : Qt::ArrowCursor);
    switch (controls.connectLabel) {
    case MainWindowControls::ConnectLabel::Connect:
        ui->pushButton_Connect->setText(tr("Connect"));
        break;
    case MainWindowControls::ConnectLabel::Connecting:
        ui->pushButton_Connect->setText(tr("Connecting..."));
        break;
    case MainWindowControls::ConnectLabel::Disconnect:
        ui->pushButton_Connect->setText(tr("Disconnect"));
        break;
    }
    // The list and download buttons become stop buttons while their work runs.
    ui->pushButton_FileList->setText(controls.fileListStops ? tr("Stop") : tr("File List"));
    ui->pushButton_DownloadFile->setText(controls.downloadStops ? tr("Stop Download") : tr("Download File"));
}

void TavrixCamera::ClearLastOutcome()
{
    m_DownloadSummary->hide();
    m_StatusLine->Show(QString());
}

void TavrixCamera::ApplyLanguageSetting()
{
    m_Language.UseSetting(m_LocalSetting.Language());
}

void TavrixCamera::on_actionChinese_triggered()
{
    // Removes every catalogue, so the texts appear as the sources write them.
    m_Language.UseNone();
}

void TavrixCamera::on_actionEnglish_triggered()
{
    m_Language.UseEnglish();
}

void TavrixCamera::on_actionJapanese_triggered()
{
    m_Language.UseJapanese();
}

void TavrixCamera::RetranslateForm()
{
    // The form's own title is empty, and the buttons whose texts follow the
    // state take them from it again.
    ui->retranslateUi(this);
    // The form texts come first, then the texts set from code, and UpdateControls last, because it
    // must overwrite the button texts that retranslateUi put back.
    setWindowTitle(QLatin1String(kApplicationName));
    if (m_DeleteAction != nullptr)
        m_DeleteAction->setText(tr("Delete File"));
    m_Files->Retranslate();
    m_StatusLine->Reword();
    UpdateControls();
}

bool TavrixCamera::event(QEvent* event)
{
    // The window gives nothing a status tip; the empty one a menu sends as
    // the pointer passes its items would blank the connection fields.
    if (event->type() == QEvent::StatusTip)
        return true;
    return QMainWindow::event(event);
}

void TavrixCamera::changeEvent(QEvent* event)
{
    // The translators are installed before the window holds its session
    // and its table.
    if (event->type() == QEvent::LanguageChange && m_Files != nullptr)
        RetranslateForm();
    QMainWindow::changeEvent(event);
}

void TavrixCamera::closeEvent(QCloseEvent* event)
{
    // Tool windows are parentless; left open they would keep the program
    // running after its main window is gone.
    if (m_JpgViewer->isVisible())
        m_JpgViewer->close();
    if (m_Live->IsOpen())
        m_Live->Close();
    m_Players->CloseAll();
    m_LoginDlg.close();
    m_About.close();
    if (m_CameraSettingDlg->IsOpen())
        m_CameraSettingDlg->close();
    m_WarnOnDisconnect = false;
    // Pending thumbnail work is cancelled before the window goes.
    m_Files->Thumbnails().Cancel();
    // Saved last, from the window as the user left it.
    WindowPlacement::Save(*this);
    event->accept();
}

void TavrixCamera::on_actionAbout_triggered()
{
    m_About.show();
    // Centres the box on the window; for example, a window 676 wide at x = 100 with a box 300 wide
    // gives 100 + (676 - 300) / 2 = 288.
    m_About.move(x() + (width() - m_About.width()) / 2, y() + (height() - m_About.height()) / 2);
}

void TavrixCamera::on_pushButton_About_clicked()
{
    on_actionAbout_triggered();
}

void TavrixCamera::on_pushButton_LocalSetup_clicked()
{
    // exec blocks until the dialog closes. The language is then applied, and the thumbnails only
    // if that choice changed.
    m_LocalSetting.exec();
    ApplyLanguageSetting();
    if (m_LocalSetting.Thumbnail() != m_Files->Thumbnails().IsEnabled()) {
        m_Files->Thumbnails().SetEnabled(m_LocalSetting.Thumbnail());
        StartThumbnails();
    }
}

void TavrixCamera::on_actionLocal_Setting_triggered()
{
    on_pushButton_LocalSetup_clicked();
}

void TavrixCamera::ShowNotConnected()
{
    // The button pressed is not read; the box only informs.
    ShowMessageBox(this, tr("Connect lost, please connect to device.\n"), QMessageBox::Ok | QMessageBox::Cancel);
}

void TavrixCamera::on_pushButton_FilePlayer_clicked()
{
    DoFilePlayer();
}

void TavrixCamera::DoFilePlayer()
{
    // The video folder from the local settings is passed on each time, so a change made in Local
    // Setup takes effect.
    m_Players->OpenLocalFile(m_LocalSetting.VideoPath());
}
