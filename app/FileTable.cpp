/*
 * Presents a camera's file listing as a table model of six centred columns whose headers, default
 * widths and cell texts are defined here, while each row keeps its real meaning in item roles. The
 * Filename cell holds the row's position in the filled record list, and the Status cell holds its
 * FileRowState. File, RowState and RowOf therefore read records and states rather than the
 * translated texts shown. Fill must run before rows are looked up. Bulk changes are written with
 * signals blocked and then announced with one dataChanged, and RemoveFiles rebuilds the
 * name-to-row index after rows shift.
 */
#include "app/FileTable.h"

#include <QEvent>
#include <QHeaderView>
#include <QIcon>
#include <QPixmap>
#include <QTableView>
#include <algorithm>
#include <functional>

#include "client/ColumnWidths.h"

namespace {

// A column's untranslated header, marked for translation under the FileTable context, and the
// default width that ApplyColumnWidths shares the view's width by.
struct ColumnDefinition
{
    const char* header;
    int width;
};

// Indexed by FileTable::Column, so the entries must stay in the enum's order: Status, Filename,
// Date, Time, Size, Progress.
const ColumnDefinition Columns[FileTable::ColumnCount] = {
    {QT_TRANSLATE_NOOP("FileTable", "Status"), 140},   {QT_TRANSLATE_NOOP("FileTable", "Filename"), 280},
    {QT_TRANSLATE_NOOP("FileTable", "Date"), 120},     {QT_TRANSLATE_NOOP("FileTable", "Time"), 90},
    {QT_TRANSLATE_NOOP("FileTable", "Size"), 100},     {QT_TRANSLATE_NOOP("FileTable", "Download %"), 140},
};

// Stored on the Filename cell and read back by FileIndex; it sits below the header's
// SmallThumbnailRole and RowStateRole.
const int RecordRole = Qt::UserRole + 1;

// Runs a callback whenever the watched widget changes its size.
class ViewWidthWatcher : public QObject
{
public:
    ViewWidthWatcher(QObject* parent, std::function<void()> resized) : QObject(parent), m_Resized(std::move(resized))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            m_Resized();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_Resized;
};

// Returns a new centred item, owned by the caller until setItem hands it to the model; the shared
// prototype itself is never placed in the model.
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

FileTable::FileTable(QObject* parent) : QStandardItemModel(0, ColumnCount, parent)
{
    Retranslate();
}

// Rows survive a language change because their states are re-read from RowStateRole, not parsed
// from old text.
void FileTable::Retranslate()
{
    QStringList headers;
    for (const ColumnDefinition& column : Columns)
        headers << tr(column.header);
    setHorizontalHeaderLabels(headers);
    const int rows = rowCount();
    if (rows == 0)
        return;
    const QString downloaded = DownloadedNote();
    const QString protectedNote = ProtectedNote();
    {
        const QSignalBlocker silent(this);
        for (int row = 0; row < rows; ++row) {
            // A cell carries a tooltip only beside its mark.
            if (QStandardItem* status = item(row, Status)) {
                status->setText(RowStateText(RowState(row)));
                if (!status->toolTip().isEmpty())
                    status->setToolTip(downloaded);
            }
            QStandardItem* name = item(row, Filename);
            if (name != nullptr && !name->toolTip().isEmpty())
                name->setToolTip(protectedNote);
        }
    }
    // One notification covers the Status and Filename columns of every row, which are the only
    // cells rewritten above.
    Q_EMIT dataChanged(index(0, Status), index(rows - 1, Filename));
}

QString FileTable::ProtectedNote()
{
    return tr("Protected recording: the camera does not record over it");
}

QString FileTable::DownloadedNote()
{
    return tr("Already in the video folder");
}

QString FileTable::RowStateText(FileRowState state)
{
    // Deleted and NotFound share one text, so only RowStateRole tells them apart.
    switch (state) {
    case FileRowState::None:
        // A blank, not an empty cell: the row keeps its height and its mark.
        return QStringLiteral(" ");
    case FileRowState::Waiting:
        return tr("Waiting");
    case FileRowState::Reading:
        return tr("Reading");
    case FileRowState::Downloading:
        return tr("Downloading");
    case FileRowState::Playing:
        return tr("Playing");
    case FileRowState::Completed:
        return tr("Completed");
    case FileRowState::Failed:
        return tr("Fail");
    case FileRowState::Canceled:
        return tr("Cancel");
    case FileRowState::Deleted:
    case FileRowState::NotFound:
        return tr("X", "row state: deleted from the camera, or not found there");
    }
    return QString();
}

// Worked cases: received 0 gives "...", received 512 of total 1024 gives "50.0%", and received 512
// with total 0 gives FileSizeText(512).
QString FileTable::ProgressCellText(qint64 received, qint64 total)
{
    if (received <= 0)
        return QStringLiteral("...");
    return total > 0 ? QStringLiteral("%1%").arg(double(received) * 100.0 / double(total), 3, 'f', 1)
                     : FileSizeText(received);
}

// Passing 1 of 1 yields "100.0%", the same text a finished partial copy reaches.
QString FileTable::WholeCopyCellText()
{
    // Also for a copy of no bytes.
    return ProgressCellText(1, 1);
}

// The state is stored as an int under RowStateRole, so sorting and Retranslate keep working
// whatever language the text is in. A missing Status cell is created first.
void FileTable::SetRowState(int row, FileRowState state)
{
    QStandardItem* status = item(row, Status);
    if (status == nullptr) {
        status = CentredItem(QString());
        setItem(row, Status, status);
    }
    status->setData(int(state), RowStateRole);
    status->setText(RowStateText(state));
}

FileRowState FileTable::RowState(int row) const
{
    const QStandardItem* status = item(row, Status);
    return status == nullptr ? FileRowState::None : FileRowState(status->data(RowStateRole).toInt());
}

// sizeHintForColumn is called through the QAbstractItemView base, where it is public; QTableView
// declares its override protected.
void FileTable::ApplyColumnWidths(QTableView* view) const
{
    // Every column but the file name shows its texts whole; a long name is
    // elided in its middle rather than push Size and Download % out of view.
    // The table view measures only the rows it shows, however long the list.
    const QAbstractItemView* measured = view;
    QVector<int> firstWidths;
    QVector<int> minimums;
    for (int column = 0; column < ColumnCount; ++column) {
        firstWidths << Columns[column].width;
        const int header = view->horizontalHeader()->sectionSizeHint(column);
        // Filename's minimum is only its header so that long names can be elided rather than widen
        // the table; every other column must fit both header and contents.
        minimums << (column == Filename ? header : qMax(header, measured->sizeHintForColumn(column)));
    }
    // FitColumnWidths receives the default widths, the minimums, the viewport's width and the
    // index of the column that takes the remaining room.
    const QVector<int> widths = FitColumnWidths(firstWidths, minimums, view->viewport()->width(), Filename);
    for (int column = 0; column < ColumnCount; ++column)
        view->setColumnWidth(column, widths.at(column));
}

void FileTable::FollowViewWidth(QTableView* view)
{
    view->setTextElideMode(Qt::ElideMiddle);
    // The watcher is parented to this model, so the filter lives as long as the model; each resize
    // of the viewport recomputes every column width.
    view->viewport()->installEventFilter(new ViewWidthWatcher(this, [this, view] { ApplyColumnWidths(view); }));
}

// m_Files is kept, so the records stay readable until the next Fill replaces them.
void FileTable::Clear()
{
    removeRows(0, rowCount());
    m_Rows.clear();
}

void FileTable::Fill(const QList<CameraFile>& files)
{
    Clear();
    m_Files = files;
    if (files.isEmpty())
        return;
    m_Rows.reserve(files.size());
    for (int row = 0; row < files.size(); ++row)
        m_Rows.insert(files.at(row).name, row);
    const QIcon protectedMark(QStringLiteral(":/Icon/Resource/protected.png"));
    const QString protectedNote = ProtectedNote();
    // The rows are inserted at once and their cells filled silently, then
    // the view is told once that everything changed: a view that hears of
    // every one of tens of thousands of cells makes a long list slow.
    const int rows = files.size();
    setRowCount(rows);
    {
        const QSignalBlocker silent(this);
        for (int row = 0; row < rows; ++row) {
            const CameraFile& file = files.at(row);
            // The blank state text from RowStateText(None) keeps the Status cell's height.
            setItem(row, Status, CentredItem(RowStateText(FileRowState::None)));
            QStandardItem* name = CentredItem(file.name);
            // The row's index into m_Files. It stays attached to the cell when rows are later
            // removed, so File keeps finding the right record.
            name->setData(row, RecordRole);
            if (file.type == CameraFileType::Lock) {
                name->setIcon(protectedMark);
                name->setToolTip(protectedNote);
            }
            setItem(row, Filename, name);
            setItem(row, Date, CentredItem(file.listedDay));
            setItem(row, Time, CentredItem(file.listedTime));
            setItem(row, Size, CentredItem(CameraFileSizeText(file)));
            // Matches ProgressCellText for nothing received yet.
            setItem(row, Progress, CentredItem(QStringLiteral("...")));
        }
    }
    Q_EMIT dataChanged(index(0, 0), index(rows - 1, ColumnCount - 1));
}

void FileTable::MarkAlreadyDownloaded(const QVector<int>& rows)
{
    if (rows.isEmpty())
        return;
    const QIcon mark(QStringLiteral(":/Icon/Resource/downloaded.png"));
    const QString note = DownloadedNote();
    const QString whole = WholeCopyCellText();
    {
        const QSignalBlocker silent(this);
        // Rows without both cells are skipped, so an out-of-range row changes nothing.
        for (int row : rows) {
            QStandardItem* status = item(row, Status);
            QStandardItem* progress = item(row, Progress);
            if (status == nullptr || progress == nullptr)
                continue;
            status->setIcon(mark);
            status->setToolTip(note);
            progress->setText(whole);
        }
    }
    // The notification spans every row from Status to Progress, not just the marked rows.
    Q_EMIT dataChanged(index(0, Status), index(rowCount() - 1, Progress));
}

void FileTable::SetThumbnail(int row, const QImage& image, const QSize& small)
{
    QStandardItem* name = item(row, Filename);
    if (name == nullptr || image.isNull())
        return;
    // Only the scaled pixmap is kept; for example, a 320x180 image fitted into 96x96 is stored as
    // 96x54. Signals are not blocked, so each call notifies the view on its own.
    name->setData(QPixmap::fromImage(image.scaled(small, Qt::KeepAspectRatio, Qt::SmoothTransformation)),
                  SmallThumbnailRole);
}

void FileTable::ClearThumbnails()
{
    {
        const QSignalBlocker silent(this);
        for (int row = 0; row < rowCount(); ++row) {
            if (QStandardItem* name = item(row, Filename))
                name->setData(QVariant(), SmallThumbnailRole);
        }
    }
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, Filename), index(rowCount() - 1, Filename));
}

// Replaces the whole item and so drops any icon, tooltip and roles. Used on Filename, it erases
// RecordRole, after which File returns nullptr for that row.
void FileTable::SetCell(int row, Column column, const QString& text)
{
    setItem(row, column, CentredItem(text));
}

void FileTable::SetCellText(int row, Column column, const QString& text)
{
    QStandardItem* cell = item(row, column);
    if (cell == nullptr)
        SetCell(row, column, text);
    else
        cell->setText(text);
}

int FileTable::FileIndex(int row) const
{
    const QStandardItem* name = item(row, Filename);
    if (name == nullptr)
        return -1;
    bool ok = false;
    // toInt sets ok to false when the role was never set, which gives -1.
    const int index = name->data(RecordRole).toInt(&ok);
    return ok ? index : -1;
}

const CameraFile* FileTable::File(int row) const
{
    const int index = FileIndex(row);
    // A stale or out-of-range index yields nullptr instead of a record.
    return index >= 0 && index < m_Files.size() ? &m_Files.at(index) : nullptr;
}

qint64 FileTable::FileSize(int row) const
{
    const CameraFile* file = File(row);
    return file == nullptr ? -1 : file->size;
}

int FileTable::RowOf(const QString& name) const
{
    return m_Rows.value(name, -1);
}

QList<CameraFile> FileTable::RowFiles() const
{
    QList<CameraFile> files;
    // Rows whose Filename cell has no record are left out, so the list can be shorter than
    // rowCount.
    for (int row = 0; row < rowCount(); ++row) {
        if (const CameraFile* file = File(row))
            files << *file;
    }
    return files;
}

// Names that are not in the table are ignored, and m_Files keeps the removed records.
void FileTable::RemoveFiles(const QStringList& names)
{
    QList<int> rows;
    for (const QString& name : names) {
        const int row = RowOf(name);
        if (row >= 0)
            rows << row;
    }
    std::sort(rows.begin(), rows.end());
    // Rows are removed from the highest downward, so each removal leaves the lower rows still to
    // go in place. For example, with rows 2 and 5, removing 2 first would shift 5 to 4.
    for (int i = rows.size() - 1; i >= 0; --i)
        removeRow(rows.at(i));
    // Removal shifts later rows up, so every name must be re-mapped to its new row.
    IndexRows();
}

void FileTable::IndexRows()
{
    m_Rows.clear();
    for (int row = 0; row < rowCount(); ++row) {
        if (const CameraFile* file = File(row))
            m_Rows.insert(file->name, row);
    }
}
