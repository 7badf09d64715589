#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

#include "media/ZoomMapping.h"

class MediaPlayer;

// Shows the newest picture it was given, scaled to fit with its proportions
// kept; the rest of the widget is black. The wheel zooms into the picture
// around the pointer (up to 8x), a drag moves it, a double click shows it
// whole again; playing or paused.
class VideoView : public QWidget
{
    Q_OBJECT
public:
    explicit VideoView(QWidget* parent = nullptr);

    // The picture follows this player from now on; nullptr detaches.
    void SetPlayer(MediaPlayer* player);
    const QImage& CurrentFrame() const { return m_Frame; }
    // The time the player gave with the picture shown; -1 without one.
    qint64 CurrentFrameMs() const { return m_FrameMs; }
    const ZoomMapping& Zoom() const { return m_Zoom; }

public Q_SLOTS:
    // A picture without a time of its own (the live view's).
    void ShowFrame(const QImage& frame);
    // A player's picture, with the time it starts at in its source.
    void ShowFrameAt(const QImage& frame, qint64 frameMs);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void PlaceFrame();

    QPointer<MediaPlayer> m_Player;
    QImage m_Frame;
    qint64 m_FrameMs = -1;
    // Where the picture goes in the widget; the bars around it are black.
    QRect m_Target;
    ZoomMapping m_Zoom;
    QPoint m_DragFrom;
};
