#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/value/value.h"

namespace platform {

struct Notification {
    std::string name;
    Value object;    // absent when the poster gave none
    Value userInfo;  // an object (dictionary), or absent
    // Identity of the poster, for observers that only listen to one sender.
    const void* sender = nullptr;
};

using ObserverId = std::uint64_t;

// Delivers notifications synchronously on the posting thread, to observers in
// the order they were added. An observer removed during a delivery (by an
// earlier observer) is not called; one added during a delivery does not get
// the notification being delivered. Registration is thread-safe; no lock is
// held while observers run, so they may post, add and remove freely.
class NotificationCenter {
public:
    using Callback = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // `name` empty: every notification. `sender` null: from any sender.
    // Returns 0 (and adds nothing) for an empty callback.
    ObserverId addObserver(const void* owner, std::string name, Callback callback);
    ObserverId addObserver(const void* owner, std::string name, const void* sender, Callback callback);

    void removeObserver(ObserverId id);
    // Removes every observer of `owner`.
    void removeObserver(const void* owner);

    void post(const Notification& notification);
    void post(std::string name, Value object = {}, Value userInfo = {}, const void* sender = nullptr);

private:
    struct Observer;
    std::mutex mutex_;
    std::vector<std::shared_ptr<Observer>> observers_;  // in registration order
    ObserverId nextId_ = 1;
};

}  // namespace platform
