// The main window's file workflows on the selected rows: download into the
// video folder, online play (pictures in the viewer), delete on the camera.

#include <QDesktopServices>
#include <QUrl>
#include <QLoggingCategory>

#include "app/DownloadSummaryBar.h"
#include "app/PlayerWindows.h"
#include "app/ClientWording.h"
#include "app/FileBrowser.h"
#include "app/JpgViewer.h"
#include "app/TavrixCamera.h"
#include "files/CameraFileName.h"
#include "files/CardOperations.h"
#include "link/CameraSession.h"
#include "protocol/CameraUrls.h"
#include "ui_TavrixCamera.h"
#include "widgets/MessageBox.h"

Q_DECLARE_LOGGING_CATEGORY(lcWindow)

void TavrixCamera::WireDownloads()
{
    connect(m_Client, &CameraClient::NothingChosen, this, [this] { ShowMessageBox(this, tr("Please re-selecet.")); });
    connect(m_Client, &CameraClient::FilesRefused, this, [this](const QStringList& names) {
        ShowMessageBox(this,
                       tr("These files cannot be used and were left out:\n%1").arg(names.join(QLatin1Char('\n'))));
    });
    connect(m_Client, &CameraClient::FileStateChanged, m_Files, &FileBrowser::SetFileState);
    connect(m_Client, &CameraClient::FileProgress, m_Files, &FileBrowser::SetProgress);
    connect(m_Client, &CameraClient::QueueProgress, this, [this](const QString& text) {
        if (text != m_StatusLine->Text())
            m_StatusLine->Show(text);
    });
    connect(m_Client, &CameraClient::FileQueued, m_Files, &FileBrowser::SetProgress);
    connect(m_Client, &CameraClient::FileSkipped, m_Files, &FileBrowser::ShowWholeCopy);
    connect(m_Client, &CameraClient::DownloadsFinished, this, &TavrixCamera::ShowQueueSummary);
    // The queue goes on while a problem is told; the row it concerns
    // already shows it.
    connect(m_Client, &CameraClient::DownloadProblem, this,
            [this](DownloadQueue::Problem problem, const QString& detail) {
                // Reported from inside the transfer's own callbacks (its
                // time-out among them), whose reply the engine lets go once
                // they return: the box waits for the event loop.
                m_Posted->Post(ClientWording::DownloadProblem(problem, detail));
            });
    connect(m_Client, &CameraClient::VideoViewed, this, &TavrixCamera::PlayOnline);
    connect(m_Client, &CameraClient::PictureViewed, this,
            [this](const CameraFile& file) { m_Files->BeginViewing(file.name); });
    connect(m_Client, &CameraClient::PictureReady, m_JpgViewer, &JpgViewer::ShowPicture);
    connect(m_Client, &CameraClient::PictureFetchEnded, this, [this] {
        // A picture that could not be fetched never opens the viewer, whose
        // closing would otherwise end the viewing.
        if (!m_JpgViewer->isVisible())
            JpgViewerWindowClosed();
    });
}

void TavrixCamera::on_pushButton_DownloadFile_clicked()
{
    if (m_Client->Downloads().IsRunning())
        m_Client->StopDownloads();
    else
        m_Client->Download(m_Files->SelectedFiles(), m_LocalSetting.VideoPath());
}

void TavrixCamera::on_actionDownloadNew_triggered()
{
    if (ui->actionDownloadNew->isEnabled())
        m_Client->DownloadNew(m_Files->RowFiles(), m_LocalSetting.VideoPath());
}

void TavrixCamera::ShowQueueSummary(int saved, int failed, int skipped)
{
    m_StatusLine->Show(QString());
    m_DownloadSummary->ShowSummary(saved, failed, skipped, m_LocalSetting.VideoPath());
}

void TavrixCamera::on_pushButton_OnlinePlayer_clicked()
{
    m_Client->View(m_Files->SelectedFiles(), m_LocalSetting.VideoPath());
}

void TavrixCamera::PlayActivatedRow(const QModelIndex& index)
{
    // Whatever holds the Online Player button (a download, a listing, the
    // live view, a player already open) holds this too.
    if (!DeriveControls(State()).onlinePlay || !index.isValid())
        return;
    if (const CameraFile* file = m_Files->FileAt(index))
        m_Client->View({*file}, m_LocalSetting.VideoPath());
}

void TavrixCamera::on_pushButton_DeleteFile_clicked()
{
    DeleteSelectedFiles();
}

void TavrixCamera::DeleteSelectedFiles()
{
    m_Client->Delete(m_Files->SelectedFiles());
}

void TavrixCamera::on_actionOpenDownloadFolder_triggered()
{
    const QString folder = m_LocalSetting.VideoPath();
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        ShowMessageBox(this, tr("The download folder \"%1\" cannot be opened.").arg(folder));
}

void TavrixCamera::PlayOnline(const CameraFile& file)
{
    m_Files->BeginViewing(file.name);
    qCDebug(lcWindow) << "Online play:" << file.name << "code" << OnlinePlayCode(file.name);
    // The listed videos of the card: the drive the chosen one belongs to
    // plays on from the camera.
    QVector<DriveRecording> recordings;
    for (const CameraFile& listed : m_Client->Cards().Files()) {
        if (CameraFileKindOf(listed.name) == CameraFileKind::Video)
            recordings.append({OnlineVideoUrl(m_Session->Endpoint(), listed.name).toString(), listed.name,
                               DrivePlaylist::TimeFromName(listed.name)});
    }
    m_Players->PlayOnline(OnlineVideoUrl(m_Session->Endpoint(), file.name).toString(), recordings,
                          m_LocalSetting.VideoPath());
    m_Files->SetFileState(file.name, FileRowState::Playing);
}

void TavrixCamera::JpgViewerWindowClosed()
{
    m_Files->EndViewing();
    m_Client->EndViewing();
}
