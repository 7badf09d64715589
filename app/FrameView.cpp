/*
 * Paints the latest frame scaled to fit, with its aspect ratio kept and centred on black.
 */
#include "app/FrameView.h"

#include <QPainter>

FrameView::FrameView(QWidget* parent) : QWidget(parent)
{
    // Every pixel is painted on each frame; Qt need not clear first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void FrameView::ShowFrame(const QImage& frame)
{
    m_Frame = frame;
    update();
}

void FrameView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (m_Frame.isNull())
        return;
    // Example: a 1920x1080 frame in an 800x600 widget becomes 800x450, with 75-pixel black bands
    // above and below.
    const QSize fitted = m_Frame.size().scaled(size(), Qt::KeepAspectRatio);
    QRect target(QPoint(), fitted);
    target.moveCenter(rect().center());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_Frame);
}
