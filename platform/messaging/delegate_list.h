#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/runtime/dispatch_queue.h"
#include "platform/runtime/run_loop.h"

namespace platform::im {

// Delegates held weakly, each with the queue it wants its calls on (the main
// run loop unless one is named). Adding one that is there already keeps a
// single registration (with the newer queue); dead ones are skipped and
// dropped. Safe from any thread.
template <class Delegate>
class DelegateList {
public:
    void add(const std::weak_ptr<Delegate>& delegate, std::shared_ptr<DispatchQueue> queue = nullptr) {
        auto strong = delegate.lock();
        if (!strong) return;
        std::lock_guard l(mutex_);
        prune();
        for (auto& e : entries_)
            if (e.key == strong.get()) {
                e.queue = std::move(queue);
                return;
            }
        entries_.push_back({delegate, strong.get(), std::move(queue)});
    }

    void remove(const Delegate* delegate) {
        std::lock_guard l(mutex_);
        entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                      [&](const Entry& e) { return e.key == delegate || e.delegate.expired(); }),
                       entries_.end());
    }

    size_t count() {
        std::lock_guard l(mutex_);
        prune();
        return entries_.size();
    }

    // Calls `call` on every live delegate, each on its queue, later. A
    // delegate that is gone by then is not called.
    void notify(std::function<void(Delegate&)> call) {
        std::vector<Entry> snapshot;
        {
            std::lock_guard l(mutex_);
            prune();
            snapshot = entries_;
        }
        auto shared = std::make_shared<std::function<void(Delegate&)>>(std::move(call));
        for (auto& e : snapshot) {
            std::weak_ptr<Delegate> weak = e.delegate;
            Block block = [weak, shared] {
                if (auto d = weak.lock()) (*shared)(*d);
            };
            if (e.queue) e.queue->async(std::move(block));
            else RunLoop::main().post(std::move(block));
        }
    }

private:
    struct Entry {
        std::weak_ptr<Delegate> delegate;
        const Delegate* key;
        std::shared_ptr<DispatchQueue> queue;
    };
    void prune() {
        entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.delegate.expired(); }),
                       entries_.end());
    }
    std::mutex mutex_;
    std::vector<Entry> entries_;
};

}  // namespace platform::im
