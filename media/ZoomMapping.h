#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

// Which part of a picture a view shows when zoomed, and how a point of the
// view maps to one of the picture. The part is a rectangle of the decoded
// frame at its full resolution, so the view paints those pixels themselves
// rather than an enlarged copy of a screen-sized picture. Zooming keeps the
// point of the picture under the pointer where it is; the part never leaves
// the picture.
class ZoomMapping
{
public:
    static constexpr double MaxZoom = 8.0;

    // A new size starts unzoomed.
    void SetFrameSize(const QSizeF& size);
    double Zoom() const { return m_Zoom; }
    // In frame pixels; the whole frame when unzoomed.
    QRectF Visible() const { return m_Visible; }

    // target is where the view paints the visible part.
    QPointF ToFrame(const QPointF& viewPoint, const QRectF& target) const;
    // Multiplies the zoom (kept between 1 and MaxZoom) around viewPoint.
    void ZoomAt(const QPointF& viewPoint, const QRectF& target, double factor);
    // Moves the picture with the pointer by viewDelta.
    void Pan(const QPointF& viewDelta, const QRectF& target);
    void Reset();

private:
    void KeepInside();

    QSizeF m_Frame;
    double m_Zoom = 1.0;
    QRectF m_Visible;
};
