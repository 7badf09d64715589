#pragma once

class QImage;

// The number a test recording (scripts/lib/counter-video) carries in the
// strip of 16 black and white blocks along its bottom edge; -1 when a block
// is neither clearly black nor clearly white, as in a picture without the
// strip. Works on the decoded frame at any size the picture was scaled to.
int FrameCounter(const QImage& frame);
