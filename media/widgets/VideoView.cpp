#include "media/widgets/VideoView.h"

#include "media/MediaPlayer.h"

#include <QPainter>
#include <QPaintEvent>
#include <QRegion>
#include <QWheelEvent>

#include <cmath>

VideoView::VideoView(QWidget* parent) : QWidget(parent)
{
    // Every pixel is painted each time, bars included.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void VideoView::SetPlayer(MediaPlayer* player)
{
    if (m_Player)
        disconnect(m_Player, nullptr, this, nullptr);
    m_Player = player;
    if (player)
        connect(player, &MediaPlayer::FrameReady, this, &VideoView::ShowFrameAt);
}

void VideoView::ShowFrame(const QImage& frame)
{
    ShowFrameAt(frame, -1);
}

void VideoView::ShowFrameAt(const QImage& frame, qint64 frameMs)
{
    m_FrameMs = frameMs;
    const bool placed = frame.size() == m_Frame.size();
    // The image shares the player's pixels; nothing is copied here.
    m_Frame = frame;
    if (!placed) {
        m_Zoom.SetFrameSize(frame.size());
        PlaceFrame();
    }
    update();
}

void VideoView::resizeEvent(QResizeEvent* event)
{
    PlaceFrame();
    QWidget::resizeEvent(event);
}

void VideoView::PlaceFrame()
{
    if (m_Frame.isNull()) {
        m_Target = QRect();
        return;
    }
    m_Target = QRect(QPoint(), m_Frame.size().scaled(size(), Qt::KeepAspectRatio));
    m_Target.moveCenter(rect().center());
}

void VideoView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // Only the bars are filled: the picture covers the rest, and filling
    // under it would touch every pixel twice per frame.
    for (const QRect& bar : event->region().subtracted(QRegion(m_Target)))
        painter.fillRect(bar, Qt::black);
    if (!m_Frame.isNull())
        painter.drawImage(QRectF(m_Target), m_Frame, m_Zoom.Visible());
}

void VideoView::wheelEvent(QWheelEvent* event)
{
    // One notch of a wheel is 120; a quarter more or less per notch.
    m_Zoom.ZoomAt(event->position(), QRectF(m_Target), std::pow(1.25, event->angleDelta().y() / 120.0));
    update();
    event->accept();
}

void VideoView::mousePressEvent(QMouseEvent* event)
{
    m_DragFrom = event->pos();
    QWidget::mousePressEvent(event);
}

void VideoView::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    m_Zoom.Pan(QPointF(event->pos() - m_DragFrom), QRectF(m_Target));
    m_DragFrom = event->pos();
    update();
}

void VideoView::mouseDoubleClickEvent(QMouseEvent* event)
{
    m_Zoom.Reset();
    update();
    event->accept();
}
