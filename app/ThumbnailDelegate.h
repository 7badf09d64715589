#pragma once

#include <QPointer>
#include <QSize>
#include <QStyledItemDelegate>

class QLabel;

// Paints the file name's cell with its thumbnail in front (a placeholder
// until it arrives), and on hovering the picture shows it larger, from the
// image the row already holds.
class ThumbnailDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static QSize PictureSize() { return QSize(64, 40); }
    static int RowHeight() { return PictureSize().height() + 4; }

    explicit ThumbnailDelegate(QObject* parent = nullptr);
    ~ThumbnailDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
    void HidePreview();

private:
    static QRect PictureRect(const QRect& cell);

    QPointer<QLabel> m_Preview;
};
