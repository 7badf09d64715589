// Frames a 4 MiB burst of about 50,000 camera replies through the client's
// framer and through a bare splitter over the same bytes, and prints both
// throughputs and their ratio (higher is better).
//
// Both sides find the same cuts. The reference is the fastest plain way to
// find them: the memchr scan for 'C' the framer itself uses (vectorised by
// the C library; memmem runs at about half its speed here), handing each
// message on as a pointer and a length without copying it. The framer
// copies each message into a QByteArray of its own, which its receivers
// keep: that copy is its cost over the reference.

#include <QByteArray>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "bench/BenchSmoke.h"
#include "link/MessageFramer.h"

namespace {

QByteArray MakeBurst()
{
    const char* replies[] = {
        "CMD_ACK_GET_Control_Recording_IDLE",
        "CMD_ACK_GpsStatus:ON",
        "CMD_ACK_CurrentDateTime:2024/05/06_07:08:09",
        "CMD_GETCAMFILENAME:20240506_070809_001.mp4TYPE:normal:FORM:0:52428800DAY:2024/05/06TIME:07:08:09COUNT:"
        "120",
        "CMD_ACK_GET_ARGSETTINGVideolength:3minRecordMode:Front3DNR:ONADAS:OFFWhiteBalance:autoExposure:0"
        "MotionDetection:OFFDataStamp:ON",
    };
    const int target = BenchSmokeRun() ? 256 * 1024 : 4 * 1024 * 1024;
    QByteArray burst;
    burst.reserve(target + 256);
    for (int i = 0; burst.size() < target; ++i)
        burst += replies[i % 5];
    return burst;
}

// The reference: the same cuts, found by a memchr scan, each message handed
// on as a pointer and a length with no copy at all.
template <typename Deliver>
void BareSplit(const QByteArray& burst, Deliver&& deliver)
{
    const char* data = burst.constData();
    const char* const end = data + burst.size();
    const char* start = data;
    const char* from = start + 4;
    while (from + 4 <= end) {
        const char* c = static_cast<const char*>(std::memchr(from, 'C', size_t(end - from - 3)));
        if (c == nullptr)
            break;
        if (c[1] == 'M' && c[2] == 'D' && c[3] == '_') {
            deliver(start, size_t(c - start));
            start = c;
            from = c + 4;
        } else {
            from = c + 1;
        }
    }
    deliver(start, size_t(end - start));
}

template <typename Run>
double BestSeconds(Run&& run)
{
    double best = 1e9;
    for (int round = 0, rounds = BenchRounds(15); round < rounds; ++round) {
        const auto begin = std::chrono::steady_clock::now();
        run();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
        if (took.count() < best)
            best = took.count();
    }
    return best;
}

}  // namespace

int main()
{
    const QByteArray burst = MakeBurst();
    size_t framedMessages = 0;
    size_t framedBytes = 0;
    const double framerSeconds = BestSeconds([&] {
        framedMessages = 0;
        framedBytes = 0;
        FrameMessages(burst, [&](const QByteArray& message) {
            ++framedMessages;
            framedBytes += size_t(message.size());
        });
    });
    size_t bareMessages = 0;
    size_t bareBytes = 0;
    const double bareSeconds = BestSeconds([&] {
        bareMessages = 0;
        bareBytes = 0;
        BareSplit(burst, [&](const char*, size_t length) {
            ++bareMessages;
            bareBytes += length;
        });
    });
    if (framedMessages != bareMessages || framedBytes != bareBytes) {
        std::printf("framing mismatch: %zu/%zu messages\n", framedMessages, bareMessages);
        return 1;
    }
    const double mib = double(burst.size()) / (1024.0 * 1024.0);
    std::printf("burst: %.1f MiB, %zu messages\n", mib, framedMessages);
    std::printf("client framer: %8.1f MiB/s\n", mib / framerSeconds);
    std::printf("bare memchr:   %8.1f MiB/s\n", mib / bareSeconds);
    std::printf("framing ratio=%.2f target=0.7\n", bareSeconds / framerSeconds);
    return 0;
}
