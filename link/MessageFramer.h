#pragma once

#include <QByteArray>
#include <QByteArrayMatcher>

// The camera sends its messages with no terminator and no length: a burst
// is cut before every "CMD_" that is not among its first four bytes, and
// whatever is left after the last cut is one more message (possibly empty).
// Nothing carries over between bursts. The scan moves forward only, so the
// cost is linear in the burst however many messages it holds.
template <typename Deliver>
void FrameMessages(const QByteArray& burst, Deliver&& deliver)
{
    static const QByteArrayMatcher prefix(QByteArrayLiteral("CMD_"));
    int start = 0;
    int cut = prefix.indexIn(burst, start + 4);
    while (cut >= 0) {
        deliver(QByteArray(burst.constData() + start, cut - start));
        start = cut;
        cut = prefix.indexIn(burst, start + 4);
    }
    deliver(QByteArray(burst.constData() + start, burst.size() - start));
}
