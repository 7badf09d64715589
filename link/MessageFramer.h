#pragma once

#include <QByteArray>

#include <cstring>

// Where the next "CMD_" at or after from begins, -1 when none. memchr is
// vectorised everywhere; memmem would do the same but is not on every
// platform.
inline int FindCommandStart(const char* data, int from, int size)
{
    while (from + 4 <= size) {
        const void* c = std::memchr(data + from, 'C', size_t(size - from - 3));
        if (c == nullptr)
            return -1;
        const int at = int(static_cast<const char*>(c) - data);
        if (data[at + 1] == 'M' && data[at + 2] == 'D' && data[at + 3] == '_')
            return at;
        from = at + 1;
    }
    return -1;
}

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
        const int cut = FindCommandStart(data, start + 4, size);
        if (cut < 0)
            break;
        deliver(QByteArray(data + start, cut - start));
        start = cut;
    }
    deliver(QByteArray(data + start, size - start));
}
