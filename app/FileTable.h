#pragma once

#include <QList>
#include <QStandardItemModel>
#include <QString>

#include "files/FileRecord.h"

class QTableView;

// The file table: its columns, headers and widths defined once. Each row
// remembers which listed record it shows, so the file operations read the
// names from the records and not from what a cell happens to display.
class FileTable : public QStandardItemModel
{
    Q_OBJECT
public:
    enum Column { Status = 0, Filename, Date, Time, Size, Progress, ColumnCount };

    explicit FileTable(QObject* parent = nullptr);

    // The specified first widths of the six columns.
    void ApplyColumnWidths(QTableView* view) const;
    void Clear();
    // One row per record, in list order.
    void Fill(const QList<FileRecord>& records);
    void SetCell(int row, Column column, const QString& text);
    // The record a row shows, -1 when none.
    int RecordIndex(int row) const;
};
