#pragma once

#include <QImage>
#include <QPointer>
#include <QSize>
#include <QStyledItemDelegate>

#include <functional>

class QLabel;

// Paints the file name's cell with its thumbnail in front (a placeholder
// until it arrives), and on hovering the picture shows it larger, from the
// picture source given (the rows hold only the small one).
class ThumbnailDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static QSize PictureSize() { return QSize(64, 40); }
    static int RowHeight() { return PictureSize().height() + 4; }

    // The larger picture of a row the view shows; null when there is none.
    using PictureSource = std::function<QImage(const QModelIndex& shown)>;

    explicit ThumbnailDelegate(PictureSource largePicture, QObject* parent = nullptr);
    ~ThumbnailDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
    void HidePreview();

private:
    static QRect PictureRect(const QRect& cell);

    PictureSource m_LargePicture;
    QPointer<QLabel> m_Preview;
};
