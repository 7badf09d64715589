#include "app/TavrixCamera.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QDir>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTextCodec>
#include <QTimer>

#include "app/MessageBox.h"
#include "files/HttpDownload.h"
#include "app/JpgViewer.h"
#include "protocol/Protocol.h"
#include "link/TcpClient.h"
#include "link/ValueNames.h"
#include "link/WifiCommand.h"
#include "ui_TavrixCamera.h"

namespace {

const char kApplicationName[] = "Norva_DVR";
const int kWindowWidth = 676;
const int kWindowHeight = 520;
const int kOperationTimeoutMs = 10000;

QString BannerLine()
{
    return QString(71, QLatin1Char('-'));
}

}  // namespace

TavrixCamera::TavrixCamera(const CameraEndpoint& endpoint, QWidget* parent)
    : QMainWindow(parent), ui(new Ui::TavrixCamera), m_Endpoint(endpoint)
{
    m_ProductId = QLatin1String(Protocol::ProductIdPlaceholder);
    m_FileList = new QList<FileRecord>();

    QTextCodec::setCodecForLocale(QTextCodec::codecForName("System"));

    m_BuildDate = QStringLiteral("(%1 %2)").arg(QLatin1String(__DATE__), QLatin1String(__TIME__));
    qDebug() << BannerLine();
    qDebug() << "QT_VERSION: " << QT_VERSION;
    qDebug() << "QT_VERSION_STR: " << QT_VERSION_STR;
    qDebug() << "Qt local:" << QTextCodec::codecForLocale()->name();
    qDebug() << "Build Date is" << m_BuildDate;
    qDebug() << BannerLine();

    ui->setupUi(this);
    resize(kWindowWidth, kWindowHeight);

    InitWindow();

    m_TcpClient = new TcpClient(this);
    connect(m_TcpClient, &TcpClient::NewConnected, this, &TavrixCamera::Connected);
    connect(m_TcpClient, &TcpClient::NewDisconnected, this, &TavrixCamera::Disconnected);
    connect(m_TcpClient, &TcpClient::GetReadData, this, &TavrixCamera::ReadedData);

    m_FileModel = new QStandardItemModel(0, 6, this);
    m_FileModel->setHorizontalHeaderLabels({QStringLiteral("Status"), QStringLiteral("Filename"),
                                            QStringLiteral("Date"), QStringLiteral("Time"),
                                            QStringLiteral("Size"), QStringLiteral("Download %")});
    ui->tableView->setModel(m_FileModel);
    ui->tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->tableView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ui->tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);

    m_HttpDownload = new HttpDownload();
    connect(m_HttpDownload, &HttpDownload::SendStatusSignal, this, &TavrixCamera::HttpDownloadStatus);
    connect(m_HttpDownload, &HttpDownload::SendDownloadProgress, this, &TavrixCamera::HttpDownloadProgress);

    setWindowTitle(QLatin1String(kApplicationName));
}

void TavrixCamera::InitWindow()
{
    ui->menuBar->hide();
    ApplyLanguageSetting();
    ui->lineEdit_Message->setText(QLatin1String(Protocol::GetFileType) + FileTypeNames.at(0));
    SetCameraButtonsEnabled(false);
    m_StatusBar = statusBar();
    m_ConnectButton = ui->pushButton_Connect;
    m_SendButton = ui->pushButton_Send;
    m_SendButton->setEnabled(false);

    m_ConnectTimer = new QTimer(this);
    connect(m_ConnectTimer, &QTimer::timeout, this, &TavrixCamera::ConnectTimeout);
    m_WifiCommand = new WifiCommand();
    m_IsConnected = false;
    m_StatusTimer = new QTimer(this);
    connect(m_StatusTimer, &QTimer::timeout, this, &TavrixCamera::CameraStatusTimeout);
    m_OperationTimer = new QTimer(this);
    m_OperationTimer->setSingleShot(true);
    connect(m_OperationTimer, &QTimer::timeout, this, &TavrixCamera::OperationTimeout);

    ui->lineEdit_Message->hide();
    ui->pushButton_Send->hide();
    ui->label_Message->hide();
    ui->pushButton_LocalSetup->setEnabled(true);

    if (m_EnTranslator.load(QDir::currentPath() + QStringLiteral("/Language_en.qm")))
        qDebug() << "successfully load Language_en file.";
    if (m_JpTranslator.load(QDir::currentPath() + QStringLiteral("/Language_jp.qm")))
        qDebug() << "successfully load Language_jp file.";

    m_WlanStatusText = tr("Disonnected...");
    m_CameraStatusText = tr("Unknown...");
    UpdateStatusLine(QString());

    m_JpgViewer = new JpgViewer();
    connect(m_JpgViewer, &JpgViewer::WindowClose, this, &TavrixCamera::JpgViewerWindowClosed);
    connect(&m_LoginDlg, &LoginDlg::LoginSucceeded, this, &TavrixCamera::LoginSucceeded);

    m_LoginResult.clear();
    m_AdminPassword.clear();
    m_MaintPassword.clear();
}

TavrixCamera::~TavrixCamera()
{
    delete m_ConnectTimer;
    delete m_StatusTimer;
    delete m_OperationTimer;
    delete m_TcpClient;
    delete m_FileModel;
    // Deleting the engine ends a running download without a partial file.
    delete m_HttpDownload;
    delete m_JpgViewer;
    delete m_WifiCommand;
    delete m_FileList;
    delete ui;
}

void TavrixCamera::SetControlsEnabled(bool on)
{
    if (!on || m_CameraMode == 1) {
        ui->pushButton_FileList->setEnabled(on);
        ui->pushButton_DownloadFile->setEnabled(on);
        ui->pushButton_OnlinePlayer->setEnabled(on);
        ui->pushButton_DeleteFile->setEnabled(on);
    }
    ui->pushButton_Connect->setEnabled(on);
    ui->pushButton_Send->setEnabled(on);
    ui->pushButton_FilePlayer->setEnabled(on);
    ui->pushButton_LocalSetup->setEnabled(on);
    if (on) {
        setCursor(Qt::ArrowCursor);
    } else {
        setCursor(Qt::WaitCursor);
        QApplication::processEvents();
    }
}

void TavrixCamera::SetCameraButtonsEnabled(bool on)
{
    ui->pushButton_LiveVideo->setEnabled(on);
    if (!on || m_CameraMode == 1) {
        ui->pushButton_CameraSetup->setEnabled(on);
        ui->pushButton_FileList->setEnabled(on);
        ui->pushButton_DownloadFile->setEnabled(on);
        ui->pushButton_OnlinePlayer->setEnabled(on);
        ui->pushButton_DeleteFile->setEnabled(on);
        ui->pushButton_LocalSetup->setEnabled(on);
    }
}

void TavrixCamera::UpdateStatusLine(const QString& text)
{
    const QString separator = QStringLiteral("  |  ");
    m_StatusBar->showMessage(QStringLiteral("WLAN : ") + m_WlanStatusText + separator + QStringLiteral("Camera : ") +
                             m_CameraStatusText + separator + text);
}

QMessageBox::StandardButton TavrixCamera::ShowMessage(QWidget* parent, const QString& text,
                                                      QMessageBox::StandardButtons buttons)
{
    return ShowMessageBox(parent, text, buttons);
}

void TavrixCamera::ApplyLanguageSetting()
{
    switch (m_LocalSetting.m_Language) {
    case LocalSetting::LAN_ENGLISH:
        QApplication::removeTranslator(&m_JpTranslator);
        QApplication::installTranslator(&m_EnTranslator);
        break;
    case LocalSetting::LAN_JAPANESE:
        QApplication::removeTranslator(&m_EnTranslator);
        QApplication::installTranslator(&m_JpTranslator);
        break;
    default:
        break;
    }
}

void TavrixCamera::on_actionChinese_triggered()
{
    QApplication::removeTranslator(&m_EnTranslator);
    QApplication::removeTranslator(&m_JpTranslator);
    QApplication::installTranslator(&m_EmptyTranslator);
}

void TavrixCamera::on_actionEnglish_triggered()
{
    QApplication::removeTranslator(&m_JpTranslator);
    QApplication::installTranslator(&m_EnTranslator);
}

void TavrixCamera::on_actionJapanese_triggered()
{
    QApplication::removeTranslator(&m_EnTranslator);
    QApplication::installTranslator(&m_JpTranslator);
}

void TavrixCamera::RetranslateForm()
{
    // The download button's text is its state while a queue runs; the form's
    // own title is empty. Neither may be lost to a language change.
    const bool downloading = ui->pushButton_DownloadFile->text() == tr("Stop Download");
    ui->retranslateUi(this);
    setWindowTitle(QLatin1String(kApplicationName));
    if (downloading)
        ui->pushButton_DownloadFile->setText(tr("Stop Download"));
}

void TavrixCamera::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        RetranslateForm();
    QMainWindow::changeEvent(event);
    if (m_TcpClient != nullptr && m_TcpClient->m_Connected)
        ui->pushButton_Connect->setText(tr("Disconnect"));
    else
        ui->pushButton_Connect->setText(tr("Connect"));
}

void TavrixCamera::closeEvent(QCloseEvent* event)
{
    // Tool windows are parentless; left open they would keep the program
    // running after its main window is gone.
    if (m_JpgViewer->isVisible())
        m_JpgViewer->close();
    m_LoginDlg.close();
    m_About.close();
    m_WarnOnDisconnect = false;
    event->accept();
}

void TavrixCamera::on_actionAbout_triggered()
{
    m_About.show();
    m_About.move(x() + (width() - m_About.width()) / 2, y() + (height() - m_About.height()) / 2);
}

void TavrixCamera::on_pushButton_About_clicked()
{
    on_actionAbout_triggered();
}

void TavrixCamera::on_pushButton_LocalSetup_clicked()
{
    m_LocalSetting.exec();
    ApplyLanguageSetting();
}

void TavrixCamera::on_actionLocal_Setting_triggered()
{
    on_pushButton_LocalSetup_clicked();
}

void TavrixCamera::LockWindow()
{
    SetControlsEnabled(false);
    SetCameraButtonsEnabled(false);
}

void TavrixCamera::UnlockWindow()
{
    SetControlsEnabled(true);
    // After the link is lost the camera buttons must stay off.
    SetCameraButtonsEnabled(m_IsConnected);
}

void TavrixCamera::StartOperationTimer()
{
    m_OperationTimer->start(kOperationTimeoutMs);
}

void TavrixCamera::StopOperationTimer()
{
    m_OperationTimer->stop();
}

void TavrixCamera::OperationTimeout()
{
    // The camera went silent in the middle of a sequence that locks the
    // window; without this the window would stay locked for good.
    qDebug() << "Operation timeout, m_ReceiveType =" << m_ReceiveType;
    m_ReceiveType = RCV_IDLE;
    UnlockWindow();
    if (m_IsConnected)
        m_StatusTimer->start(1000);
    UpdateStatusLine(QString());
    ShowMessage(this, tr("The camera did not answer. The operation was stopped; please try again."));
}
