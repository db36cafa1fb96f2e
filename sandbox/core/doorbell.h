#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace sandbox {

// Wakes the requests that wait for news (long polls): a feature rings it
// after writing something a waiting request may be asking for. Closing it
// ends every wait at once, and keeps later waits from starting, so the HTTP
// front can stop without waiting out a long poll. Any thread.
class Doorbell {
public:
    // The rings so far; a waiter notes it before it looks for news.
    std::uint64_t rings() const;
    void ring();
    // Waits until a ring after `seen`, the close, or `limit` has passed.
    void waitPast(std::uint64_t seen, std::chrono::steady_clock::duration limit) const;

    void close();
    void reopen();
    bool closed() const;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::uint64_t rings_ = 0;
    bool closed_ = false;
};

}  // namespace sandbox
