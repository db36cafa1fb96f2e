#include "platform/runtime/dispatch_queue.h"

#include <pthread.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace platform {

// Shared by the queue and its threads, so that a queue released on one of its
// own threads can let that thread finish after the queue object is gone.
struct DispatchQueue::State {
    std::string name;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Block> blocks;
    bool closing = false;
    std::vector<std::thread> threads;
};

namespace {

thread_local const DispatchQueue::State* tCurrentQueue = nullptr;

void work(const std::shared_ptr<DispatchQueue::State>& state) {
    tCurrentQueue = state.get();
    for (;;) {
        Block block;
        {
            std::unique_lock lock(state->mutex);
            state->wake.wait(lock, [&] { return state->closing || !state->blocks.empty(); });
            if (state->blocks.empty()) return;  // closing and drained
            block = std::move(state->blocks.front());
            state->blocks.pop_front();
        }
        block();
    }
}

}  // namespace

DispatchQueue::DispatchQueue(std::string name, size_t threads) : state_(std::make_shared<State>()) {
    state_->name = std::move(name);
    // The kernel keeps 15 characters of a thread's name.
    std::string threadName = state_->name.substr(0, 15);
    threads = std::max<size_t>(threads, 1);
    for (size_t i = 0; i < threads; ++i) {
        try {
            state_->threads.emplace_back([state = state_, threadName] {
                if (!threadName.empty()) pthread_setname_np(pthread_self(), threadName.c_str());
                work(state);
            });
        } catch (const std::system_error&) {
            if (!state_->threads.empty()) break;  // a smaller pool still works
            throw;
        }
    }
}

DispatchQueue::~DispatchQueue() {
    {
        std::lock_guard lock(state_->mutex);
        state_->closing = true;
    }
    state_->wake.notify_all();
    for (auto& thread : state_->threads) {
        if (thread.get_id() == std::this_thread::get_id()) {
            thread.detach();  // released by its own block; it drains and ends on its own
        } else {
            thread.join();
        }
    }
}

std::shared_ptr<DispatchQueue> DispatchQueue::serial(std::string name) {
    return std::shared_ptr<DispatchQueue>(new DispatchQueue(std::move(name), 1));
}

std::shared_ptr<DispatchQueue> DispatchQueue::concurrent(std::string name, size_t threads) {
    return std::shared_ptr<DispatchQueue>(new DispatchQueue(std::move(name), threads));
}

std::shared_ptr<DispatchQueue> DispatchQueue::global() {
    static const std::shared_ptr<DispatchQueue> queue =
        concurrent("global", std::clamp<size_t>(std::thread::hardware_concurrency(), 2, 8));
    return queue;
}

void DispatchQueue::async(Block block) {
    if (!block) return;
    {
        std::lock_guard lock(state_->mutex);
        state_->blocks.push_back(std::move(block));
    }
    state_->wake.notify_one();
}

void DispatchQueue::sync(const Block& block) {
    if (!block) return;
    if (isCurrent()) {
        block();
        return;
    }
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    async([&] {
        block();
        {
            std::lock_guard lock(mutex);
            finished = true;
        }
        done.notify_all();
    });
    std::unique_lock lock(mutex);
    done.wait(lock, [&] { return finished; });
}

const std::string& DispatchQueue::name() const { return state_->name; }

bool DispatchQueue::isCurrent() const { return tCurrentQueue == state_.get(); }

}  // namespace platform
