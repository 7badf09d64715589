#pragma once

#include <QByteArray>
#include <string.h>

// The camera sends its messages with no terminator and no length: a burst
// is cut before every "CMD_" that is not among its first four bytes, and
// whatever is left after the last cut is one more message (possibly empty).
// Nothing carries over between bursts. The scan moves forward only, so the
// cost is linear in the burst however many messages it holds.
template <typename Deliver>
void FrameMessages(const QByteArray& burst, Deliver&& deliver)
{
    const char* data = burst.constData();
    const int size = burst.size();
    int start = 0;
    while (start + 4 < size) {
        const void* hit = memmem(data + start + 4, size_t(size - start - 4), "CMD_", 4);
        if (hit == nullptr)
            break;
        const int cut = int(static_cast<const char*>(hit) - data);
        deliver(QByteArray(data + start, cut - start));
        start = cut;
    }
    deliver(QByteArray(data + start, size - start));
}
