#pragma once

#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <mutex>

// Shares one rate among every HTTP body the server sends, as the camera's
// Wi-Fi does: each chunk waits for its slot on a common clock.
class HttpPacer
{
public:
    // The largest piece one wait lets through, so a slow rate stays smooth.
    static qint64 chunkFor(qint64 bytesPerSecond);

    // Waits until length bytes may go at bytesPerSecond; false when stopping
    // was set meanwhile.
    bool wait(qint64 length, qint64 bytesPerSecond, const std::atomic<bool>& stopping);

private:
    std::mutex m_Mutex;
    std::chrono::steady_clock::time_point m_NextFree{};
};
