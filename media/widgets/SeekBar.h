#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "media/MediaPlayer.h"

class MarkBand;
class QLabel;
class QSlider;

// Elapsed time, a slider and the total length of a player's source. The
// slider follows the player a few times a second while it plays, and a drag
// or a click on it seeks. The elapsed label is the first label child, so a
// window may borrow it on its own.
class SeekBar : public QWidget
{
    Q_OBJECT
public:
    explicit SeekBar(QWidget* parent = nullptr);

    // Follows this player from now on; nullptr detaches.
    void SetPlayer(MediaPlayer* player);

    // "mm:ss", or "hh:mm:ss" from one hour on; "--:--" for an unknown time.
    // With milliseconds "mm:ss.zzz", as a paused picture is told to the frame.
    static QString TimeText(qint64 ms, bool withMilliseconds = false);

    // The stretch of the source between two marks, in milliseconds: -1 for
    // none, a value past the length for "on to the end".
    void SetMarks(qint64 fromMs, qint64 toMs);
    const MarkBand& Marks() const { return *m_Marks; }

private:
    void FollowState(MediaPlayer::State state);
    void Refresh();
    void SeekToSlider();

    QLabel* m_Elapsed;
    QSlider* m_Slider;
    QLabel* m_Total;
    MarkBand* m_Marks;
    QTimer m_RefreshTimer;
    QPointer<MediaPlayer> m_Player;
    // The time of the picture shown, which the elapsed time tells while
    // the picture stands still; -1 before the source's first picture.
    qint64 m_FrameMs = -1;
};
