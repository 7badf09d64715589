#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QSize>
#include <QStandardItemModel>
#include <QString>
#include <QVector>

#include "files/CameraFile.h"
#include "files/FileRowState.h"

class QTableView;

// The file table: its columns, headers and widths defined once. Each row
// remembers which listed record it shows and its state, so the file
// operations read names and states from the rows and not from what a cell
// happens to display in the interface's language.
class FileTable : public QStandardItemModel
{
    Q_OBJECT
public:
    enum Column { Status = 0, Filename, Date, Time, Size, Progress, ColumnCount };
    // On the Filename cell: the small picture the row shows (a QPixmap),
    // absent until it arrives. The row keeps nothing larger: a hover's
    // picture is read back from the thumbnail cache.
    enum Role { SmallThumbnailRole = Qt::UserRole + 3, RowStateRole };

    explicit FileTable(QObject* parent = nullptr);

    // The headers and every row's state in the language now in force.
    void Retranslate();
    // The Status cell says what happens to the row's file.
    void SetRowState(int row, FileRowState state);
    FileRowState RowState(int row) const;
    static QString RowStateText(FileRowState state);
    // The Download % cell: how much of the file is in the folder. Nothing
    // yet reads as the listing shows it; without a size (total <= 0), the
    // bytes so far.
    static QString ProgressCellText(qint64 received, qint64 total);
    // The Download % cell of a file whose whole copy is in the folder.
    static QString WholeCopyCellText();

    // The columns share the view's width in proportion to their first widths;
    // room beyond those goes to Filename. No column is narrower than its
    // header, and none but Filename narrower than the texts it shows.
    void ApplyColumnWidths(QTableView* view) const;
    // From now on the widths follow the view's width; long names are elided
    // in the middle.
    void FollowViewWidth(QTableView* view);
    void Clear();
    // One row per file, in list order. Protected recordings carry a lock
    // mark beside their name.
    void Fill(const QList<CameraFile>& files);
    void SetCell(int row, Column column, const QString& text);
    // Changes only a cell's text: its mark and tooltip stay.
    void SetCellText(int row, Column column, const QString& text);
    // Marks rows whose files are already in the video folder: an icon in the
    // Status cell, whose text stays as it is, and a whole Download % cell.
    void MarkAlreadyDownloaded(const QVector<int>& rows);
    // The row's picture, scaled once to fit `small` and kept only so; a null
    // image changes nothing.
    void SetThumbnail(int row, const QImage& image, const QSize& small);
    void ClearThumbnails();
    // The file itself, nullptr when none.
    const CameraFile* File(int row) const;
    // Its listed size in bytes, -1 when unknown or no file.
    qint64 FileSize(int row) const;
    // The row that shows the named file, -1 when none.
    int RowOf(const QString& name) const;
    // The files of every row, in row order.
    QList<CameraFile> RowFiles() const;
    // Takes the rows of these files out of the table.
    void RemoveFiles(const QStringList& names);

private:
    // The position in the filled list of the file a row shows, -1 when none.
    int FileIndex(int row) const;
    // The tooltips of the marks beside a protected recording's name and in
    // the Status cell of a file already in the video folder.
    static QString ProtectedNote();
    static QString DownloadedNote();

    void IndexRows();

    QList<CameraFile> m_Files;
    QHash<QString, int> m_Rows;
};
