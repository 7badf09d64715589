#include "tests/common/FrameCounter.h"

#include <QImage>

namespace {

constexpr int Blocks = 16;
// The strip is a twelfth of the picture high (see counter-video).
constexpr int StripParts = 12;
// Grey levels between these are neither block colour: compression moves a
// block's middle by far less.
constexpr int DarkBelow = 70;
constexpr int LightAbove = 185;

}  // namespace

int FrameCounter(const QImage& frame)
{
    if (frame.width() < Blocks * 4 || frame.height() < StripParts * 4)
        return -1;
    const int y = frame.height() - frame.height() / (2 * StripParts);
    int number = 0;
    for (int block = 0; block < Blocks; ++block) {
        const int x = frame.width() * (2 * block + 1) / (2 * Blocks);
        const int grey = qGray(frame.pixel(x, y));
        if (grey > DarkBelow && grey < LightAbove)
            return -1;
        number = number * 2 + (grey >= LightAbove ? 1 : 0);
    }
    return number;
}
