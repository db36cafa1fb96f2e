// Posting and running 1,000,000 small blocks on the main run loop, against a
// plain std::deque<std::function> loop and one whose queue is mutex-locked
// (what any loop that takes posts from other threads needs at least).
#include <deque>
#include <functional>
#include <mutex>

#include "bench/side_by_side.h"
#include "platform/runtime/run_loop.h"

namespace {

constexpr int kBlocks = 1'000'000;

class PlainLoop {
public:
    void post(std::function<void()> block) { queue_.push_back(std::move(block)); }
    void runUntilIdle() {
        while (!queue_.empty()) {
            auto block = std::move(queue_.front());
            queue_.pop_front();
            block();
        }
    }

private:
    std::deque<std::function<void()>> queue_;
};

class LockedLoop {
public:
    void post(std::function<void()> block) {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(block));
    }
    void runUntilIdle() {
        for (;;) {
            std::function<void()> block;
            {
                std::lock_guard lock(mutex_);
                if (queue_.empty()) return;
                block = std::move(queue_.front());
                queue_.pop_front();
            }
            block();
        }
    }

private:
    std::mutex mutex_;
    std::deque<std::function<void()>> queue_;
};

long long gCounter = 0;

template <typename Loop>
void postAndRun(Loop& loop) {
    for (int i = 0; i < kBlocks; ++i) loop.post([i] { gCounter += i; });
    loop.runUntilIdle();
}

}  // namespace

int main() {
    benchtool::note();
    auto& loop = platform::RunLoop::main();
    // A timer waiting far ahead, as the program always has some.
    loop.postAfter(3600, [] {});
    PlainLoop plain;
    LockedLoop locked;
    benchtool::compare({.what = "post and run 1,000,000 blocks",
                        .rounds = 7,
                        .prepare = {},
                        .ours = [&] { postAndRun(loop); },
                        .anchor = [&] { postAndRun(plain); },
                        .anchorName = "deque",
                        .goal = 0});
    benchtool::compare({.what = "post and run 1,000,000 blocks",
                        .rounds = 7,
                        .prepare = {},
                        .ours = [&] { postAndRun(loop); },
                        .anchor = [&] { postAndRun(locked); },
                        .anchorName = "locked",
                        .goal = 1.3});
    return gCounter == 0;
}
