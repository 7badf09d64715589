/*
 * Keeps the visible rectangle in frame pixels, sized as the frame divided by the zoom and clamped
 * inside the frame. View points convert through the ratio of the visible width to the target
 * width.
 */
#include "media/ZoomMapping.h"

#include <QtGlobal>

void ZoomMapping::SetFrameSize(const QSizeF& size)
{
    // The same size again keeps the current zoom and pan.
    if (size == m_Frame)
        return;
    m_Frame = size;
    Reset();
}

void ZoomMapping::Reset()
{
    m_Zoom = 1.0;
    m_Visible = QRectF(QPointF(), m_Frame);
}

QPointF ZoomMapping::ToFrame(const QPointF& viewPoint, const QRectF& target) const
{
    if (target.isEmpty())
        return m_Visible.center();
    // With 960 frame pixels visible in a 480-pixel target the scale is 2, so a point 100 pixels
    // right of the target's left edge maps 200 pixels right of the visible rectangle's left edge.
    const double scale = m_Visible.width() / target.width();
    return m_Visible.topLeft() + (viewPoint - target.topLeft()) * scale;
}

void ZoomMapping::ZoomAt(const QPointF& viewPoint, const QRectF& target, double factor)
{
    if (m_Frame.isEmpty() || target.isEmpty() || factor <= 0)
        return;
    const QPointF underPointer = ToFrame(viewPoint, target);
    // The zoom never goes below 1, so the visible rectangle never exceeds the frame.
    m_Zoom = qBound(1.0, m_Zoom * factor, MaxZoom);
    const QSizeF size = m_Frame / m_Zoom;
    const double scale = size.width() / target.width();
    // The new rectangle is placed so that underPointer maps back to viewPoint, before clamping
    // moves it.
    m_Visible = QRectF(underPointer - (viewPoint - target.topLeft()) * scale, size);
    KeepInside();
}

void ZoomMapping::Pan(const QPointF& viewDelta, const QRectF& target)
{
    if (target.isEmpty())
        return;
    m_Visible.translate(-viewDelta * (m_Visible.width() / target.width()));
    KeepInside();
}

void ZoomMapping::KeepInside()
{
    // At zoom 1 the upper bound is 0, so the rectangle stays at the origin.
    m_Visible.moveLeft(qBound(0.0, m_Visible.left(), m_Frame.width() - m_Visible.width()));
    m_Visible.moveTop(qBound(0.0, m_Visible.top(), m_Frame.height() - m_Visible.height()));
}
