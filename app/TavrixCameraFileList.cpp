// The main window's file list: File List (and its Stop), the SD-card check
// answer, and the table.

#include <QStatusBar>

#include "app/FileTable.h"
#include "app/TavrixCamera.h"
#include "files/CardOperations.h"
#include "files/LocalCopies.h"
#include "link/CameraSession.h"
#include "ui_TavrixCamera.h"

void TavrixCamera::WireCardOperations()
{
    // Queued: questions are modal, and the window's state is read back from
    // the operations; neither may happen inside the reply handler that
    // raised them.
    const auto queued = Qt::QueuedConnection;
    connect(m_CardOperations, &CardOperations::SdError, this, [this] { ShowMessage(this, tr("SD Error !!!\n")); },
            queued);
    connect(m_CardOperations, &CardOperations::SdCheckPassed, this, &TavrixCamera::RunCheckedAction, queued);
    connect(m_CardOperations, &CardOperations::ListingStarted, this, &TavrixCamera::ListingStarted, queued);
    connect(
        m_CardOperations, &CardOperations::ListingProgress, this,
        [this](const QString& name, int count) {
            UpdateStatusLine(tr("Find : ") + QStringLiteral("%1 (%2)").arg(name).arg(count));
        },
        queued);
    connect(m_CardOperations, &CardOperations::ListingFinished, this, &TavrixCamera::ListingFinished, queued);
    connect(
        m_CardOperations, &CardOperations::DeleteProgress, this,
        [this](const QString& name, int counter, int total) {
            UpdateStatusLine(tr("Delete : ") + QStringLiteral("%1 (%2/%3)").arg(name).arg(counter).arg(total));
        },
        queued);
    connect(
        m_CardOperations, &CardOperations::FileDeleted, this,
        [this](int index, bool deleted) {
            if (index >= 0 && index < m_SelectedFiles.size())
                m_FileModel->SetCell(m_SelectedFiles.at(index).row, FileTable::Status,
                                     deleted ? QStringLiteral("X") : QStringLiteral("Fail"));
        },
        queued);
    connect(
        m_CardOperations, &CardOperations::DeleteFinished, this,
        [this] {
            RemoveDeletedRows();
            UnlockWindow();
            UpdateStatusLine(QString());
        },
        queued);
}

void TavrixCamera::on_pushButton_FileList_clicked()
{
    if (m_CardOperations->IsListing()) {
        m_CardOperations->StopListing();
        return;
    }
    if (!RequireConnection())
        return;
    m_FileModel->ApplyColumnWidths(ui->tableView);
    m_FileModel->Clear();
    ui->tableView->repaint();
    m_CardOperations->CheckSdStatus(ACT_FILE_LIST);
}

void TavrixCamera::RunCheckedAction(int action)
{
    switch (action) {
    case ACT_DOWNLOAD:
        StartDownloads();
        break;
    case ACT_ONLINE_PLAY:
        LockWindow();
        DoOnlinePlayer();
        break;
    case ACT_DELETE:
        AskToDelete();
        break;
    default:
        break;
    }
}

void TavrixCamera::ListingStarted()
{
    // The file-list button stays usable as Stop: the one way out of a
    // listing the camera never ends.
    LockWindow();
}

void TavrixCamera::ListingFinished(bool complete, bool stoppedAtLimit)
{
    Q_UNUSED(complete);
    UpdateStatusLine(tr("File listing ..."));
    m_FileModel->Fill(m_CardOperations->Files());
    // Row i shows record i right after filling.
    m_FileModel->MarkAlreadyDownloaded(ListedFilesInFolder(m_CardOperations->Files(), m_LocalSetting.VideoPath()));
    for (const auto& partial : PartialDownloadsInFolder(m_CardOperations->Files(), m_LocalSetting.VideoPath())) {
        const qint64 size = FileRecordSize(m_CardOperations->Files().at(partial.first)).toLongLong();
        m_FileModel->SetCell(partial.first, FileTable::Progress, ProgressCellText(partial.second, size));
    }
    m_FileModel->ApplyColumnWidths(ui->tableView);
    UnlockWindow();
    UpdateStatusLine(QString());
    if (stoppedAtLimit)
        ShowMessage(this, tr("The camera listed more than %1 files; the listing was stopped there.")
                              .arg(CardOperations::DefaultListingLimit));
}
