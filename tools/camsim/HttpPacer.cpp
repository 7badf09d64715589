#include "tools/camsim/HttpPacer.h"

#include <algorithm>
#include <thread>

namespace {

// Fifty slots a second: fine enough for a client's timing, coarse enough to
// cost nothing.
constexpr qint64 SlotsPerSecond = 50;
constexpr auto Slot = std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::seconds(1)) / SlotsPerSecond;
constexpr auto StopCheck = std::chrono::milliseconds(20);

}  // namespace

qint64 HttpPacer::chunkFor(qint64 bytesPerSecond)
{
    return std::max<qint64>(1, bytesPerSecond / SlotsPerSecond);
}

bool HttpPacer::wait(qint64 length, qint64 bytesPerSecond, const std::atomic<bool>& stopping)
{
    using namespace std::chrono;
    const auto cost = duration_cast<steady_clock::duration>(nanoseconds(length * 1000000000LL / bytesPerSecond));
    steady_clock::time_point due;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // An idle link saves up one slot at most, which also makes up for
        // the time a write itself takes.
        const steady_clock::time_point earliest = steady_clock::now() - Slot;
        const steady_clock::time_point start = std::max(earliest, m_NextFree);
        m_NextFree = start + cost;
        due = m_NextFree;
    }
    while (steady_clock::now() < due) {
        if (stopping)
            return false;
        std::this_thread::sleep_until(std::min(due, steady_clock::now() + StopCheck));
    }
    return !stopping;
}
