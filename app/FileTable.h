#pragma once

#include <QList>
#include <QStandardItemModel>
#include <QString>
#include <QVector>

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

    // The columns share the view's width in proportion to their first widths;
    // room beyond those goes to Filename. No column is narrower than its
    // header, and none but Filename narrower than the texts it shows.
    void ApplyColumnWidths(QTableView* view) const;
    // From now on the widths follow the view's width; long names are elided
    // in the middle.
    void FollowViewWidth(QTableView* view);
    void Clear();
    // One row per record, in list order. Protected recordings carry a lock
    // mark beside their name.
    void Fill(const QList<FileRecord>& records);
    void SetCell(int row, Column column, const QString& text);
    // Changes only a cell's text: its mark and tooltip stay.
    void SetCellText(int row, Column column, const QString& text);
    QString CellText(int row, Column column) const;
    // Marks rows whose files are already in the video folder: an icon in the
    // Status cell, whose text stays as it is.
    void MarkAlreadyDownloaded(const QVector<int>& rows);
    // The record a row shows, -1 when none.
    int RecordIndex(int row) const;
    // The record itself, nullptr when none.
    const FileRecord* Record(int row) const;
    // Its listed size in bytes, -1 when the listing's size does not read.
    qint64 RecordSize(int row) const;

private:
    QList<FileRecord> m_Records;
    QVector<qint64> m_Sizes;
};
