// The main window's file workflows on the selected rows: download into the
// video folder, online play (pictures in the viewer), delete on the camera.

#include <QDebug>
#include <QFile>
#include <QStandardItemModel>
#include <QTimer>
#include <QUrl>
#include <algorithm>

#include "app/TavrixCamera.h"
#include "files/CameraFileName.h"
#include "files/HttpDownload.h"
#include "app/JpgViewer.h"
#include "protocol/OnlinePlayCode.h"
#include "protocol/Protocol.h"
#include "link/TcpClient.h"
#include "link/ValueNames.h"
#include "ui_TavrixCamera.h"

namespace {

const int kStatusPollMs = 1000;
const int kStatusColumn = 0;
const int kFilenameColumn = 1;
const int kProgressColumn = 5;

}  // namespace

QString TavrixCamera::CameraFileUrl(const QString& name) const
{
    QString url = QStringLiteral("http://") + m_CameraIp;
    if (m_Endpoint.httpPort != Protocol::HttpPort)
        url += QLatin1Char(':') + QString::number(m_Endpoint.httpPort);
    const bool video = CameraFileKindOf(name) == CameraFileKind::Video;
    return url + QLatin1String(video ? Protocol::VideoPath : Protocol::PhotoPath) + name;
}

QString TavrixCamera::OnlineVideoUrl(const QString& name) const
{
    const QChar code = OnlinePlayCode(name);
    qDebug() << "Online play:" << name << "code" << code;
    return CameraFileUrl(name) + QLatin1Char('_') + code;
}

void TavrixCamera::CollectSelectedFiles()
{
    m_SelectedFiles.clear();
    const QModelIndexList rows = ui->tableView->selectionModel()->selectedRows(0);
    if (rows.isEmpty()) {
        ShowMessage(this, tr("Please re-selecet."));
        return;
    }
    // Only plain names of videos and pictures can be fetched or deleted: any
    // other name would reuse another file's address or send an empty delete.
    QStringList refused;
    for (const QModelIndex& index : rows) {
        const QString name = m_FileModel->index(index.row(), kFilenameColumn).data().toString();
        SelectedFile file;
        if (CameraFileKindOf(name) != CameraFileKind::Unknown && MakeSelectedFile(name, index.row(), file))
            m_SelectedFiles.append(file);
        else
            refused << name;
    }
    if (!refused.isEmpty())
        ShowMessage(this, tr("These files cannot be used and were left out:\n%1").arg(refused.join(QLatin1Char('\n'))));
}

void TavrixCamera::on_pushButton_DownloadFile_clicked()
{
    if (ui->pushButton_DownloadFile->text() != tr("Download File")) {
        StopDownloads();
        return;
    }
    CollectSelectedFiles();
    if (!m_SelectedFiles.isEmpty())
        CheckSdStatus(ACT_DOWNLOAD);
}

void TavrixCamera::on_pushButton_OnlinePlayer_clicked()
{
    CollectSelectedFiles();
    if (!m_SelectedFiles.isEmpty())
        CheckSdStatus(ACT_ONLINE_PLAY);
}

void TavrixCamera::on_pushButton_DeleteFile_clicked()
{
    if (!m_IsConnected) {
        ShowMessage(this, tr("Connect lost, please connect to device.\n"), QMessageBox::Ok | QMessageBox::Cancel);
        return;
    }
    if (!RequireLogin())
        return;
    CollectSelectedFiles();
    if (!m_SelectedFiles.isEmpty())
        CheckSdStatus(ACT_DELETE);
}

void TavrixCamera::StartDownloads()
{
    SetDownloadQueueRunning(true);
    for (int i = 1; i < m_SelectedFiles.size(); ++i)
        SetRowStatus(m_SelectedFiles.at(i).row, kStatusColumn, QStringLiteral("Waiting"));
    m_DownloadIndex = 0;
    ui->pushButton_DownloadFile->setText(tr("Stop Download"));
    StartCurrentDownload();
}

void TavrixCamera::StartCurrentDownload()
{
    const SelectedFile& file = m_SelectedFiles.at(m_DownloadIndex);
    m_HttpDownload->m_Url = QUrl(CameraFileUrl(SelectedFileName(file)), QUrl::TolerantMode);
    SetRowStatus(file.row, kStatusColumn, QStringLiteral("Downloading"));
    m_HttpDownload->StartDownload(m_LocalSetting.m_VideoPath, HttpDownload::DL_MODE_SAVE);
}

void TavrixCamera::HttpDownloadProgress(qint64 received, qint64 total, int kind)
{
    Q_UNUSED(kind);
    if (m_DownloadIndex < 0 || m_DownloadIndex >= m_SelectedFiles.size())
        return;
    // A server that announces no size gets the bytes so far instead of a
    // percentage that cannot be computed.
    const QString text = total > 0 ? QStringLiteral("%1%").arg(double(received) * 100.0 / double(total), 3, 'f', 1)
                                   : FileSizeText(QString::number(received));
    SetRowStatus(m_SelectedFiles.at(m_DownloadIndex).row, kProgressColumn, text);
}

void TavrixCamera::HttpDownloadStatus(int status)
{
    if (m_DownloadIndex < 0 || m_DownloadIndex >= m_SelectedFiles.size())
        return;
    const int row = m_SelectedFiles.at(m_DownloadIndex).row;
    switch (status) {
    case HttpDownload::DL_SAVED:
        SetRowStatus(row, kStatusColumn, QStringLiteral("Completed"));
        break;
    case HttpDownload::DL_TEMP_SAVED:
        m_JpgViewer->ShowPicture(m_OnlineTempPath);
        SetRowStatus(row, kStatusColumn, QStringLiteral("Completed"));
        break;
    case HttpDownload::DL_NO_FILE_NAME:
        ShowMessage(this, tr("File not found!!!"));
        SetRowStatus(row, kStatusColumn, QStringLiteral("X"));
        break;
    case HttpDownload::DL_NETWORK_ERROR:
        ShowMessage(this, tr("File download fail. Please check connection!!!"));
        SetRowStatus(row, kStatusColumn, QStringLiteral("Fail"));
        break;
    case HttpDownload::DL_CANCELED:
        ShowMessage(this, tr("Download canceled!!!"));
        for (int i = m_DownloadIndex; i < m_SelectedFiles.size(); ++i)
            SetRowStatus(m_SelectedFiles.at(i).row, kStatusColumn, QStringLiteral("Cancel"));
        FinishDownloads();
        return;
    default:
        break;
    }
    NextDownload();
}

void TavrixCamera::NextDownload()
{
    m_DownloadIndex += 1;
    if (m_DownloadIndex < m_SelectedFiles.size())
        StartCurrentDownload();
    else
        FinishDownloads();
}

void TavrixCamera::FinishDownloads()
{
    ui->pushButton_DownloadFile->setText(tr("Download File"));
    SetDownloadQueueRunning(false);
}

void TavrixCamera::SetDownloadQueueRunning(bool running)
{
    // While the queue runs only its own button (Stop Download) stays usable
    // and rows cannot be selected.
    for (QPushButton* button : {ui->pushButton_FileList, ui->pushButton_OnlinePlayer, ui->pushButton_DeleteFile,
                                ui->pushButton_Connect, ui->pushButton_Send, ui->pushButton_FilePlayer})
        button->setEnabled(!running);
    ui->tableView->setSelectionMode(running ? QAbstractItemView::NoSelection : QAbstractItemView::ExtendedSelection);
}

void TavrixCamera::StopDownloads()
{
    ui->pushButton_DownloadFile->setText(tr("Download File"));
    m_TcpClient->SendText(QLatin1String(Protocol::GetFileStop));
    m_HttpDownload->Abort();
    FinishDownloads();
}

void TavrixCamera::DoOnlinePlayer()
{
    m_DownloadIndex = 0;
    const SelectedFile& file = m_SelectedFiles.at(0);
    const QString name = SelectedFileName(file);
    if (CameraFileKindOf(name) == CameraFileKind::Picture) {
        SetRowStatus(file.row, kStatusColumn, QStringLiteral("Reading"));
        m_HttpDownload->m_Url = QUrl(CameraFileUrl(name), QUrl::TolerantMode);
        m_OnlineTempPath = m_LocalSetting.m_VideoPath + QLatin1Char('/') + QLatin1String(TempFilePrefix) + name;
        m_HttpDownload->StartDownload(m_LocalSetting.m_VideoPath, HttpDownload::DL_MODE_TEMP);
        return;
    }
    // A video is played from the camera by the online player, which this
    // build does not have: say so rather than leave the window locked.
    qDebug() << "Online play of" << OnlineVideoUrl(name) << "is not available";
    UnlockWindow();
    ShowMessage(this, tr("Playing videos from the camera is not available in this version. Download the file "
                         "to play it."));
}

void TavrixCamera::JpgViewerWindowClosed()
{
    ui->tableView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    UnlockWindow();
    if (!m_OnlineTempPath.isEmpty())
        QFile::remove(m_OnlineTempPath);
    m_OnlineTempPath.clear();
    m_ReceiveType = RCV_IDLE;
}

void TavrixCamera::StartDelete()
{
    if (ShowMessage(this, tr("Are you sure you want to delete the selected file(s)?"),
                    QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok) {
        m_StatusTimer->start(kStatusPollMs);
        return;
    }
    m_DeleteCounter = 1;
    qDebug() << "---- Select files = " << m_SelectedFiles.size();
    LockWindow();
    m_ReceiveType = RCV_DELETE;
    m_DeleteAnswers = 0;
    SendDeleteCommand(0, false);
    m_StatusTimer->stop();
    StartOperationTimer();
}

void TavrixCamera::SendDeleteCommand(int index, bool traced)
{
    const QString name = SelectedFileName(m_SelectedFiles.at(index));
    UpdateStatusLine(tr("Delete : ") +
                     QStringLiteral("%1 (%2/%3)").arg(name).arg(m_DeleteCounter).arg(m_SelectedFiles.size()));
    m_DeleteCounter += 1;
    const QString type = CameraFileKindOf(name) == CameraFileKind::Video ? FileTypeNames.at(0) : FileTypeNames.at(2);
    const QString command = QLatin1String(Protocol::DeleteFileName) + name + QLatin1String(Protocol::DeleteTypeKey) +
                            type + QLatin1String(Protocol::DeleteFormTail);
    if (traced)
        qDebug() << command;
    m_TcpClient->SendText(command);
}

void TavrixCamera::HandleDeleteReply(const QString& text)
{
    StartOperationTimer();
    if (text.contains(QLatin1String(Protocol::NoticeDelete)))
        return;
    if (text == QLatin1String(Protocol::DeleteSuccess) || text == QLatin1String(Protocol::DeleteFault)) {
        const bool deleted = text == QLatin1String(Protocol::DeleteSuccess);
        SetRowStatus(m_SelectedFiles.at(m_DeleteAnswers).row, kStatusColumn,
                     deleted ? QStringLiteral("X") : QStringLiteral("Fail"));
        m_DeleteAnswers += 1;
    }
    if (m_DeleteAnswers < m_SelectedFiles.size()) {
        SendDeleteCommand(m_DeleteAnswers, true);
        return;
    }
    StopOperationTimer();
    RemoveDeletedRows();
    m_ReceiveType = RCV_IDLE;
    m_StatusTimer->start(kStatusPollMs);
    UnlockWindow();
    UpdateStatusLine(QString());
}

void TavrixCamera::RemoveDeletedRows()
{
    QList<int> rows;
    for (const SelectedFile& file : m_SelectedFiles)
        rows << file.row;
    std::sort(rows.begin(), rows.end());
    for (int i = rows.size() - 1; i >= 0; --i)
        m_FileModel->removeRow(rows.at(i));
}
