/*
 * Keeps a mutex-guarded list of shared observer records and calls the matching ones on the posting
 * thread. post() collects its targets under the lock and calls them after releasing it, so a
 * callback can enter the center again. The shared pointers keep a record alive through a delivery
 * even when it is removed meanwhile, and its removed flag makes that delivery skip it.
 */
#include "platform/runtime/notification_center.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace platform {

struct NotificationCenter::Observer {
    ObserverId id;
    const void* owner;
    std::string name;
    const void* sender;
    Callback callback;
    std::atomic<bool> removed{false};  // seen by deliveries already under way

    bool matches(const Notification& n) const {
        return (name.empty() || name == n.name) && (sender == nullptr || sender == n.sender);
    }
};

NotificationCenter& NotificationCenter::defaultCenter() {
    // Never destroyed: observers may be removed by objects torn down at exit.
    static NotificationCenter* const center = new NotificationCenter();
    return *center;
}

NotificationCenter::NotificationCenter() = default;
NotificationCenter::~NotificationCenter() = default;

ObserverId NotificationCenter::addObserver(const void* owner, std::string name, Callback callback) {
    return addObserver(owner, std::move(name), nullptr, std::move(callback));
}

ObserverId NotificationCenter::addObserver(const void* owner, std::string name, const void* sender,
                                           Callback callback) {
    // 0 can stand for "not added" because nextId_ starts at 1.
    if (!callback) return 0;
    std::lock_guard lock(mutex_);
    ObserverId id = nextId_++;
    observers_.push_back(std::shared_ptr<Observer>(
        new Observer{id, owner, std::move(name), sender, std::move(callback)}));
    return id;
}

void NotificationCenter::removeObserver(ObserverId id) {
    // Declared before the lock and so destroyed after it: a callback's captures may call the
    // center from their destructors, which would deadlock on mutex_ if it were still held.
    std::vector<std::shared_ptr<Observer>> gone;  // callbacks destroyed unlocked
    std::lock_guard lock(mutex_);
    auto it = std::find_if(observers_.begin(), observers_.end(), [&](const auto& o) { return o->id == id; });
    if (it == observers_.end()) return;
    (*it)->removed.store(true);
    gone.push_back(std::move(*it));
    observers_.erase(it);
}

void NotificationCenter::removeObserver(const void* owner) {
    std::vector<std::shared_ptr<Observer>> gone;
    std::lock_guard lock(mutex_);
    // Stable, because list order is delivery order: removing owner A from A1 B1 A2 C1 leaves B1
    // C1, with A's records behind them.
    auto kept = std::stable_partition(observers_.begin(), observers_.end(),
                                      [&](const auto& o) { return o->owner != owner; });
    for (auto it = kept; it != observers_.end(); ++it) {
        (*it)->removed.store(true);
        gone.push_back(std::move(*it));
    }
    observers_.erase(kept, observers_.end());
}

void NotificationCenter::post(const Notification& notification) {
    std::vector<std::shared_ptr<Observer>> targets;
    {
        std::lock_guard lock(mutex_);
        for (const auto& observer : observers_) {
            if (observer->matches(notification)) targets.push_back(observer);
        }
    }
    for (const auto& observer : targets) {
        // Tested just before each call, so a removal by an earlier callback still counts; a
        // callback that has already begun runs to its end.
        if (!observer->removed.load()) observer->callback(notification);
    }
}

void NotificationCenter::post(std::string name, Value object, Value userInfo, const void* sender) {
    post(Notification{std::move(name), std::move(object), std::move(userInfo), sender});
}

}  // namespace platform
