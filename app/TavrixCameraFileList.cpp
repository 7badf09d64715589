// The main window's file list: the SD-card check before every file
// operation, the listing of videos then pictures, and the table.

#include <QDebug>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTimer>

#include "app/TavrixCamera.h"
#include "protocol/Protocol.h"
#include "link/TcpClient.h"
#include "link/ValueNames.h"
#include "ui_TavrixCamera.h"

namespace {

const int kStatusPollMs = 1000;
const int kProgressIntervalMs = 100;
const int kColumnWidths[] = {140, 280, 120, 90, 100, 140};

QStandardItem* CentredItem(const QString& text)
{
    // Copying a centred item is cheaper than centring each new one, which
    // counts when a listing fills tens of thousands of cells.
    static const QStandardItem* const centred = [] {
        auto* item = new QStandardItem();
        item->setTextAlignment(Qt::AlignCenter);
        return item;
    }();
    QStandardItem* item = centred->clone();
    item->setText(text);
    return item;
}

}  // namespace

void TavrixCamera::on_pushButton_FileList_clicked()
{
    if (!m_IsConnected) {
        ShowMessage(this, tr("Connect lost, please connect to device.\n"), QMessageBox::Ok | QMessageBox::Cancel);
        return;
    }
    m_StatusTimer->stop();
    m_FileList->clear();
    for (int column = 0; column < 6; ++column)
        ui->tableView->setColumnWidth(column, kColumnWidths[column]);
    m_FileModel->removeRows(0, m_FileModel->rowCount());
    ui->tableView->repaint();
    CheckSdStatus(ACT_FILE_LIST);
}

void TavrixCamera::CheckSdStatus(int action)
{
    if (!m_IsConnected) {
        ShowMessage(this, tr("Connect lost, please connect to device.\n"), QMessageBox::Ok | QMessageBox::Cancel);
        return;
    }
    m_PendingAction = action;
    m_StatusTimer->stop();
    m_ReceiveType = RCV_SD_CHECK;
    m_TcpClient->SendText(QLatin1String(Protocol::GetFormatStatus));
    StartOperationTimer();
}

void TavrixCamera::HandleSdCheckReply(const QString& text)
{
    StopOperationTimer();
    if (text.startsWith(QLatin1String(Protocol::AckFormatStatusErr))) {
        m_ReceiveType = RCV_IDLE;
        m_StatusTimer->start(kStatusPollMs);
        ShowMessage(this, tr("SD Error !!!\n"));
        return;
    }
    RunPendingAction();
}

void TavrixCamera::RunPendingAction()
{
    m_ReceiveType = RCV_IDLE;
    switch (m_PendingAction) {
    case ACT_DOWNLOAD:
        m_StatusTimer->start(kStatusPollMs);
        StartDownloads();
        break;
    case ACT_ONLINE_PLAY:
        m_StatusTimer->start(kStatusPollMs);
        LockWindow();
        DoOnlinePlayer();
        break;
    case ACT_DELETE:
        StartDelete();
        break;
    default:
        RequestFileList();
        break;
    }
}

void TavrixCamera::RequestFileList()
{
    LockWindow();
    m_ReceiveType = RCV_FILE_LIST;
    const QString command = QLatin1String(Protocol::GetFileType) + FileTypeNames.at(0);
    m_TcpClient->SendText(command);
    m_FilelistCount = 0;
    qDebug() << "Send message : " << command;
    StartOperationTimer();
}

void TavrixCamera::HandleFileListReply(const QString& text)
{
    StartOperationTimer();
    if (text == QLatin1String(Protocol::AckCamFileFinish)) {
        if (m_ReceiveType == RCV_FILE_LIST) {
            m_ReceiveType = RCV_PICTURE_LIST;
            m_TcpClient->SendText(QLatin1String(Protocol::GetFileType) + FileTypeNames.at(2));
            return;
        }
        StopOperationTimer();
        FillFileTable();
        m_ReceiveType = RCV_IDLE;
        UnlockWindow();
        m_StatusTimer->start(kStatusPollMs);
        UpdateStatusLine(QString());
        return;
    }
    if (text.startsWith(QLatin1String(Protocol::CamFileName))) {
        ParseFileEntry(text);
        m_FilelistCount += 1;
    }
}

void TavrixCamera::ParseFileEntry(QString message)
{
    FileRecord record;
    if (ParseFileEntryText(message, record)) {
        m_FileList->append(record);
        // Repainting the status line costs more than the exchange itself;
        // ten updates a second show the progress just as well.
        if (m_FilelistCount == 0 || m_ListingProgressClock.elapsed() >= kProgressIntervalMs) {
            UpdateStatusLine(tr("Find : ") +
                             QStringLiteral("%1 (%2)").arg(FileRecordName(record)).arg(m_FilelistCount));
            m_ListingProgressClock.start();
        }
    } else {
        // A malformed or unsafe entry is left out, but the listing goes on.
        qDebug() << "Skipped file entry:" << message.left(300);
    }
    m_TcpClient->SendText(QLatin1String(Protocol::NextFile));
}

void TavrixCamera::SortFileList()
{
    SortFileRecords(*m_FileList);
}

void TavrixCamera::FillFileTable()
{
    UpdateStatusLine(tr("File listing ..."));
    SortFileList();
    m_FileModel->removeRows(0, m_FileModel->rowCount());
    if (m_FileList->isEmpty())
        return;
    ui->pushButton_DownloadFile->setEnabled(true);
    ui->pushButton_DeleteFile->setEnabled(true);
    ui->pushButton_OnlinePlayer->setEnabled(true);

    // The rows are inserted at once and their cells filled silently, then
    // the view is told once that everything changed: a view that hears of
    // every one of tens of thousands of cells makes a long list slow.
    const int rows = m_FileList->size();
    m_FileModel->setRowCount(rows);
    {
        const QSignalBlocker silent(m_FileModel);
        for (int row = 0; row < rows; ++row) {
            const FileRecord& record = m_FileList->at(row);
            m_FileModel->setItem(row, 0, CentredItem(QStringLiteral(" ")));
            m_FileModel->setItem(row, 1, CentredItem(FileRecordName(record)));
            m_FileModel->setItem(row, 2, CentredItem(FileRecordDate(record)));
            m_FileModel->setItem(row, 3, CentredItem(FileRecordTime(record)));
            m_FileModel->setItem(row, 4, CentredItem(FileSizeText(FileRecordSize(record))));
            m_FileModel->setItem(row, 5, CentredItem(QStringLiteral("...")));
        }
    }
    Q_EMIT m_FileModel->dataChanged(m_FileModel->index(0, 0), m_FileModel->index(rows - 1, 5));
}

void TavrixCamera::SetRowStatus(int row, int column, const QString& text)
{
    m_FileModel->setItem(row, column, CentredItem(text));
}
