#pragma once

#include <QSortFilterProxyModel>
#include <QString>

class FileTable;

// What the file table shows of the listing: one category, rows of which any
// cell holds a text, in the order of a clicked column. The rows stay those of
// the file table underneath, which remember their records; everything that
// acts on files maps the view's rows back through this model.
class FileTableFilter : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    // The order of the category choice.
    enum Category { AllFiles = 0, Videos, ProtectedFiles, Photos };

    struct Summary {
        int files = 0;
        qint64 bytes = 0;
        int protectedFiles = 0;
    };

    explicit FileTableFilter(FileTable* table, QObject* parent = nullptr);

    void SetCategory(int category);
    void SetText(const QString& text);
    // A click on a column's header: sorts by it, ascending, or reverses the
    // order when it already sorts by it.
    void ToggleSort(int column);
    // Back to the listing's order (by the date and time in the names).
    void ResetOrder();
    int SortedColumn() const { return m_Column; }
    Qt::SortOrder SortedOrder() const { return m_Order; }
    // Counts and sizes of the rows shown.
    Summary Shown() const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    FileTable* m_Table;
    int m_Category = AllFiles;
    QString m_Text;
    int m_Column = -1;
    Qt::SortOrder m_Order = Qt::AscendingOrder;
};
