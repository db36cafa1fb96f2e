#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "framework/bicycle/commute/zk_bike_dowork_attr_object.h"
#include "platform/runtime/notification_center.h"
#include "platform/runtime/timer.h"

// Told on the main loop what a check found.
class ZKBikeDoworkRemindWatchDelegate {
public:
    virtual ~ZKBikeDoworkRemindWatchDelegate() = default;
    // After each check: the stations with their latest figures (either may
    // be none) and whether a watched figure lies below its threshold.
    virtual void remindWatchDidCheck(const std::shared_ptr<ZKBikeDoworkAttrObject>& borrow,
                                     const std::shared_ptr<ZKBikeDoworkAttrObject>& returned, bool below) = 0;
};

// The commute's availability watch: while running, once a minute on the main
// loop's clock, a worker asks for the stations around each watched station
// (the borrow side while its switch is on, the return side likewise), takes
// the first answer of the same code, and compares its figure with the
// threshold (strictly below raises). Switches and thresholds are read at
// each check. Nothing ticks while the application is in the background;
// back in front, a tick that fell due meanwhile runs at once (missed ticks
// coalesce into one). The delegate is held weakly, and a check that ends
// after stop() or a later start() is dropped.
class ZKBikeDoworkRemindWatch : public std::enable_shared_from_this<ZKBikeDoworkRemindWatch> {
public:
    static constexpr double kInterval = 60.0;
    static constexpr const char* kBorrowFalls = "可借数量开始变动！";
    static constexpr const char* kReturnFalls = "可还数量减少了！";

    // The station query; ZKBikeDoworkServerObject's by default (tests give
    // their own).
    using Query = std::function<std::optional<ZKBikeDoworkStations>(float lat, float lon)>;

    static std::shared_ptr<ZKBikeDoworkRemindWatch> create(std::weak_ptr<ZKBikeDoworkRemindWatchDelegate> delegate,
                                                            Query query = {});
    ~ZKBikeDoworkRemindWatch();
    ZKBikeDoworkRemindWatch(const ZKBikeDoworkRemindWatch&) = delete;
    ZKBikeDoworkRemindWatch& operator=(const ZKBikeDoworkRemindWatch&) = delete;

    // Main loop. Starts watching these records (the first check a minute
    // from now); a running watch starts over.
    void start(std::shared_ptr<ZKBikeDoworkAttrObject> borrow, std::shared_ptr<ZKBikeDoworkAttrObject> returned);
    void stop();
    bool isRunning() const { return timer_ != nullptr; }

    const std::shared_ptr<ZKBikeDoworkAttrObject>& borrowStation() const { return borrow_; }
    const std::shared_ptr<ZKBikeDoworkAttrObject>& returnStation() const { return return_; }

    // One check now (the timer's tick).
    void tick();

    ZKBikeDoworkRemindWatch(std::weak_ptr<ZKBikeDoworkRemindWatchDelegate> delegate, Query query);

private:
    void enterBackground();
    void enterForeground();
    void finish(unsigned long long generation, std::shared_ptr<ZKBikeDoworkAttrObject> borrow,
                std::shared_ptr<ZKBikeDoworkAttrObject> returned, bool below);

    std::weak_ptr<ZKBikeDoworkRemindWatchDelegate> delegate_;
    Query query_;
    std::shared_ptr<ZKBikeDoworkAttrObject> borrow_;
    std::shared_ptr<ZKBikeDoworkAttrObject> return_;
    std::shared_ptr<platform::Timer> timer_;
    // The next firing while the application is in the background.
    std::optional<double> pausedDue_;
    unsigned long long generation_ = 0;
    platform::ObserverId backgroundObserver_ = 0;
    platform::ObserverId foregroundObserver_ = 0;
};
