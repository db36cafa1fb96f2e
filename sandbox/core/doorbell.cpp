/*
 * Counts rings under a mutex and wakes waiters when the count changes or the bell closes.
 */
#include "sandbox/core/doorbell.h"

namespace sandbox {

std::uint64_t Doorbell::rings() const {
    std::lock_guard lock(mutex_);
    return rings_;
}

void Doorbell::ring() {
    {
        std::lock_guard lock(mutex_);
        ++rings_;
    }
    changed_.notify_all();
}

void Doorbell::waitPast(std::uint64_t seen, std::chrono::steady_clock::duration limit) const {
    std::unique_lock lock(mutex_);
    // Comparing with the noted count means a ring between rings() and this wait is not lost: the
    // predicate holds at once.
    changed_.wait_for(lock, limit, [&] { return closed_ || rings_ != seen; });
}

void Doorbell::close() {
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    changed_.notify_all();
}

void Doorbell::reopen() {
    std::lock_guard lock(mutex_);
    closed_ = false;
}

bool Doorbell::closed() const {
    std::lock_guard lock(mutex_);
    return closed_;
}

}  // namespace sandbox
