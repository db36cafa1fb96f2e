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
    // Workers waiting for a block.
    size_t idle = 0;
    // A concurrent queue grows its pool up to this as blocks wait.
    size_t maxThreads = 1;
    std::string threadName;
    std::vector<std::thread> threads;
};

namespace {

thread_local const DispatchQueue::State* tCurrentQueue = nullptr;

void work(const std::shared_ptr<DispatchQueue::State>& state) {
    tCurrentQueue = state.get();
    std::unique_lock lock(state->mutex);
    for (;;) {
        ++state->idle;
        state->wake.wait(lock, [&] { return state->closing || !state->blocks.empty(); });
        --state->idle;
        if (state->blocks.empty()) return;  // closing and drained
        Block block = std::move(state->blocks.front());
        state->blocks.pop_front();
        lock.unlock();
        block();
        block = nullptr;  // what it holds goes before the lock is taken again
        lock.lock();
    }
}

// One more worker; called with the state's mutex held. A thread the system
// refuses leaves the pool smaller, which still works.
void startWorker(const std::shared_ptr<DispatchQueue::State>& state) {
    try {
        state->threads.emplace_back([state, name = state->threadName] {
            if (!name.empty()) pthread_setname_np(pthread_self(), name.c_str());
            work(state);
        });
    } catch (const std::system_error&) {
        if (state->threads.empty()) throw;
    }
}

}  // namespace

DispatchQueue::DispatchQueue(std::string name, size_t threads) : state_(std::make_shared<State>()) {
    state_->name = std::move(name);
    // The kernel keeps 15 characters of a thread's name.
    state_->threadName = state_->name.substr(0, 15);
    state_->maxThreads = std::max<size_t>(threads, 1);
    // One worker now; a concurrent queue starts the others when blocks wait
    // for one, so a process does not pay for a pool it has not used yet.
    std::lock_guard lock(state_->mutex);
    startWorker(state_);
}

DispatchQueue::~DispatchQueue() {
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(state_->mutex);
        state_->closing = true;
        threads.swap(state_->threads);
    }
    state_->wake.notify_all();
    for (auto& thread : threads) {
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
        if (!state_->closing && state_->blocks.size() > state_->idle && state_->threads.size() < state_->maxThreads)
            startWorker(state_);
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
        // Notified under the lock: the waiter's condition variable lives on
        // its stack and goes as soon as it sees `finished`.
        std::lock_guard lock(mutex);
        finished = true;
        done.notify_all();
    });
    std::unique_lock lock(mutex);
    done.wait(lock, [&] { return finished; });
}

const std::string& DispatchQueue::name() const { return state_->name; }

bool DispatchQueue::isCurrent() const { return tCurrentQueue == state_.get(); }

}  // namespace platform
