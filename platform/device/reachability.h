#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform {

enum class NetworkStatus { NotReachable, ReachableViaWiFi, ReachableViaWWAN };

std::string networkStatusName(NetworkStatus status);

// Posted on the default notification centre, on the main loop, by a
// Reachability whose notifier runs, when its host's status changes. Object:
// the host name; userInfo: "host", "status" (networkStatusName).
inline constexpr const char* kReachabilityChangedNotification = "platform.reachability.changed";

// Whether a host can be reached, and how. This is the device's radio state,
// which tests and the device console set (NetworkConditions): by default
// every host is reachable over WiFi. It says nothing about whether a server
// answers; requests find that out. A host may be given as a name or as an
// address (a URL's host part).
class NetworkConditions {
public:
    // The status of every host without a status of its own.
    static void setStatus(NetworkStatus status);
    // One host (compared without case); overrides the general status.
    static void setStatus(const std::string& host, NetworkStatus status);
    static void clearHostStatus(const std::string& host);
    static NetworkStatus status(const std::string& host);
    // WiFi everywhere, no host statuses.
    static void reset();
};

// Watches one host. currentStatus() answers at once (synchronously); with
// the notifier started, each change of the host's status is reported on the
// main loop to the handler and as kReachabilityChangedNotification. Main
// loop only.
class Reachability : public std::enable_shared_from_this<Reachability> {
public:
    using ChangeHandler = std::function<void(Reachability&, NetworkStatus)>;

    // nullptr for an empty host.
    static std::shared_ptr<Reachability> forHost(const std::string& host);
    // The host part of a URL ("http://a.b:8080/x" gives "a.b"); empty when
    // there is none.
    static std::string hostOfURL(const std::string& url);
    ~Reachability();

    const std::string& host() const { return host_; }
    NetworkStatus currentStatus() const;
    bool isReachable() const { return currentStatus() != NetworkStatus::NotReachable; }

    void setChangeHandler(ChangeHandler handler) { handler_ = std::move(handler); }
    bool startNotifier();
    void stopNotifier();
    bool isNotifying() const { return notifying_; }

private:
    friend class NetworkConditions;
    explicit Reachability(std::string host) : host_(std::move(host)) {}
    void check();  // on the main loop: report a change since the last one
    static void recheckAll();  // every notifying watcher looks again

    std::string host_;
    ChangeHandler handler_;
    bool notifying_ = false;
    NetworkStatus reported_ = NetworkStatus::NotReachable;
};

}  // namespace platform
