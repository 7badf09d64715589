#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

class MediaPlayer;

// Shows a player's newest picture, scaled to fit with its proportions kept;
// the rest of the widget is black.
class VideoView : public QWidget
{
    Q_OBJECT
public:
    explicit VideoView(QWidget* parent = nullptr);

    // The picture follows this player from now on; nullptr detaches.
    void SetPlayer(MediaPlayer* player);

public Q_SLOTS:
    void ShowFrame(const QImage& frame);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<MediaPlayer> m_Player;
    QImage m_Frame;
};
