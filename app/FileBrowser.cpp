/*
 * Wires a table view to a FileTable holding one row per listed camera file, seen through a
 * FileTableFilter that hides rows by category and text and sorts them. Writes go to the FileTable
 * by row, found from the file name with RowOf. Anything read from the view, such as a selection,
 * is mapped back through the filter first. Every change to what is listed or filtered rewrites the
 * label counting the shown files.
 */
#include "app/FileBrowser.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

#include "app/FileTable.h"
#include "app/FileTableFilter.h"
#include "app/FileThumbnails.h"
#include "files/LocalCopies.h"

FileBrowser::FileBrowser(QTableView* view, QComboBox* category, QLineEdit* filter, QLabel* shownLabel,
                         QObject* parent)
    : QObject(parent), m_View(view), m_ShownLabel(shownLabel)
{
    m_Table = new FileTable(this);
    m_Shown = new FileTableFilter(m_Table, this);
    m_View->setModel(m_Shown);
    m_View->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_View->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_View->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_Table->FollowViewWidth(m_View);
    m_Thumbnails = new FileThumbnails(m_Table, m_Shown, m_View, this);

    QHeaderView* header = m_View->horizontalHeader();
    header->setSectionsClickable(true);
    // Sorting runs through the filter's own toggle rather than the view's sorting, so the header's
    // indicator is set by hand in SortByColumn.
    connect(header, &QHeaderView::sectionClicked, this, &FileBrowser::SortByColumn);
    // QOverload picks the int form of the overloaded signal.
    connect(category, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int chosen) {
        m_Shown->SetCategory(chosen);
        UpdateShownSummary();
    });
    connect(filter, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_Shown->SetText(text);
        UpdateShownSummary();
    });
    UpdateShownSummary();
}

FileBrowser::~FileBrowser()
{
    // The thumbnails watch the table and the view: they go first.
    delete m_Thumbnails;
    // The view is detached from the filter before the filter and then the table are deleted, so it
    // never holds a model already gone.
    m_View->setModel(nullptr);
    delete m_Shown;
    delete m_Table;
}

void FileBrowser::Clear()
{
    // Thumbnail work is cancelled before the rows are emptied.
    m_Thumbnails->Cancel();
    m_Table->ApplyColumnWidths(m_View);
    m_Table->Clear();
    // repaint paints the emptied table at once instead of at the next turn of the event loop.
    m_View->repaint();
}

void FileBrowser::Fill(const QList<CameraFile>& files, const QString& videoFolder)
{
    // A new listing shows in its own order, by the date and time in the names.
    m_Shown->ResetOrder();
    m_View->horizontalHeader()->setSortIndicatorShown(false);
    m_Table->Fill(files);
    UpdateShownSummary();
    // Row i shows file i right after filling.
    m_Table->MarkAlreadyDownloaded(ListedFilesInFolder(files, videoFolder));
    // Each pair is a row index and the bytes already saved. For example, (3, 1048576) writes into
    // row 3's Progress cell the text for 1048576 bytes of files[3]'s size.
    for (const auto& partial : PartialDownloadsInFolder(files, videoFolder))
        m_Table->SetCellText(partial.first, FileTable::Progress,
                             FileTable::ProgressCellText(partial.second, files.at(partial.first).size));
    m_Table->ApplyColumnWidths(m_View);
}

void FileBrowser::RemoveFiles(const QStringList& names)
{
    m_Table->RemoveFiles(names);
    UpdateShownSummary();
}

int FileBrowser::RowCount() const
{
    return m_Table->rowCount();
}

QList<CameraFile> FileBrowser::RowFiles() const
{
    return m_Table->RowFiles();
}

QList<CameraFile> FileBrowser::SelectedFiles() const
{
    QList<CameraFile> files;
    // One index per wholly selected row, taken in the Status column; rows with no file are
    // skipped.
    for (const QModelIndex& index : m_View->selectionModel()->selectedRows(FileTable::Status)) {
        if (const CameraFile* file = FileAt(index))
            files << *file;
    }
    return files;
}

const CameraFile* FileBrowser::FileAt(const QModelIndex& shown) const
{
    // Rows of the table underneath: the view's rows move with its order.
    return m_Table->File(m_Shown->mapToSource(shown).row());
}

void FileBrowser::SetFileState(const QString& name, FileRowState state)
{
    const int row = m_Table->RowOf(name);
    // An unknown name gives -1 and changes nothing.
    if (row >= 0)
        m_Table->SetRowState(row, state);
}

void FileBrowser::SetProgress(const QString& name, qint64 received, qint64 total)
{
    m_Table->SetCellText(m_Table->RowOf(name), FileTable::Progress, FileTable::ProgressCellText(received, total));
}

void FileBrowser::ShowWholeCopy(const QString& name)
{
    SetFileState(name, FileRowState::Completed);
    m_Table->SetCellText(m_Table->RowOf(name), FileTable::Progress, FileTable::WholeCopyCellText());
}

void FileBrowser::BeginViewing(const QString& name)
{
    m_ViewedName = name;
    // The name, not a view row, is kept, so the row is found again in the table whatever the
    // view's order.
    m_StateBeforeViewing = m_Table->RowState(m_Table->RowOf(name));
}

void FileBrowser::EndViewing()
{
    if (!m_ViewedName.isEmpty())
        SetFileState(m_ViewedName, m_StateBeforeViewing);
    // Clearing makes a second EndViewing do nothing.
    m_ViewedName.clear();
}

void FileBrowser::StartThumbnails(const CameraEndpoint& endpoint, const QString& productId,
                                  const QString& videoFolder, const QList<CameraFile>& files)
{
    // The cache tells cameras apart by their product id.
    if (m_Table->rowCount() > 0)
        m_Thumbnails->Start(endpoint, productId, videoFolder, files);
}

void FileBrowser::Retranslate()
{
    m_Table->Retranslate();
    UpdateShownSummary();
}

void FileBrowser::SortByColumn(int column)
{
    // The filter decides the new direction; the header only shows the order it reports.
    m_Shown->ToggleSort(column);
    QHeaderView* header = m_View->horizontalHeader();
    header->setSortIndicatorShown(true);
    header->setSortIndicator(column, m_Shown->SortedOrder());
}

void FileBrowser::UpdateShownSummary()
{
    // The plural %n follows the number of shown files; %1 is their total size and %2 how many are
    // protected.
    const FileTableFilter::Summary shown = m_Shown->Shown();
    // Worded with the main window's texts, whose line it shares.
    m_ShownLabel->setText(QCoreApplication::translate("TavrixCamera", "%n files, %1, %2 protected", nullptr,
                                                      shown.files)
                              .arg(FileSizeText(shown.bytes))
                              .arg(shown.protectedFiles));
}
