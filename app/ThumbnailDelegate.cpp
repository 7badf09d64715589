/*
 * Draws each file-name cell as a thumbnail frame followed by the usual text, and turns a tooltip
 * over that frame into a larger preview. paint and sizeHint share PictureRect and the fixed
 * picture size, so the text begins where the frame ends. helpEvent asks the given source for the
 * large image only when the row already holds a small thumbnail, and shows it in one reused
 * tooltip-style label.
 */
#include "app/ThumbnailDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include "app/FileTable.h"

namespace {
const int kMargin = 4;
}  // namespace

ThumbnailDelegate::ThumbnailDelegate(PictureSource largePicture, QObject* parent)
    : QStyledItemDelegate(parent), m_LargePicture(std::move(largePicture))
{
}

ThumbnailDelegate::~ThumbnailDelegate()
{
    // The preview label has no parent, so the delegate deletes it; if the label was already
    // destroyed elsewhere, the QPointer is null.
    delete m_Preview;
}

QRect ThumbnailDelegate::PictureRect(const QRect& cell)
{
    const QSize size = PictureSize();
    // With a 64 by 40 picture in a 44-pixel row, the frame starts 2 pixels in from the left and 2
    // pixels down from the top.
    return QRect(cell.left() + kMargin / 2, cell.top() + (cell.height() - size.height()) / 2, size.width(),
                 size.height());
}

void ThumbnailDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The selection's background runs under the picture too.
    QStyleOptionViewItem whole = option;
    initStyleOption(&whole, index);
    const QWidget* widget = option.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    // Text and icon are cleared, so this pass paints only the background and selection across the
    // whole cell.
    whole.text.clear();
    whole.icon = QIcon();
    whole.features &= ~QStyleOptionViewItem::HasDecoration;
    style->drawControl(QStyle::CE_ItemViewItem, &whole, painter, widget);

    const QRect frame = PictureRect(option.rect);
    const QPixmap picture = index.data(FileTable::SmallThumbnailRole).value<QPixmap>();
    if (picture.isNull()) {
        painter->fillRect(frame, option.palette.midlight());
        painter->setPen(option.palette.mid().color());
        painter->drawRect(frame.adjusted(0, 0, -1, -1));
    } else {
        // The picture is scaled to fit and keeps its shape: a 160 by 90 thumbnail becomes 64 by
        // 36, centred with 2 pixels above and below.
        QRect placed(QPoint(), picture.size().scaled(frame.size(), Qt::KeepAspectRatio));
        placed.moveCenter(frame.center());
        painter->drawPixmap(placed, picture);
    }

    QStyleOptionViewItem rest = option;
    // The base class paints the text in the space that is left, starting 4 pixels after the
    // frame's right edge.
    rest.rect.setLeft(frame.right() + kMargin);
    QStyledItemDelegate::paint(painter, rest, index);
}

QSize ThumbnailDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QSize text = QStyledItemDelegate::sizeHint(option, index);
    // The cell needs room for the text, the picture and two margins, and is never shorter than
    // RowHeight.
    return QSize(text.width() + PictureSize().width() + 2 * kMargin, qMax(text.height(), RowHeight()));
}

bool ThumbnailDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                  const QModelIndex& index)
{
    // The source is called only for a tooltip event that lands on the frame of a row that already
    // has a small thumbnail.
    const bool onPicture = event->type() == QEvent::ToolTip && PictureRect(option.rect).contains(event->pos()) &&
                           !index.data(FileTable::SmallThumbnailRole).value<QPixmap>().isNull();
    const QImage image = onPicture ? m_LargePicture(index) : QImage();
    // With no large image, any shown preview is hidden and ordinary tooltip handling runs.
    if (image.isNull()) {
        HidePreview();
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }
    if (m_Preview == nullptr) {
        m_Preview = new QLabel(nullptr, Qt::ToolTip);
        m_Preview->setObjectName(QStringLiteral("label_ThumbnailPreview"));
        m_Preview->setFrameShape(QFrame::Box);
    }
    m_Preview->setPixmap(QPixmap::fromImage(image));
    m_Preview->adjustSize();
    // The preview is placed 16 pixels right of and below the cursor; returning true marks the
    // tooltip as handled.
    m_Preview->move(event->globalPos() + QPoint(16, 16));
    m_Preview->show();
    return true;
}

void ThumbnailDelegate::HidePreview()
{
    if (m_Preview != nullptr)
        m_Preview->hide();
}
