#pragma once

#include <QRect>
#include <QTime>

typedef struct _GstPad GstPad;
typedef struct _GstPadProbeInfo GstPadProbeInfo;
typedef struct _GstVideoFrame GstVideoFrame;

// A colour as the encoder sees it: studio-range BT.601.
struct YuvColour {
    quint8 y = 16;
    quint8 u = 128;
    quint8 v = 128;

    static YuvColour fromRgb(int red, int green, int blue);
};

// Paints into mapped I420 frames on the streaming threads. It draws with
// rectangles only, so the emulator needs no font or text renderer.
namespace FramePainter {

// Maps the I420 frame that a buffer probe on pad holds for writing (unmap
// with gst_video_frame_unmap); false for any other kind of buffer.
bool mapProbedFrame(GstPad* pad, GstPadProbeInfo* info, GstVideoFrame* frame);
void fill(GstVideoFrame* frame, const YuvColour& colour);
// Burns the time into the bottom right corner as a seven-segment clock.
void burnClock(GstVideoFrame* frame, const QTime& time);

}  // namespace FramePainter
