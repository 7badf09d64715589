// The main window's file list: File List (and its Stop), the SD-card check
// answer, and the table with its order, filter and summary.

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>

#include "app/FileTable.h"
#include "app/FileTableFilter.h"
#include "app/FileThumbnails.h"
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
                m_FileModel->SetRowState(m_SelectedFiles.at(index).row,
                                         deleted ? FileRowState::Deleted : FileRowState::Failed);
        },
        queued);
    connect(
        m_CardOperations, &CardOperations::DeleteFinished, this,
        [this] {
            RemoveDeletedRows();
            UpdateShownSummary();
            m_CameraSettingDlg.SetListedFileCount(m_FileModel->rowCount());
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
    m_Thumbnails->Cancel();
    m_FileModel->ApplyColumnWidths(ui->tableView);
    m_FileModel->Clear();
    ui->tableView->repaint();
    m_CardOperations->CheckSdStatus(CardOperations::Action::FileList);
}

void TavrixCamera::RunCheckedAction(CardOperations::Action action)
{
    switch (action) {
    case CardOperations::Action::Download:
        StartDownloads();
        break;
    case CardOperations::Action::OnlinePlay:
        LockWindow();
        DoOnlinePlayer();
        break;
    case CardOperations::Action::Delete:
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
    // A new listing shows in its own order, by the date and time in the names.
    m_FileView->ResetOrder();
    ui->tableView->horizontalHeader()->setSortIndicatorShown(false);
    m_FileModel->Fill(m_CardOperations->Files());
    UpdateShownSummary();
    // Row i shows record i right after filling.
    m_FileModel->MarkAlreadyDownloaded(ListedFilesInFolder(m_CardOperations->Files(), m_LocalSetting.VideoPath()));
    for (const auto& partial : PartialDownloadsInFolder(m_CardOperations->Files(), m_LocalSetting.VideoPath())) {
        const qint64 size = m_CardOperations->Files().at(partial.first).size;
        m_FileModel->SetCellText(partial.first, FileTable::Progress, FileTable::ProgressCellText(partial.second, size));
    }
    m_FileModel->ApplyColumnWidths(ui->tableView);
    m_CameraSettingDlg.SetListedFileCount(m_FileModel->rowCount());
    StartThumbnails();
    UnlockWindow();
    UpdateStatusLine(QString());
    if (stoppedAtLimit)
        ShowMessage(this, tr("The camera listed more than %1 files; the listing was stopped there.")
                              .arg(CardOperations::DefaultListingLimit));
}

void TavrixCamera::WireFileTable()
{
    QHeaderView* header = ui->tableView->horizontalHeader();
    header->setSectionsClickable(true);
    connect(header, &QHeaderView::sectionClicked, this, &TavrixCamera::SortByColumn);
    // A double click, or Enter, on a row.
    connect(ui->tableView, &QAbstractItemView::activated, this, &TavrixCamera::PlayActivatedRow);
    connect(ui->comboBox_Category, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int category) {
        m_FileView->SetCategory(category);
        UpdateShownSummary();
    });
    connect(ui->lineEdit_Filter, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_FileView->SetText(text);
        UpdateShownSummary();
    });
    // The Delete key asks as the Delete File button does, when it could.
    m_DeleteAction = new QAction(tr("Delete File"), this);
    m_DeleteAction->setShortcut(QKeySequence::Delete);
    m_DeleteAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(m_DeleteAction, &QAction::triggered, this, &TavrixCamera::DeleteSelectedFiles);
    ui->tableView->addAction(m_DeleteAction);
    m_ShownLabel = new QLabel(this);
    m_ShownLabel->setObjectName(QStringLiteral("label_ShownFiles"));
    m_StatusBar->addPermanentWidget(m_ShownLabel);
    UpdateShownSummary();
    UpdateControls();
}

void TavrixCamera::SortByColumn(int column)
{
    m_FileView->ToggleSort(column);
    QHeaderView* header = ui->tableView->horizontalHeader();
    header->setSortIndicatorShown(true);
    header->setSortIndicator(column, m_FileView->SortedOrder());
}

void TavrixCamera::CardFormatted()
{
    // The card is empty: no row may stay to be downloaded, played or deleted.
    if (m_Downloading)
        StopDownloads();
    m_Thumbnails->Cancel();
    m_FileModel->Fill({});
    UpdateShownSummary();
    m_CameraSettingDlg.SetListedFileCount(0);
}

void TavrixCamera::UpdateShownSummary()
{
    if (m_ShownLabel == nullptr)
        return;
    const FileTableFilter::Summary shown = m_FileView->Shown();
    m_ShownLabel->setText(tr("%n files, %1, %2 protected", nullptr, shown.files)
                              .arg(FileSizeText(shown.bytes))
                              .arg(shown.protectedFiles));
}

void TavrixCamera::StartThumbnails()
{
    // The cache tells cameras apart by their product id.
    if (m_Session->IsConnected() && m_FileModel->rowCount() > 0)
        m_Thumbnails->Start(m_Session->Endpoint(), m_Session->ProductId(), m_LocalSetting.VideoPath(),
                            m_CardOperations->Files());
}
