// The main window's file workflows on the selected rows: download into the
// video folder, online play (pictures in the viewer), delete on the camera.

#include <QDesktopServices>
#include <QHash>
#include <QFile>
#include <QUrl>
#include <QLoggingCategory>

#include "app/DownloadSummaryBar.h"
#include "app/FilePlayer.h"
#include "app/FileTable.h"
#include "app/FileTableFilter.h"
#include "app/JpgViewer.h"
#include "app/TavrixCamera.h"
#include "files/CameraFileName.h"
#include "files/CardOperations.h"
#include "files/LocalCopies.h"
#include "link/CameraSession.h"
#include "protocol/CameraUrls.h"
#include "sync/SyncPlan.h"
#include "ui_TavrixCamera.h"
#include "widgets/MessageBox.h"

#include <algorithm>

Q_DECLARE_LOGGING_CATEGORY(lcWindow)

void TavrixCamera::WireDownloadQueue()
{
    connect(m_DownloadQueue, &DownloadQueue::RowStatus, this, [this](int row, FileRowState state) {
        // A picture fetched only to be shown is not in the video folder.
        if (row != m_ViewedRow)
            m_FileModel->SetRowState(row, state);
    });
    connect(m_DownloadQueue, &DownloadQueue::RowProgress, this, &TavrixCamera::ShowDownloadProgress);
    connect(m_DownloadQueue, &DownloadQueue::RowQueued, this, [this](int row, qint64 received, qint64 total) {
        m_FileModel->SetCellText(row, FileTable::Progress, FileTable::ProgressCellText(received, total));
    });
    connect(m_DownloadQueue, &DownloadQueue::PictureReady, m_JpgViewer, &JpgViewer::ShowPicture);
    connect(m_DownloadQueue, &DownloadQueue::Finished, this, &TavrixCamera::FinishDownloads);
    // The queue goes on while a problem is told; the row it concerns
    // already shows it.
    connect(m_DownloadQueue, &DownloadQueue::ProblemReported, this, &TavrixCamera::ShowDownloadProblem);
}

bool TavrixCamera::CollectSelectedFiles()
{
    return CollectFiles(ui->tableView->selectionModel()->selectedRows(FileTable::Status));
}

bool TavrixCamera::CollectFiles(const QModelIndexList& rows)
{
    m_SelectedFiles.clear();
    m_SelectedTypes.clear();
    if (rows.isEmpty()) {
        ShowMessage(this, tr("Please re-selecet."));
        return false;
    }
    // Only plain names of videos and pictures can be fetched or deleted: any
    // other name would reuse another file's address or send an empty delete.
    QStringList refused;
    for (const QModelIndex& index : rows) {
        // Rows of the table underneath: the view's rows move with its order.
        const int row = m_FileView->mapToSource(index).row();
        const CameraFile* file = m_FileModel->File(row);
        if (file == nullptr)
            continue;
        if (CameraFileKindOf(file->name) == CameraFileKind::Unknown || !CanNameInCommands(file->name)) {
            refused << file->name;
            continue;
        }
        m_SelectedFiles.append(QueuedFile{file->name, row, file->size, file->recorded});
        m_SelectedTypes.append(file->type);
    }
    if (!refused.isEmpty())
        ShowMessage(this, tr("These files cannot be used and were left out:\n%1").arg(refused.join(QLatin1Char('\n'))));
    return !m_SelectedFiles.isEmpty();
}

void TavrixCamera::on_pushButton_DownloadFile_clicked()
{
    if (m_DownloadQueue->IsRunning()) {
        StopDownloads();
        return;
    }
    if (!CollectSelectedFiles())
        return;
    LeaveOutLocalCopies();
    RunDownloadQueue();
}

void TavrixCamera::LeaveOutLocalCopies()
{
    m_SkippedDownloads = 0;
    const QString folder = m_LocalSetting.VideoPath();
    QStringList present;
    for (const QueuedFile& file : m_SelectedFiles) {
        if (HasLocalCopy(folder, file.name, file.size))
            present << file.name;
    }
    if (present.isEmpty())
        return;
    // One question for the whole selection: a user who picked a hundred rows
    // is not asked a hundred times.
    const int shown = 10;
    QStringList names = present.mid(0, shown);
    if (present.size() > shown)
        names << QStringLiteral("...");
    if (ShowMessage(this,
                    tr("These files are already in the video folder with the size the camera lists:\n%1\n\n"
                       "Download them again?")
                        .arg(names.join(QLatin1Char('\n'))),
                    QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
        return;
    QList<QueuedFile> missing;
    for (const QueuedFile& file : m_SelectedFiles) {
        if (!present.contains(file.name)) {
            missing << file;
            continue;
        }
        m_FileModel->SetRowState(file.row, FileRowState::Completed);
        m_FileModel->SetCellText(file.row, FileTable::Progress, FileTable::WholeCopyCellText());
        m_SkippedDownloads += 1;
    }
    m_SelectedFiles = missing;
}

void TavrixCamera::RunDownloadQueue()
{
    if (m_SelectedFiles.isEmpty()) {
        ShowQueueSummary(0, 0);
        return;
    }
    if (!m_CardOperations->CheckSdStatus(CardOperations::Action::Download))
        RequireConnection();
}

void TavrixCamera::on_actionDownloadNew_triggered()
{
    if (m_DownloadQueue->IsRunning() || !ui->actionDownloadNew->isEnabled())
        return;
    // The order sync fetches in, so the window and sync agree on what
    // comes first.
    const SyncPlan plan = PlanSync(m_CardOperations->Files(), m_LocalSetting.VideoPath(), FileSelection::All, QDateTime());
    QHash<QString, int> rows;
    for (int row = 0; row < m_FileModel->rowCount(); ++row) {
        if (const CameraFile* file = m_FileModel->File(row))
            rows.insert(file->name, row);
    }
    m_SelectedFiles.clear();
    for (const PlannedFile& file : plan.fetch) {
        const auto row = rows.constFind(file.name);
        if (row != rows.constEnd())
            m_SelectedFiles.append(QueuedFile{file.name, row.value(), file.size, file.recorded});
    }
    m_SkippedDownloads = plan.present;
    RunDownloadQueue();
}

void TavrixCamera::ShowQueueSummary(int saved, int failed)
{
    UpdateStatusLine(QString());
    m_DownloadSummary->ShowSummary(saved, failed, m_SkippedDownloads, m_LocalSetting.VideoPath());
}

void TavrixCamera::on_pushButton_OnlinePlayer_clicked()
{
    if (CollectSelectedFiles() && !m_CardOperations->CheckSdStatus(CardOperations::Action::OnlinePlay))
        RequireConnection();
}

void TavrixCamera::PlayActivatedRow(const QModelIndex& index)
{
    // Whatever holds the Online Player button (a download, a listing, the
    // live view, a player already open) holds this too.
    if (!DeriveControls(State()).onlinePlay || !index.isValid())
        return;
    if (CollectFiles({index.siblingAtColumn(FileTable::Status)}) &&
        !m_CardOperations->CheckSdStatus(CardOperations::Action::OnlinePlay))
        RequireConnection();
}

void TavrixCamera::on_pushButton_DeleteFile_clicked()
{
    DeleteSelectedFiles();
}

void TavrixCamera::DeleteSelectedFiles()
{
    if (!RequireConnection() || !RequireLogin(AfterLogin::DeleteFiles))
        return;
    if (CollectSelectedFiles())
        m_CardOperations->CheckSdStatus(CardOperations::Action::Delete);
}

void TavrixCamera::StartDownloads()
{
    // While the queue runs only its own button (Stop Download) stays usable
    // among the file operations, and rows cannot be selected.
    ClearLastOutcome();
    m_Downloading = true;
    UpdateControls();
    QList<qint64> sizes;
    for (const QueuedFile& file : m_SelectedFiles)
        sizes << file.size;
    m_DownloadClock.start();
    m_DownloadProgress.Start(sizes, m_DownloadClock.elapsed());
    m_DownloadQueue->Start(m_SelectedFiles, m_LocalSetting.VideoPath());
}

void TavrixCamera::ShowDownloadProgress(int row, qint64 received, qint64 total, qint64 resumedFrom)
{
    m_FileModel->SetCellText(row, FileTable::Progress, FileTable::ProgressCellText(received, total));

    if (!m_DownloadClock.isValid())
        return;
    const auto file = std::find_if(m_SelectedFiles.cbegin(), m_SelectedFiles.cend(),
                                   [row](const QueuedFile& queued) { return queued.row == row; });
    const QString status = m_DownloadProgress.Update(int(file - m_SelectedFiles.cbegin()), received, total,
                                                     m_DownloadClock.elapsed(), resumedFrom);
    if (status != m_StatusLineText)
        UpdateStatusLine(status);
}

void TavrixCamera::ShowDownloadProblem(DownloadQueue::Problem problem, const QString& detail)
{
    // Reported from inside the transfer's own callbacks (its time-out among
    // them), whose reply the engine lets go once they return: the box waits
    // for the event loop.
    switch (problem) {
    case DownloadQueue::Problem::NoFileName:
        PostMessage(tr("File not found!!!"));
        break;
    case DownloadQueue::Problem::NetworkError:
        PostMessage(tr("File download fail. Please check connection!!!"));
        break;
    case DownloadQueue::Problem::Canceled:
        PostMessage(tr("Download canceled!!!"));
        break;
    case DownloadQueue::Problem::FolderUnusable:
        PostMessage(tr("Files cannot be saved in the video folder \"%1\".\nPlease choose another folder in "
                       "Local Setup.")
                        .arg(detail));
        break;
    }
}

void TavrixCamera::FinishDownloads()
{
    m_Downloading = false;
    UpdateControls();
    if (m_DownloadClock.isValid()) {
        m_DownloadClock.invalidate();
        ShowQueueSummary(m_DownloadQueue->SavedCount(), m_DownloadQueue->FailedCount());
    }
    // A picture that could not be fetched never opens the viewer, whose
    // closing would otherwise unlock the window.
    if (!m_OnlineTempPath.isEmpty() && !m_JpgViewer->isVisible())
        JpgViewerWindowClosed();
}

void TavrixCamera::StopDownloads()
{
    m_CardOperations->StopFileTransfers();
    m_DownloadQueue->Stop();
    FinishDownloads();
}

void TavrixCamera::on_actionOpenDownloadFolder_triggered()
{
    const QString folder = m_LocalSetting.VideoPath();
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        ShowMessage(this, tr("The download folder \"%1\" cannot be opened.").arg(folder));
}

void TavrixCamera::DoOnlinePlayer()
{
    const QueuedFile& file = m_SelectedFiles.at(0);
    BeginViewing(file.row);
    if (CameraFileKindOf(file.name) == CameraFileKind::Picture) {
        // Known before the fetch starts: a fetch that cannot even open its
        // file ends before StartPicture returns.
        m_OnlineTempPath = DownloadQueue::TemporaryPicturePath(m_LocalSetting.VideoPath(), file.name);
        m_DownloadQueue->StartPicture(m_SelectedFiles, m_LocalSetting.VideoPath());
        return;
    }
    qCDebug(lcWindow) << "Online play:" << file.name << "code" << OnlinePlayCode(file.name);
    FilePlayer* player = OpenPlayerWindow(m_OnlinePlayer, &TavrixCamera::OnlinePlayerWindowClosed,
                                          &TavrixCamera::OnlinePlayerFinished, &TavrixCamera::OnlinePlayerError);
    // The listed videos of the card: the drive the chosen one belongs to
    // plays on from the camera.
    QVector<DriveRecording> recordings;
    for (const CameraFile& listed : m_CardOperations->Files()) {
        if (CameraFileKindOf(listed.name) == CameraFileKind::Video)
            recordings.append({OnlineVideoUrl(m_Session->Endpoint(), listed.name).toString(), listed.name,
                               DrivePlaylist::TimeFromName(listed.name)});
    }
    player->SetDriveCandidates(recordings);
    player->Play(OnlineVideoUrl(m_Session->Endpoint(), file.name).toString(), PlaybackController::Origin::Camera);
    m_FileModel->SetRowState(file.row, FileRowState::Playing);
    // Locked until the online player closes.
    LockWindow();
}

void TavrixCamera::JpgViewerWindowClosed()
{
    EndViewing();
    UnlockWindow();
    if (!m_OnlineTempPath.isEmpty())
        QFile::remove(m_OnlineTempPath);
    m_OnlineTempPath.clear();
}

void TavrixCamera::AskToDelete()
{
    const QString question = tr("Are you sure you want to delete the selected file(s)?");
    QStringList locked;
    for (int i = 0; i < m_SelectedFiles.size(); ++i) {
        if (m_SelectedTypes.at(i) == CameraFileType::Lock)
            locked << m_SelectedFiles.at(i).name;
    }
    // A protected recording is one the driver chose to keep: the question
    // names it, and Enter or Escape keeps it.
    QMessageBox::StandardButton answer;
    if (locked.isEmpty()) {
        answer = ShowMessage(this, question, QMessageBox::Ok | QMessageBox::Cancel);
    } else {
        const int shown = 10;
        QStringList names = locked.mid(0, shown);
        if (locked.size() > shown)
            names << QStringLiteral("...");
        answer = AskMessageBox(this, question,
                               tr("The selection holds %n protected recording(s):", nullptr, locked.size()) +
                                   QLatin1Char('\n') + names.join(QLatin1Char('\n')));
    }
    if (answer != QMessageBox::Ok) {
        m_CardOperations->CancelDelete();
        return;
    }
    LockWindow();
    QList<CardFile> files;
    for (int i = 0; i < m_SelectedFiles.size(); ++i)
        files.append({m_SelectedFiles.at(i).name, m_SelectedTypes.at(i)});
    m_CardOperations->StartDelete(files);
}

void TavrixCamera::BeginViewing(int row)
{
    m_ViewedRow = row;
    m_StateBeforeViewing = m_FileModel->RowState(row);
}

void TavrixCamera::EndViewing()
{
    if (m_ViewedRow >= 0)
        m_FileModel->SetRowState(m_ViewedRow, m_StateBeforeViewing);
    m_ViewedRow = -1;
}

void TavrixCamera::RemoveDeletedRows()
{
    QList<int> rows;
    for (const QueuedFile& file : m_SelectedFiles)
        rows << file.row;
    std::sort(rows.begin(), rows.end());
    for (int i = rows.size() - 1; i >= 0; --i)
        m_FileModel->removeRow(rows.at(i));
}
