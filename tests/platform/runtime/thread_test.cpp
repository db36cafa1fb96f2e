/*
 * Holds a detached thread's block at a condition variable so the count of running threads can be
 * read while it lives, then releases it and waits for it to go.
 */
#include "platform/runtime/thread.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

namespace {

TEST(DetachedThreadTest, RunsOffTheCallerAndIsCountedUntilItsBlockIsGone) {
    std::mutex mutex;
    std::condition_variable cv;
    bool open = false;
    std::atomic<bool> otherThread{false};
    auto sentinel = std::make_shared<int>(0);
    std::weak_ptr<int> watch = sentinel;
    auto caller = std::this_thread::get_id();

    ASSERT_TRUE(platform::detachNewThread([&, sentinel] {
        otherThread = std::this_thread::get_id() != caller;
        std::unique_lock lock(mutex);
        cv.wait(lock, [&] { return open; });
    }));
    // From here the block's own copy is the last owner, so watch expires only once the block has
    // been destroyed, not merely when it has returned.
    sentinel.reset();

    EXPECT_EQ(platform::runningDetachedThreads(), 1u);
    // The block is still waiting for open, so this short wait has to time out.
    EXPECT_FALSE(platform::waitForDetachedThreads(0.02));
    {
        std::lock_guard lock(mutex);
        open = true;
    }
    cv.notify_all();
    ASSERT_TRUE(platform::waitForDetachedThreads(2.0));
    EXPECT_EQ(platform::runningDetachedThreads(), 0u);
    EXPECT_TRUE(otherThread);
    EXPECT_TRUE(watch.expired());
}

TEST(DetachedThreadTest, AnEmptyBlockStartsNothing) {
    EXPECT_FALSE(platform::detachNewThread({}));
    EXPECT_EQ(platform::runningDetachedThreads(), 0u);
}

}  // namespace
