/*
 * Paints into I420 video frames using filled rectangles only. mapProbedFrame makes a probed buffer
 * writable and maps it, but only when the pad's caps are I420. fill then floods the frame with one
 * colour, or burnClock draws an HH:MM:SS seven-segment clock. Every drawing path ends in
 * fillPlane, which clips to the plane and memsets row by row, so any part outside the frame is
 * dropped. The caller unmaps the frame afterwards.
 */
#include "tools/camsim/FramePainter.h"

#include <gst/video/video.h>

#include <cstring>

namespace {

// Segments a to g of each digit, bit 0 being a (top), then clockwise, and g
// (the middle bar) last.
const quint8 DigitSegments[] = {0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f};

// A digit is 6 x 10 units with bars one unit thick; the clock is sized to
// the frame's height.
constexpr int DigitWidth = 6;
constexpr int DigitHeight = 10;
// A digit plus a two-unit gap; ColonAdvance is a one-unit dot plus the same gap.
constexpr int DigitAdvance = 8;
constexpr int ColonAdvance = 3;
constexpr int Padding = 2;
// The unit is the frame height divided by this, e.g. 720 lines give 8-pixel units.
constexpr int UnitsPerFrameHeight = 90;

const YuvColour Ink{235, 128, 128};
const YuvColour Paper{16, 128, 128};

void fillPlane(GstVideoFrame* frame, int plane, const QRect& area, quint8 value)
{
    const int width = GST_VIDEO_FRAME_COMP_WIDTH(frame, plane);
    const int height = GST_VIDEO_FRAME_COMP_HEIGHT(frame, plane);
    // Clipping keeps memset inside the plane, even when the clock box starts left of or above a
    // small frame.
    const QRect clipped = area.intersected(QRect(0, 0, width, height));
    if (clipped.isEmpty())
        return;
    const int stride = GST_VIDEO_FRAME_COMP_STRIDE(frame, plane);
    // Rows are stride bytes apart, which may exceed the plane width.
    auto* row = static_cast<quint8*>(GST_VIDEO_FRAME_COMP_DATA(frame, plane)) + clipped.top() * stride + clipped.left();
    for (int y = 0; y < clipped.height(); ++y, row += stride)
        std::memset(row, value, static_cast<size_t>(clipped.width()));
}

// area is in luma pixels; the two chroma planes have half the resolution.
void fillRect(GstVideoFrame* frame, const QRect& area, const YuvColour& colour)
{
    fillPlane(frame, 0, area, colour.y);
    // Halving the start and rounding the size up covers every touched chroma sample, e.g. luma
    // x=5, w=3 (5..7) becomes chroma x=2, w=2 (luma 4..7).
    const QRect chroma(area.left() / 2, area.top() / 2, (area.width() + 1) / 2, (area.height() + 1) / 2);
    fillPlane(frame, 1, chroma, colour.u);
    fillPlane(frame, 2, chroma, colour.v);
}

void drawDigit(GstVideoFrame* frame, int digit, const QPoint& origin, int unit)
{
    // b and f run one unit past the middle, so they meet c, e and g at row 5 and the sides stay
    // joined.
    const QRect bars[] = {
        {0, 0, DigitWidth, 1},                          // a
        {DigitWidth - 1, 0, 1, DigitHeight / 2 + 1},    // b
        {DigitWidth - 1, DigitHeight / 2, 1, DigitHeight / 2}, // c
        {0, DigitHeight - 1, DigitWidth, 1},            // d
        {0, DigitHeight / 2, 1, DigitHeight / 2},       // e
        {0, 0, 1, DigitHeight / 2 + 1},                 // f
        {0, DigitHeight / 2, DigitWidth, 1},            // g
    };
    for (int segment = 0; segment < 7; ++segment) {
        // Digit 1 is 0x06: bits 1 and 2, so only b and c are lit.
        if ((DigitSegments[digit] >> segment & 1) == 0)
            continue;
        const QRect& bar = bars[segment];
        fillRect(frame, QRect(origin.x() + bar.x() * unit, origin.y() + bar.y() * unit, bar.width() * unit,
                              bar.height() * unit),
                 Ink);
    }
}

}  // namespace

YuvColour YuvColour::fromRgb(int red, int green, int blue)
{
    // Adding 0.5 before truncation rounds to nearest; results stay within 0..255.
    const auto clamp = [](double value) { return static_cast<quint8>(qBound(0.0, value + 0.5, 255.0)); };
    YuvColour colour;
    // White (255,255,255) gives y=235, and the u and v coefficients each sum to zero, leaving 128:
    // the Ink colour. Black gives Paper.
    colour.y = clamp(16 + (65.481 * red + 128.553 * green + 24.966 * blue) / 255);
    colour.u = clamp(128 + (-37.797 * red - 74.203 * green + 112.0 * blue) / 255);
    colour.v = clamp(128 + (112.0 * red - 93.786 * green - 18.214 * blue) / 255);
    return colour;
}

namespace FramePainter {

bool mapProbedFrame(GstPad* pad, GstPadProbeInfo* info, GstVideoFrame* frame)
{
    // The writable buffer may be a copy; storing it back in the probe info sends the painted one
    // downstream.
    GstBuffer* buffer = gst_buffer_make_writable(GST_PAD_PROBE_INFO_BUFFER(info));
    GST_PAD_PROBE_INFO_DATA(info) = buffer;
    GstCaps* caps = gst_pad_get_current_caps(pad);
    if (caps == nullptr)
        return false;
    GstVideoInfo videoInfo;
    const bool known = gst_video_info_from_caps(&videoInfo, caps);
    gst_caps_unref(caps);
    // Short-circuiting maps the buffer only for known I420 caps.
    return known && GST_VIDEO_INFO_FORMAT(&videoInfo) == GST_VIDEO_FORMAT_I420 &&
           gst_video_frame_map(frame, &videoInfo, buffer, GST_MAP_WRITE);
}

void fill(GstVideoFrame* frame, const YuvColour& colour)
{
    fillRect(frame, QRect(0, 0, GST_VIDEO_FRAME_WIDTH(frame), GST_VIDEO_FRAME_HEIGHT(frame)), colour);
}

void burnClock(GstVideoFrame* frame, const QTime& time)
{
    // Frames under 90 lines still get a 1-pixel unit.
    const int unit = qMax(1, GST_VIDEO_FRAME_HEIGHT(frame) / UnitsPerFrameHeight);
    const int digits[] = {time.hour() / 10, time.hour() % 10, time.minute() / 10,
                          time.minute() % 10, time.second() / 10, time.second() % 10};
    // 48 + 6 - 2 (no gap after the last digit) + 4 padding = 56 units wide, 14 high; at unit 12
    // the box is 672 x 168 pixels, Padding units from the right and bottom edges.
    const int widthUnits = 6 * DigitAdvance + 2 * ColonAdvance - (DigitAdvance - DigitWidth) + 2 * Padding;
    const int heightUnits = DigitHeight + 2 * Padding;
    const QRect box(GST_VIDEO_FRAME_WIDTH(frame) - (widthUnits + Padding) * unit,
                    GST_VIDEO_FRAME_HEIGHT(frame) - (heightUnits + Padding) * unit, widthUnits * unit,
                    heightUnits * unit);
    fillRect(frame, box, Paper);

    int x = box.left() + Padding * unit;
    const int y = box.top() + Padding * unit;
    for (int i = 0; i < 6; ++i) {
        drawDigit(frame, digits[i], QPoint(x, y), unit);
        x += DigitAdvance * unit;
        // The colons follow the hour and minute pairs, with their dots on rows 2 and 7.
        if (i == 1 || i == 3) {
            fillRect(frame, QRect(x, y + 2 * unit, unit, unit), Ink);
            fillRect(frame, QRect(x, y + 7 * unit, unit, unit), Ink);
            x += ColonAdvance * unit;
        }
    }
}

}  // namespace FramePainter
