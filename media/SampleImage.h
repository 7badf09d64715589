#pragma once

#include <QImage>

typedef struct _GstSample GstSample;

// The pixel format every video sink of the client asks for: the byte order
// that QImage::Format_RGB32 has in memory on this machine, so a frame becomes
// an image without a conversion of its own.
const char* FrameFormatName();

// Wraps the picture of a sample in an image without copying its pixels; the
// image keeps the buffer alive for as long as it (or a copy) lives. A null
// image when the sample holds no picture of the expected layout.
QImage ImageFromSample(GstSample* sample);
