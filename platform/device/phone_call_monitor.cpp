/*
 * Delivers simulated phone-call events to the handlers of live monitors. Each monitor owns a
 * Shared block with its handler, and a global list holds weak references to those blocks.
 * simulateCall gathers the live blocks and queues one task for each on a serial queue. The task
 * reads the handler when it runs, so one set after simulateCall returns can still receive that
 * event.
 */
#include "platform/device/phone_call_monitor.h"

#include <mutex>
#include <vector>

#include "platform/runtime/dispatch_queue.h"

namespace platform {

// The handler lives apart from the monitor, so a report already queued can
// outlive the monitor safely and is then dropped.
struct PhoneCallMonitor::Shared {
    std::mutex mutex;
    Handler handler;
    bool alive = true;
};

namespace {

std::mutex g_mutex;
std::vector<std::weak_ptr<PhoneCallMonitor::Shared>> g_monitors;

std::shared_ptr<DispatchQueue> telephonyQueue() {
    static std::shared_ptr<DispatchQueue> queue = DispatchQueue::serial("platform.telephony");
    return queue;
}

}  // namespace

std::shared_ptr<PhoneCallMonitor> PhoneCallMonitor::create() {
    std::shared_ptr<PhoneCallMonitor> monitor(new PhoneCallMonitor());
    monitor->shared_ = std::make_shared<Shared>();
    std::lock_guard lock(g_mutex);
    g_monitors.push_back(monitor->shared_);
    return monitor;
}

PhoneCallMonitor::~PhoneCallMonitor() {
    std::lock_guard lock(shared_->mutex);
    shared_->alive = false;
    shared_->handler = nullptr;
}

void PhoneCallMonitor::setHandler(Handler handler) {
    std::lock_guard lock(shared_->mutex);
    shared_->handler = std::move(handler);
}

std::size_t PhoneCallMonitor::simulateCall(PhoneCallState state, const std::string& callId) {
    std::vector<std::shared_ptr<Shared>> live;
    {
        std::lock_guard lock(g_mutex);
        // Lock order is g_mutex first, then a block's mutex; nothing here nests them the other
        // way. The same pass removes entries whose monitor is gone.
        std::erase_if(g_monitors, [&](const std::weak_ptr<Shared>& w) {
            auto s = w.lock();
            if (!s) return true;
            std::lock_guard inner(s->mutex);
            if (!s->alive) return true;
            live.push_back(std::move(s));
            return false;
        });
    }
    for (auto& s : live)
        telephonyQueue()->async([s, state, callId] {
            Handler handler;
            {
                std::lock_guard lock(s->mutex);
                if (!s->alive) return;
                handler = s->handler;
            }
            // Runs on a copy with the mutex released, so a handler may call setHandler or drop the
            // monitor without deadlock.
            if (handler) handler(state, callId);
        });
    return live.size();
}

}  // namespace platform
