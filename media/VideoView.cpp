/*
 * Keeps the newest frame from the player's FrameReady signal and paints it centred and scaled to
 * fit on black. SetPlayer first cuts every connection from the old player.
 */
#include "media/VideoView.h"

#include "media/MediaPlayer.h"

#include <QPainter>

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
        connect(player, &MediaPlayer::FrameReady, this, &VideoView::ShowFrame);
}

void VideoView::ShowFrame(const QImage& frame)
{
    m_Frame = frame;
    update();
}

void VideoView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (m_Frame.isNull())
        return;
    // Scaling goes both ways. A 320x240 frame in an 800x480 widget becomes 640x480, placed 80
    // pixels from the left.
    QSize fitted = m_Frame.size().scaled(size(), Qt::KeepAspectRatio);
    QRect target(QPoint(0, 0), fitted);
    target.moveCenter(rect().center());
    painter.drawImage(target, m_Frame);
}
