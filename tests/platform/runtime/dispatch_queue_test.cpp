#include "platform/runtime/dispatch_queue.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

using platform::DispatchQueue;

namespace {

using namespace std::chrono_literals;

TEST(DispatchQueueTest, SerialQueueRunsBlocksInOrderOneAtATimeOffTheCaller) {
    auto queue = DispatchQueue::serial("test.serial");
    EXPECT_EQ(queue->name(), "test.serial");
    std::vector<int> order;
    std::atomic<int> active{0};
    std::atomic<int> overlaps{0};
    std::atomic<int> offQueue{0};
    auto caller = std::this_thread::get_id();
    for (int i = 0; i < 50; ++i) {
        queue->async([&, i] {
            if (++active != 1) ++overlaps;
            if (!queue->isCurrent() || std::this_thread::get_id() == caller) ++offQueue;
            if (i % 10 == 0) std::this_thread::sleep_for(1ms);  // let later blocks pile up
            order.push_back(i);
            --active;
        });
    }
    queue->sync([] {});  // the sync block queues behind the others
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(order[i], i);
    EXPECT_EQ(overlaps, 0);
    EXPECT_EQ(offQueue, 0);
    EXPECT_FALSE(queue->isCurrent());
}

TEST(DispatchQueueTest, SyncFromTheQueuesOwnThreadRunsInline) {
    auto queue = DispatchQueue::serial("test.inline");
    bool inner = false;
    queue->sync([&] { queue->sync([&] { inner = true; }); });
    EXPECT_TRUE(inner);
}

TEST(DispatchQueueTest, GlobalQueueRunsBlocksConcurrently) {
    // Each block waits for the other: only a queue that runs both at once
    // lets them meet.
    std::mutex mutex;
    std::condition_variable cv;
    int arrived = 0;
    std::atomic<int> met{0};
    auto meet = [&] {
        std::unique_lock lock(mutex);
        ++arrived;
        cv.notify_all();
        if (cv.wait_for(lock, 2s, [&] { return arrived == 2; })) ++met;
    };
    auto global = DispatchQueue::global();
    EXPECT_EQ(global, DispatchQueue::global());
    std::promise<void> first, second;
    global->async([&] { meet(); first.set_value(); });
    global->async([&] { meet(); second.set_value(); });
    first.get_future().wait();
    second.get_future().wait();
    EXPECT_EQ(met, 2);
}

TEST(DispatchQueueTest, AConcurrentQueueGrowsToItsSizeAsBlocksWait) {
    // The pool starts small and adds threads on demand: blocks that each
    // wait for all the others meet only if it reaches its full size, also
    // when a block queues the next one itself.
    constexpr int kThreads = 4;
    auto queue = DispatchQueue::concurrent("test.grow", kThreads);
    std::mutex mutex;
    std::condition_variable cv;
    int arrived = 0;
    std::atomic<int> met{0};
    std::vector<std::promise<void>> done(kThreads);
    std::function<void(int)> start = [&](int i) {
        queue->async([&, i] {
            if (i + 1 < kThreads) start(i + 1);
            std::unique_lock lock(mutex);
            ++arrived;
            cv.notify_all();
            if (cv.wait_for(lock, 2s, [&] { return arrived == kThreads; })) ++met;
            done[i].set_value();
        });
    };
    start(0);
    for (auto& d : done) d.get_future().wait();
    EXPECT_EQ(met, kThreads);
}

TEST(DispatchQueueTest, DestroyingAQueueRunsWhatIsQueuedThenJoins) {
    std::atomic<int> ran{0};
    {
        auto queue = DispatchQueue::serial("test.drain");
        queue->async([] { std::this_thread::sleep_for(10ms); });
        for (int i = 0; i < 10; ++i) queue->async([&] { ++ran; });
    }
    EXPECT_EQ(ran, 10);
}

TEST(DispatchQueueTest, AQueueMayBeReleasedByItsOwnBlock) {
    auto queue = DispatchQueue::serial("test.self");
    std::promise<void> done;
    std::atomic<int> ran{0};
    queue->async([q = queue, &ran] { ++ran; });  // holds the queue until it has run
    queue->async([&ran] { ++ran; });
    queue->async([&done] { done.set_value(); });
    queue.reset();  // the first block's capture is now the last owner
    EXPECT_EQ(done.get_future().wait_for(2s), std::future_status::ready);
    EXPECT_EQ(ran, 2);
}

}  // namespace
