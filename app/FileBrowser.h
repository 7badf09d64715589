#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include "files/CameraFile.h"
#include "files/FileRowState.h"
#include "protocol/CameraEndpoint.h"

class FileTable;
class FileTableFilter;
class FileThumbnails;
class QComboBox;
class QLabel;
class QLineEdit;
class QModelIndex;
class QTableView;

// The file table as the main window shows it: the listed camera files in
// rows, found by name; their order, category and text filter, the count of
// what is shown, the thumbnails, and the row a viewing borrows.
class FileBrowser : public QObject
{
    Q_OBJECT
public:
    FileBrowser(QTableView* view, QComboBox* category, QLineEdit* filter, QLabel* shownLabel,
                QObject* parent = nullptr);
    ~FileBrowser() override;

    FileTable& Table() { return *m_Table; }
    FileThumbnails& Thumbnails() { return *m_Thumbnails; }

    // Empties the table before a new listing.
    void Clear();
    // A finished listing, in its own order; files already in the folder, or
    // in part, show so.
    void Fill(const QList<CameraFile>& files, const QString& videoFolder);
    void RemoveFiles(const QStringList& names);
    int RowCount() const;
    // The files of every row, and of the selected ones.
    QList<CameraFile> RowFiles() const;
    QList<CameraFile> SelectedFiles() const;
    // The file a row of the view shows, nullptr when none.
    const CameraFile* FileAt(const QModelIndex& shown) const;

    void SetFileState(const QString& name, FileRowState state);
    void SetProgress(const QString& name, qint64 received, qint64 total);
    // The folder has the file whole: it was left out of a download.
    void ShowWholeCopy(const QString& name);
    // Online play and the picture viewer show a file without saving it: the
    // row's state is put back as it was when the viewing ends.
    void BeginViewing(const QString& name);
    void EndViewing();

    void StartThumbnails(const CameraEndpoint& endpoint, const QString& productId, const QString& videoFolder,
                         const QList<CameraFile>& files);
    void Retranslate();

private:
    void SortByColumn(int column);
    void UpdateShownSummary();

    QTableView* m_View;
    QLabel* m_ShownLabel;
    FileTable* m_Table;
    // What the view shows of m_Table: selected rows are mapped back through
    // it, and every cell is written into m_Table by its row.
    FileTableFilter* m_Shown;
    FileThumbnails* m_Thumbnails;
    QString m_ViewedName;
    FileRowState m_StateBeforeViewing = FileRowState::None;
};
