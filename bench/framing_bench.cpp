// Frames a 4 MiB burst of about 50,000 camera replies through the client's
// framer and through a bare memmem splitter over the same bytes, and prints
// both throughputs and their ratio.

#include <QByteArray>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string.h>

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

// The reference: the same cuts, found with memmem, each message handed on
// as a pointer and a length with no copy at all.
template <typename Deliver>
void BareSplit(const QByteArray& burst, Deliver&& deliver)
{
    const char* data = burst.constData();
    const size_t size = size_t(burst.size());
    size_t start = 0;
    while (true) {
        const size_t from = start + 4;
        const void* hit = from < size ? memmem(data + from, size - from, "CMD_", 4) : nullptr;
        if (hit == nullptr)
            break;
        const size_t cut = size_t(static_cast<const char*>(hit) - data);
        deliver(data + start, cut - start);
        start = cut;
    }
    deliver(data + start, size - start);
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
    std::printf("bare memmem:   %8.1f MiB/s\n", mib / bareSeconds);
    std::printf("framing ratio=%.2f target=0.8\n", bareSeconds / framerSeconds);
    return 0;
}
