/*
 * Narrows and orders the FileTable for its view. A row is kept when its record matches the chosen
 * category and any of its displayed cells contains the trimmed search text; rows without a record
 * always pass. Sorting compares the records themselves and the stored row states, not the
 * displayed texts. Shown maps each visible row back to the source table to total files, bytes and
 * protected files.
 */
#include "app/FileTableFilter.h"

#include "app/FileTable.h"
#include "files/CameraFileName.h"

FileTableFilter::FileTableFilter(FileTable* table, QObject* parent) : QSortFilterProxyModel(parent), m_Table(table)
{
    setSourceModel(table);
}

void FileTableFilter::SetCategory(int category)
{
    // Unchanged input skips invalidateFilter, so repeated calls with the same value do not
    // re-filter a long listing.
    if (category == m_Category)
        return;
    m_Category = category;
    invalidateFilter();
}

void FileTableFilter::SetText(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed == m_Text)
        return;
    m_Text = trimmed;
    invalidateFilter();
}

void FileTableFilter::ToggleSort(int column)
{
    // Example: clicking Size twice sorts it ascending then descending, a third click goes back to
    // ascending, and clicking Date after that starts Date ascending.
    m_Order = column == m_Column && m_Order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_Column = column;
    sort(m_Column, m_Order);
}

void FileTableFilter::ResetOrder()
{
    m_Column = -1;
    m_Order = Qt::AscendingOrder;
    // A sort column of -1 returns the proxy to the source model's row order.
    sort(-1);
}

FileTableFilter::Summary FileTableFilter::Shown() const
{
    Summary summary;
    const int rows = rowCount();
    for (int row = 0; row < rows; ++row) {
        const int sourceRow = mapToSource(index(row, 0)).row();
        const CameraFile* file = m_Table->File(sourceRow);
        if (file == nullptr)
            continue;
        summary.files += 1;
        // Negative sizes count as zero in the byte total.
        summary.bytes += qMax<qint64>(0, file->size);
        if (file->type == CameraFileType::Lock)
            summary.protectedFiles += 1;
    }
    return summary;
}

bool FileTableFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    const CameraFile* file = m_Table->File(sourceRow);
    if (file == nullptr)
        return true;
    switch (m_Category) {
    case Videos:
        if (CameraFileKindOf(file->name) != CameraFileKind::Video)
            return false;
        break;
    case ProtectedFiles:
        if (file->type != CameraFileType::Lock)
            return false;
        break;
    case Photos:
        if (CameraFileKindOf(file->name) != CameraFileKind::Picture)
            return false;
        break;
    default:
        break;
    }
    if (m_Text.isEmpty())
        return true;
    // The texts as the row shows them, in the interface's language: what
    // the user reads is what the user types.
    for (int column = 0; column < FileTable::ColumnCount; ++column) {
        const QStandardItem* cell = m_Table->item(sourceRow, column);
        if (cell != nullptr && cell->text().contains(m_Text, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool FileTableFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    // Indices here belong to the source table, so their rows index FileTable directly.
    const CameraFile* a = m_Table->File(left.row());
    const CameraFile* b = m_Table->File(right.row());
    if (a == nullptr || b == nullptr)
        return QSortFilterProxyModel::lessThan(left, right);
    switch (left.column()) {
    case FileTable::Filename:
        return a->name < b->name;
    case FileTable::Date:
    // Both columns sort by day and then by time, so a Time sort still groups by date. Plain string
    // comparison works only while the texts stay fixed-width.
    case FileTable::Time: {
        // The camera's texts are fixed-width numbers, biggest unit first.
        const int byDate = a->listedDay.compare(b->listedDay);
        return byDate != 0 ? byDate < 0 : a->listedTime < b->listedTime;
    }
    case FileTable::Size:
        return a->size < b->size;
    case FileTable::Status:
        // By what happens to the files, in whatever language it is worded.
        return m_Table->RowState(left.row()) < m_Table->RowState(right.row());
    default:
        break;
    }
    return QSortFilterProxyModel::lessThan(left, right);
}
