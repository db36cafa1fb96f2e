/*
 * Runs blocks on detached threads and counts the unfinished ones in one process-wide record.
 * detachNewThread() raises the count before starting a thread, the thread lowers it as its last
 * step, and waitForDetachedThreads() sleeps until it reads zero or time runs out.
 */
#include "platform/runtime/thread.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace platform {

namespace {

struct DetachedThreads {
    std::mutex mutex;
    std::condition_variable finished;
    size_t running = 0;

    void done() {
        {
            std::lock_guard lock(mutex);
            --running;
        }
        finished.notify_all();
    }
};

DetachedThreads& detachedThreads() {
    // Never destroyed: a detached thread may finish while the process exits.
    static DetachedThreads* const threads = new DetachedThreads();
    return *threads;
}

}  // namespace

bool detachNewThread(Block block) {
    if (!block) return false;
    auto& threads = detachedThreads();
    {
        std::lock_guard lock(threads.mutex);
        // Counted before the thread exists, so a wait begun right after this function returns
        // cannot read zero while the block has yet to run.
        ++threads.running;
    }
    try {
        std::thread([block = std::move(block), &threads]() mutable {
            block();
            block = nullptr;  // captures go before the thread counts as finished
            threads.done();
        }).detach();
    } catch (const std::system_error&) {
        // No thread started to call done(), so the count is given back here.
        threads.done();
        return false;
    }
    return true;
}

size_t runningDetachedThreads() {
    auto& threads = detachedThreads();
    std::lock_guard lock(threads.mutex);
    return threads.running;
}

bool waitForDetachedThreads(TimeInterval realLimit) {
    // NaN and negative limits become 0, which just checks the count; the upper bound keeps the
    // limit within the range of the clock's duration type.
    realLimit = std::isnan(realLimit) ? 0 : std::clamp(realLimit, 0.0, 1e6);
    auto& threads = detachedThreads();
    std::unique_lock lock(threads.mutex);
    return threads.finished.wait_for(lock, std::chrono::duration<double>(realLimit),
                                     [&] { return threads.running == 0; });
}

}  // namespace platform
