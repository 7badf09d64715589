// The main window's file list: File List (and its Stop), the SD-card check
// answer, and the table with its order, filter and summary.

#include <QAction>

#include "app/FileBrowser.h"
#include "app/FileThumbnails.h"
#include "app/TavrixCamera.h"
#include "files/CardOperations.h"
#include "link/CameraSession.h"
#include "ui_TavrixCamera.h"
#include "widgets/MessageBox.h"

void TavrixCamera::WireListing()
{
    // Queued: the window's state is read back from the operations, which
    // may not happen inside the reply handler that raised them.
    const auto queued = Qt::QueuedConnection;
    CardOperations& cards = m_Client->Cards();
    connect(m_Client, &CameraClient::SdError, this, [this] { ShowMessageBox(this, tr("SD Error !!!\n")); });
    connect(
        &cards, &CardOperations::ListingProgress, this,
        [this](const QString& name, int count) {
            m_StatusLine->Show(tr("Find : ") + QStringLiteral("%1 (%2)").arg(name).arg(count));
        },
        queued);
    connect(m_Client, &CameraClient::ListingFinished, this, &TavrixCamera::ListingFinished);
    connect(
        &cards, &CardOperations::DeleteProgress, this,
        [this](const QString& name, int counter, int total) {
            m_StatusLine->Show(tr("Delete : ") + QStringLiteral("%1 (%2/%3)").arg(name).arg(counter).arg(total));
        },
        queued);
    connect(m_Client, &CameraClient::DeleteFinished, this, [this](const QStringList& names) {
        m_Files->RemoveFiles(names);
        m_CameraSettingDlg->SetListedFileCount(m_Files->RowCount());
        m_StatusLine->Show(QString());
    });
}

void TavrixCamera::on_pushButton_FileList_clicked()
{
    if (m_Client->StopListing() || !m_Client->RequireConnection())
        return;
    m_Files->Clear();
    m_Client->ListFiles();
}

void TavrixCamera::ListingFinished(bool stoppedAtLimit)
{
    m_StatusLine->Show(tr("File listing ..."));
    m_Files->Fill(m_Client->Cards().Files(), m_LocalSetting.VideoPath());
    m_CameraSettingDlg->SetListedFileCount(m_Files->RowCount());
    StartThumbnails();
    m_StatusLine->Show(QString());
    if (stoppedAtLimit)
        ShowMessageBox(this, tr("The camera listed more than %1 files; the listing was stopped there.")
                              .arg(CardOperations::DefaultListingLimit));
}

void TavrixCamera::WireFileTable()
{
    // A double click, or Enter, on a row.
    connect(ui->tableView, &QAbstractItemView::activated, this, &TavrixCamera::PlayActivatedRow);
    // The Delete key asks as the Delete File button does, when it could.
    m_DeleteAction = new QAction(tr("Delete File"), this);
    m_DeleteAction->setShortcut(QKeySequence::Delete);
    m_DeleteAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(m_DeleteAction, &QAction::triggered, this, &TavrixCamera::DeleteSelectedFiles);
    ui->tableView->addAction(m_DeleteAction);
    UpdateControls();
}

void TavrixCamera::CardFormatted()
{
    // The card is empty: no row may stay to be downloaded, played or deleted.
    m_Client->CardFormatted();
    m_Files->Thumbnails().Cancel();
    m_Files->Fill({}, m_LocalSetting.VideoPath());
    m_CameraSettingDlg->SetListedFileCount(0);
}

void TavrixCamera::StartThumbnails()
{
    if (m_Session->IsConnected())
        m_Files->StartThumbnails(m_Session->Endpoint(), m_Session->ProductId(), m_LocalSetting.VideoPath(),
                                 m_Client->Cards().Files());
}
