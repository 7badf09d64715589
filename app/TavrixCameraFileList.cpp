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

void TavrixCamera::WireListing()
{
    // Queued: the window's state is read back from the operations, which
    // may not happen inside the reply handler that raised them.
    const auto queued = Qt::QueuedConnection;
    CardOperations& cards = m_Client->Cards();
    connect(m_Client, &CameraClient::SdError, this, [this] { ShowMessage(this, tr("SD Error !!!\n")); });
    connect(
        &cards, &CardOperations::ListingProgress, this,
        [this](const QString& name, int count) {
            UpdateStatusLine(tr("Find : ") + QStringLiteral("%1 (%2)").arg(name).arg(count));
        },
        queued);
    connect(m_Client, &CameraClient::ListingFinished, this, &TavrixCamera::ListingFinished);
    connect(
        &cards, &CardOperations::DeleteProgress, this,
        [this](const QString& name, int counter, int total) {
            UpdateStatusLine(tr("Delete : ") + QStringLiteral("%1 (%2/%3)").arg(name).arg(counter).arg(total));
        },
        queued);
    connect(m_Client, &CameraClient::DeleteFinished, this, [this](const QStringList& names) {
        m_FileModel->RemoveFiles(names);
        UpdateShownSummary();
        m_CameraSettingDlg.SetListedFileCount(m_FileModel->rowCount());
        UpdateStatusLine(QString());
    });
}

void TavrixCamera::on_pushButton_FileList_clicked()
{
    if (m_Client->StopListing() || !m_Client->RequireConnection())
        return;
    m_Thumbnails->Cancel();
    m_FileModel->ApplyColumnWidths(ui->tableView);
    m_FileModel->Clear();
    ui->tableView->repaint();
    m_Client->ListFiles();
}

void TavrixCamera::ListingFinished(bool stoppedAtLimit)
{
    UpdateStatusLine(tr("File listing ..."));
    // A new listing shows in its own order, by the date and time in the names.
    m_FileView->ResetOrder();
    ui->tableView->horizontalHeader()->setSortIndicatorShown(false);
    const QList<CameraFile>& files = m_Client->Cards().Files();
    m_FileModel->Fill(files);
    UpdateShownSummary();
    // Row i shows file i right after filling.
    m_FileModel->MarkAlreadyDownloaded(ListedFilesInFolder(files, m_LocalSetting.VideoPath()));
    for (const auto& partial : PartialDownloadsInFolder(files, m_LocalSetting.VideoPath()))
        m_FileModel->SetCellText(partial.first, FileTable::Progress,
                                 FileTable::ProgressCellText(partial.second, files.at(partial.first).size));
    m_FileModel->ApplyColumnWidths(ui->tableView);
    m_CameraSettingDlg.SetListedFileCount(m_FileModel->rowCount());
    StartThumbnails();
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
    m_Client->CardFormatted();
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
                            m_Client->Cards().Files());
}
