#include "media/widgets/SeekBar.h"

#include "media/widgets/MarkBand.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProxyStyle>
#include <QSlider>

#include <limits>

namespace {

constexpr int RefreshMs = 250;

// A click anywhere on the groove puts the handle there (and may go on as a
// drag) instead of paging towards it: on a seek bar the user points at a time.
class ClickToPositionStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == QStyle::SH_Slider_AbsoluteSetButtons)
            return Qt::LeftButton;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

}  // namespace

SeekBar::SeekBar(QWidget* parent)
    : QWidget(parent), m_Elapsed(new QLabel(this)), m_Slider(new QSlider(Qt::Horizontal, this)),
      m_Total(new QLabel(this)), m_Marks(new MarkBand(m_Slider))
{
    auto* style = new ClickToPositionStyle;
    style->setParent(this);
    m_Slider->setStyle(style);
    m_Slider->setEnabled(false);
    m_Elapsed->setText(TimeText(0));
    m_Total->setText(TimeText(-1));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_Elapsed);
    layout->addWidget(m_Slider, 1);
    layout->addWidget(m_Total);

    m_RefreshTimer.setInterval(RefreshMs);
    connect(&m_RefreshTimer, &QTimer::timeout, this, &SeekBar::Refresh);
    // A drag seeks once, when the handle is let go; the keys seek at once.
    connect(m_Slider, &QSlider::sliderReleased, this, &SeekBar::SeekToSlider);
    connect(m_Slider, &QSlider::actionTriggered, this, [this](int action) {
        if (action != QAbstractSlider::SliderMove)
            SeekToSlider();
    });
    // Paused, the time keeps its milliseconds while the handle moves: a
    // shorter text would move the bar under the pointer.
    connect(m_Slider, &QSlider::sliderMoved, this, [this](int position) {
        m_Elapsed->setText(TimeText(position, m_Player && m_Player->CurrentState() == MediaPlayer::State::Paused));
    });
}

void SeekBar::SetPlayer(MediaPlayer* player)
{
    if (m_Player)
        disconnect(m_Player, nullptr, this, nullptr);
    m_Player = player;
    if (player) {
        connect(player, &MediaPlayer::StateChanged, this, &SeekBar::FollowState);
        connect(player, &MediaPlayer::LengthKnown, this, &SeekBar::Refresh);
        connect(player, &MediaPlayer::PositionJumped, this, &SeekBar::Refresh);
        // Not playing, a new picture comes from a seek or a step: the bar
        // follows it.
        connect(player, &MediaPlayer::FrameReady, this, [this](const QImage&, qint64 frameMs) {
            m_FrameMs = frameMs;
            if (!m_RefreshTimer.isActive())
                Refresh();
        });
        FollowState(player->CurrentState());
    } else {
        m_RefreshTimer.stop();
        Refresh();
    }
}

QString SeekBar::TimeText(qint64 ms, bool withMilliseconds)
{
    if (ms < 0)
        return QStringLiteral("--:--");
    const qint64 seconds = ms / 1000;
    QString text = seconds >= 3600
                       ? QString::asprintf("%02lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60)
                       : QString::asprintf("%02lld:%02lld", seconds / 60, seconds % 60);
    if (withMilliseconds)
        text += QString::asprintf(".%03lld", ms % 1000);
    return text;
}

void SeekBar::SetMarks(qint64 fromMs, qint64 toMs)
{
    m_Marks->SetMarks(fromMs, toMs);
}

void SeekBar::FollowState(MediaPlayer::State state)
{
    // A new source: the picture shown belonged to the one before.
    if (state == MediaPlayer::State::Opening || state == MediaPlayer::State::Idle)
        m_FrameMs = -1;
    if (state == MediaPlayer::State::Playing)
        m_RefreshTimer.start();
    else
        m_RefreshTimer.stop();
    Refresh();
}

void SeekBar::Refresh()
{
    const qint64 length = m_Player ? m_Player->Length() : -1;
    const qint64 position = m_Player ? m_Player->Position() : -1;
    m_Total->setText(TimeText(length));
    m_Slider->setEnabled(length > 0);
    if (m_Slider->isSliderDown())
        return;
    m_Slider->setRange(0, static_cast<int>(qBound<qint64>(0, length, std::numeric_limits<int>::max())));
    m_Slider->setValue(static_cast<int>(qBound<qint64>(0, position, std::numeric_limits<int>::max())));
    m_Marks->update();
    // Standing still, the time is the picture's own, to the millisecond: the
    // position may already tell where a seek or a step is going.
    const bool paused = m_Player && m_Player->CurrentState() == MediaPlayer::State::Paused;
    const qint64 shown = paused && m_FrameMs >= 0 ? m_FrameMs : position;
    m_Elapsed->setText(TimeText(qMax<qint64>(0, shown), paused));
}

void SeekBar::SeekToSlider()
{
    if (m_Player)
        m_Player->Seek(m_Slider->sliderPosition());
}
