/*
 * Holds a settable network status, one general and some per host, and tells watchers when the
 * status of their host changes. The NetworkConditions setters update the table under g_mutex,
 * release it and call recheckAll, which posts a check to the main loop for each registered
 * watcher. The check compares the current status with the last one reported, so changes that
 * cancel out before it runs go unreported.
 */
#include "platform/device/reachability.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <vector>

#include "platform/runtime/notification_center.h"
#include "platform/runtime/run_loop.h"
#include "platform/value/value.h"

namespace platform {

namespace {

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for non-ASCII bytes.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::mutex g_mutex;
NetworkStatus g_general = NetworkStatus::ReachableViaWiFi;
std::map<std::string, NetworkStatus> g_hosts;
std::vector<std::weak_ptr<Reachability>> g_watchers;  // those notifying

}  // namespace

std::string networkStatusName(NetworkStatus status) {
    switch (status) {
    case NetworkStatus::NotReachable: return "NotReachable";
    case NetworkStatus::ReachableViaWiFi: return "ReachableViaWiFi";
    case NetworkStatus::ReachableViaWWAN: return "ReachableViaWWAN";
    }
    return "?";
}

// ---- conditions ----

void NetworkConditions::setStatus(NetworkStatus status) {
    {
        std::lock_guard lock(g_mutex);
        g_general = status;
    }
    // Outside the lock scope on purpose: recheckAll takes g_mutex itself, and std::mutex is not
    // recursive.
    Reachability::recheckAll();
}

void NetworkConditions::setStatus(const std::string& host, NetworkStatus status) {
    if (host.empty()) return;
    {
        std::lock_guard lock(g_mutex);
        g_hosts[lower(host)] = status;
    }
    Reachability::recheckAll();
}

void NetworkConditions::clearHostStatus(const std::string& host) {
    {
        std::lock_guard lock(g_mutex);
        g_hosts.erase(lower(host));
    }
    Reachability::recheckAll();
}

NetworkStatus NetworkConditions::status(const std::string& host) {
    std::lock_guard lock(g_mutex);
    auto it = g_hosts.find(lower(host));
    return it != g_hosts.end() ? it->second : g_general;
}

void NetworkConditions::reset() {
    {
        std::lock_guard lock(g_mutex);
        g_general = NetworkStatus::ReachableViaWiFi;
        g_hosts.clear();
    }
    Reachability::recheckAll();
}

// ---- watcher ----

std::shared_ptr<Reachability> Reachability::forHost(const std::string& host) {
    if (host.empty()) return nullptr;
    return std::shared_ptr<Reachability>(new Reachability(host));
}

std::string Reachability::hostOfURL(const std::string& url) {
    auto start = url.find("://");
    start = start == std::string::npos ? 0 : start + 3;
    auto end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (auto at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
    if (!authority.empty() && authority.front() == '[') {  // [IPv6]:port
        // Handled before the colon search, which would cut an IPv6 address short. In "[::1]:80"
        // close is 4, so three characters, "::1", remain; without a closing bracket the result is
        // empty.
        auto close = authority.find(']');
        return close == std::string::npos ? std::string() : authority.substr(1, close - 1);
    }
    if (auto colon = authority.find(':'); colon != std::string::npos) authority.erase(colon);
    return authority;
}

Reachability::~Reachability() = default;

NetworkStatus Reachability::currentStatus() const { return NetworkConditions::status(host_); }

bool Reachability::startNotifier() {
    if (notifying_) return true;
    notifying_ = true;
    // The baseline for later checks, so starting reports nothing by itself. currentStatus locks
    // g_mutex, so it must run before the lock below.
    reported_ = currentStatus();
    std::lock_guard lock(g_mutex);
    g_watchers.push_back(weak_from_this());
    return true;
}

void Reachability::stopNotifier() {
    if (!notifying_) return;
    notifying_ = false;
    std::lock_guard lock(g_mutex);
    std::erase_if(g_watchers, [this](const std::weak_ptr<Reachability>& w) {
        auto r = w.lock();
        return !r || r.get() == this;
    });
}

void Reachability::check() {
    // A check posted before stopNotifier can arrive after it and is dropped here.
    if (!notifying_) return;
    const NetworkStatus status = currentStatus();
    if (status == reported_) return;
    // Stored before the callbacks, so a check made from inside them does not report the same
    // change again.
    reported_ = status;
    auto self = shared_from_this();  // the handler may drop its reference
    if (handler_) handler_(*this, status);
    NotificationCenter::defaultCenter().post(kReachabilityChangedNotification, host_,
                                             Value::object({{"host", host_}, {"status", networkStatusName(status)}}),
                                             this);
}

void Reachability::recheckAll() {
    std::vector<std::weak_ptr<Reachability>> watchers;
    {
        std::lock_guard lock(g_mutex);
        std::erase_if(g_watchers, [](const std::weak_ptr<Reachability>& w) { return w.expired(); });
        // Copied so that posting happens without holding g_mutex.
        watchers = g_watchers;
    }
    // The tasks capture weak references, so a pending check does not keep a watcher alive.
    for (auto& weak : watchers)
        RunLoop::main().post([weak] {
            if (auto self = weak.lock()) self->check();
        });
}

}  // namespace platform
