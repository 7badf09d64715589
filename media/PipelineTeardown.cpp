#include "media/PipelineTeardown.h"

#include "media/MediaLog.h"

#include <gst/gst.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// A teardown stuck in a dead server's time-out does not hold the process
// back longer than this when it ends.
constexpr int ExitWaitMs = 3000;

struct Pending {
    std::mutex mutex;
    std::condition_variable done;
    int count = 0;
};

// Never freed: a teardown still running when the process ends must find it.
Pending& Teardowns()
{
    static Pending* pending = new Pending;
    return *pending;
}

struct WaitAtExit {
    ~WaitAtExit()
    {
        if (!PipelineTeardown::WaitForAll(ExitWaitMs))
            qCWarning(lcMedia) << "a pipeline was still being taken down at exit";
    }
};

}  // namespace

namespace PipelineTeardown {

void Release(GstElement* pipeline)
{
    static WaitAtExit waitAtExit;
    Pending& pending = Teardowns();
    {
        std::lock_guard<std::mutex> lock(pending.mutex);
        ++pending.count;
    }
    std::thread([pipeline, &pending] {
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
        std::lock_guard<std::mutex> lock(pending.mutex);
        --pending.count;
        pending.done.notify_all();
    }).detach();
}

bool WaitForAll(int timeoutMs)
{
    Pending& pending = Teardowns();
    std::unique_lock<std::mutex> lock(pending.mutex);
    return pending.done.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&pending] { return pending.count == 0; });
}

}  // namespace PipelineTeardown
