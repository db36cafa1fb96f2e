#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/runtime/run_loop.h"

namespace platform {

// A queue of blocks run by worker threads of its own: a serial queue has one
// thread and runs its blocks one at a time in order; a concurrent queue
// starts them in order on a small pool (grown up to its size as blocks wait
// for a free thread). Destroying a queue runs what is
// still queued, then joins its threads.
class DispatchQueue {
public:
    static std::shared_ptr<DispatchQueue> serial(std::string name);
    static std::shared_ptr<DispatchQueue> concurrent(std::string name, size_t threads);
    // The process-wide concurrent queue for background work.
    static std::shared_ptr<DispatchQueue> global();

    ~DispatchQueue();
    DispatchQueue(const DispatchQueue&) = delete;
    DispatchQueue& operator=(const DispatchQueue&) = delete;

    // Any thread.
    void async(Block block);
    // Runs `block` on the queue and waits for it; runs it at once when called
    // from one of the queue's own threads (where waiting would deadlock).
    void sync(const Block& block);

    const std::string& name() const;
    // True on one of this queue's threads.
    bool isCurrent() const;

    struct State;

private:
    DispatchQueue(std::string name, size_t threads);
    std::shared_ptr<State> state_;
};

}  // namespace platform
