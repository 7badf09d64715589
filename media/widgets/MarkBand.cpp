/*
 * Draws a slider's clip marks in the palette's highlight colour on a child widget that covers the
 * slider. An event filter on the slider keeps the widget the slider's size. Two marks in order
 * draw a band along the bottom; otherwise each set mark draws a full-height tick. Values map to x
 * through the style's slider position across the band's whole width.
 */
#include "media/widgets/MarkBand.h"

#include <QEvent>
#include <QPainter>
#include <QSlider>
#include <QStyle>

namespace {

// Pixels of the band at the widget's foot.
constexpr int BandHeight = 4;
constexpr int TickWidth = 2;

}  // namespace

MarkBand::MarkBand(QSlider* slider) : QWidget(slider), m_Slider(slider)
{
    // Clicks and drags reach the slider underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    slider->installEventFilter(this);
    // The starting geometry is set here, because the filter only follows later resizes.
    setGeometry(slider->rect());
}

void MarkBand::SetMarks(qint64 from, qint64 to)
{
    m_From = from;
    m_To = to;
    update();
}

bool MarkBand::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_Slider && event->type() == QEvent::Resize)
        setGeometry(m_Slider->rect());
    return QWidget::eventFilter(watched, event);
}

int MarkBand::XOf(qint64 value) const
{
    // Values outside the slider's range are drawn at its ends. A mark past the length lands at the
    // right edge.
    const int bounded = int(qBound<qint64>(m_Slider->minimum(), value, m_Slider->maximum()));
    return QStyle::sliderPositionFromValue(m_Slider->minimum(), m_Slider->maximum(), bounded, width());
}

void MarkBand::paintEvent(QPaintEvent*)
{
    // Nothing is drawn when no mark is set or the range is empty.
    if ((m_From < 0 && m_To < 0) || m_Slider->maximum() <= m_Slider->minimum())
        return;
    QPainter painter(this);
    const QColor colour = palette().color(QPalette::Highlight);
    const int top = height() - BandHeight;
    if (m_From >= 0 && m_To >= m_From) {
        const int left = XOf(m_From);
        // Equal marks still draw a band TickWidth pixels wide.
        painter.fillRect(QRect(left, top, qMax(TickWidth, XOf(m_To) - left), BandHeight), colour);
        return;
    }
    // A lone mark, or two in the wrong order: ticks where they stand.
    for (const qint64 mark : {m_From, m_To}) {
        // A negative value is an unset mark and gets no tick.
        if (mark >= 0)
            painter.fillRect(QRect(XOf(mark) - TickWidth / 2, 0, TickWidth, height()), colour);
    }
}
