#pragma once

#include <memory>

#include "platform/runtime/dispatch_queue.h"
#include "platform/runtime/run_loop.h"

namespace platform {

// Where a service delivers its callbacks: the main loop, or a dispatch queue
// that the caller made (a serial queue keeps them in order).
class CallbackQueue {
public:
    // The main loop.
    CallbackQueue() = default;
    static CallbackQueue main() { return {}; }
    CallbackQueue(std::shared_ptr<DispatchQueue> queue) : queue_(std::move(queue)) {}

    bool isMain() const { return !queue_; }
    const std::shared_ptr<DispatchQueue>& queue() const { return queue_; }

    void dispatch(Block block) const {
        if (queue_)
            queue_->async(std::move(block));
        else
            RunLoop::main().post(std::move(block));
    }

private:
    std::shared_ptr<DispatchQueue> queue_;
};

}  // namespace platform
