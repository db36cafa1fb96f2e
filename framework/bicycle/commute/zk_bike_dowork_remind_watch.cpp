/*
 * Checks the watched stations on a timer and tells a delegate whether a figure is too low. Each
 * tick copies the records on the main loop, queries on a worker queue and posts the result back,
 * so the members are touched on the main loop only. A generation number, raised by each stop, ties
 * a result to the run that asked for it. Entering the background parks the timer's due date, and
 * returning to the front restores it.
 */
#include "framework/bicycle/commute/zk_bike_dowork_remind_watch.h"

#include "framework/bicycle/commute/zk_bike_dowork_server_object.h"
#include "framework/bicycle/zk_bike_dowork_local_object.h"
#include "platform/log/log.h"
#include "platform/runtime/dispatch_queue.h"
#include "platform/runtime/run_loop.h"
#include "platform/ui/application.h"

namespace {

// The watched station refreshed from an answer: the first of the same code,
// else the record as it was.
std::shared_ptr<ZKBikeDoworkAttrObject> refreshed(const ZKBikeDoworkRemindWatch::Query& query,
                                                  const std::shared_ptr<ZKBikeDoworkAttrObject>& station) {
    // The query blocks, so this must run on the worker. No answer, or an answer without the code,
    // keeps the old figures, and the caller still compares those with the threshold.
    const auto answer = query(station->lat, station->lon);
    if (!answer) return station;
    for (const auto& found : *answer)
        if (found && found->code == station->code) return found;
    return station;
}

}  // namespace

std::shared_ptr<ZKBikeDoworkRemindWatch> ZKBikeDoworkRemindWatch::create(
    std::weak_ptr<ZKBikeDoworkRemindWatchDelegate> delegate, Query query) {
    // An empty function would throw when called, so the default is filled in before the watch is
    // built.
    if (!query) query = &ZKBikeDoworkServerObject::getBikeStationList;
    // The watch must be owned by a shared_ptr: start and tick use weak_from_this, which would give
    // an empty pointer otherwise and turn the callbacks into nothing.
    return std::make_shared<ZKBikeDoworkRemindWatch>(std::move(delegate), std::move(query));
}

ZKBikeDoworkRemindWatch::ZKBikeDoworkRemindWatch(std::weak_ptr<ZKBikeDoworkRemindWatchDelegate> delegate, Query query)
    : delegate_(std::move(delegate)), query_(std::move(query)) {}

ZKBikeDoworkRemindWatch::~ZKBikeDoworkRemindWatch() { stop(); }

void ZKBikeDoworkRemindWatch::start(std::shared_ptr<ZKBikeDoworkAttrObject> borrow,
                                    std::shared_ptr<ZKBikeDoworkAttrObject> returned) {
    // Ends the earlier run first, so there are never two timers or two pairs of observers, and a
    // check still under way is dropped.
    stop();
    borrow_ = std::move(borrow);
    return_ = std::move(returned);
    // The timer and the observers hold the watch weakly; a strong pointer here would keep it alive
    // through its own timer.
    const std::weak_ptr<ZKBikeDoworkRemindWatch> weak = weak_from_this();
    timer_ = platform::Timer::scheduled(kInterval, true, [weak](platform::Timer&) {
        if (auto watch = weak.lock()) watch->tick();
    });
    auto& centre = platform::NotificationCenter::defaultCenter();
    backgroundObserver_ = centre.addObserver(this, ui::kApplicationDidEnterBackgroundNotification,
                                             [weak](const platform::Notification&) {
                                                 if (auto watch = weak.lock()) watch->enterBackground();
                                             });
    foregroundObserver_ = centre.addObserver(this, ui::kApplicationWillEnterForegroundNotification,
                                             [weak](const platform::Notification&) {
                                                 if (auto watch = weak.lock()) watch->enterForeground();
                                             });
    // When already in the background no notification will announce it, so the new timer is parked
    // by hand.
    if (ui::Application::shared().applicationState() == ui::ApplicationState::Background) enterBackground();
}

void ZKBikeDoworkRemindWatch::stop() {
    // Makes any check still on the worker stale; finish compares this number.
    ++generation_;
    // A due date left from the old timer would make the next run look parked already and block
    // enterBackground.
    pausedDue_.reset();
    if (timer_) timer_->invalidate();
    timer_.reset();
    auto& centre = platform::NotificationCenter::defaultCenter();
    if (backgroundObserver_) centre.removeObserver(backgroundObserver_);
    if (foregroundObserver_) centre.removeObserver(foregroundObserver_);
    // Zero stands for no observer, so stop can be called again, as start and the destructor do,
    // without removing anything twice.
    backgroundObserver_ = foregroundObserver_ = 0;
}

void ZKBikeDoworkRemindWatch::enterBackground() {
    // A second background notice must not pass: it would save the distant future as the due date,
    // and the timer would never come back.
    if (!timer_ || pausedDue_) return;
    pausedDue_ = timer_->fireDate();
    timer_->setFireDate(platform::kDistantFuture);
}

void ZKBikeDoworkRemindWatch::enterForeground() {
    // Without a saved date the timer was not parked, so its schedule is left alone.
    if (!timer_ || !pausedDue_) return;
    // A date in the past fires once at once, then the timer goes on at the
    // next date of its interval.
    timer_->setFireDate(*pausedDue_);
    pausedDue_.reset();
}

// Runs one check. A station that is not watched travels as null through the worker and back; with
// neither watched, the delegate is still told, with two nulls and false.
void ZKBikeDoworkRemindWatch::tick() {
    const bool watchBorrow = borrow_ != nullptr;
    const bool watchReturn = return_ != nullptr;
    // The records are copied: the worker never touches what the main loop holds.
    auto borrow = watchBorrow ? std::make_shared<ZKBikeDoworkAttrObject>(*borrow_) : nullptr;
    // Taken from the current members, so each check starts from the figures the last one brought.
    auto returned = watchReturn ? std::make_shared<ZKBikeDoworkAttrObject>(*return_) : nullptr;
    const std::weak_ptr<ZKBikeDoworkRemindWatch> weak = weak_from_this();
    platform::DispatchQueue::global()->async(
        [weak, generation = generation_, query = query_, borrow = std::move(borrow), returned = std::move(returned)]() mutable {
            bool below = false;
            // With the switch off no query is sent, and the record returns with its old figures
            // and cannot raise the alarm.
            if (borrow && ZKBikeDoworkLocalObject::getBorrowCountRemind()) {
                borrow = refreshed(query, borrow);
                platform::logInfo("可借数量：" + std::to_string(borrow->borrowCount));
                // With a threshold of 3, a count of 2 raises and a count of 3 does not.
                if (borrow->borrowCount < ZKBikeDoworkLocalObject::getBikeBorrowCountMin()) {
                    platform::logInfo(kBorrowFalls);
                    below = true;
                }
            }
            if (returned && ZKBikeDoworkLocalObject::getReturnCountRemind()) {
                returned = refreshed(query, returned);
                platform::logInfo("可还数量：" + std::to_string(returned->returnCount));
                if (returned->returnCount < ZKBikeDoworkLocalObject::getBikeReturnCountMin()) {
                    platform::logInfo(kReturnFalls);
                    below = true;
                }
            }
            // Records and result go back together, since the members and the delegate belong to
            // the main loop.
            platform::RunLoop::main().post([weak, generation, borrow = std::move(borrow),
                                            returned = std::move(returned), below]() mutable {
                // The weak pointer is locked only here, not on the worker, so a check never
                // prolongs the watch's life while its query runs.
                if (auto watch = weak.lock()) watch->finish(generation, std::move(borrow), std::move(returned), below);
            });
        });
}

void ZKBikeDoworkRemindWatch::finish(unsigned long long generation, std::shared_ptr<ZKBikeDoworkAttrObject> borrow,
                                     std::shared_ptr<ZKBikeDoworkAttrObject> returned, bool below) {
    // A check begun in generation 4 is dropped once stop or start has raised the number to 5;
    // otherwise old stations would replace the new ones.
    if (generation != generation_) return;
    borrow_ = std::move(borrow);
    return_ = std::move(returned);
    // The members are replaced before the call, so a delegate that asks the watch for its stations
    // sees the same records. It is told after each check, also when nothing is low.
    if (auto delegate = delegate_.lock()) delegate->remindWatchDidCheck(borrow_, return_, below);
}
