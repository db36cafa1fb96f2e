/*
 * Runs a loop of one request at a time: poll, hand over the new pushes, confirm, poll again. Each
 * step starts the next from its reply, and failures go through a growing delay back to the poll.
 * The sequence number kept in the user defaults decides what is new, so repeated batches do no
 * harm. Requests and timers hold the relay only weakly, and their callbacks check stopped_ before
 * they act.
 */
#include "platform/push/push_relay.h"

#include <algorithm>

#include "platform/log/log.h"
#include "platform/runtime/run_loop.h"
#include "platform/store/user_defaults.h"

namespace platform {

namespace {

// The last sequence number handled from this relay; 0 when the kept one
// belongs to another relay (or none is kept).
long long handledSeq(const std::string& relay) {
    // A number counts only within the relay that issued it. Comparing it with another relay's
    // pushes would skip new ones whose numbers happen to be lower.
    UserDefaults& defaults = UserDefaults::standard();
    if (defaults.stringForKey(PushRelay::kRelayKey).value_or("") != relay) return 0;
    return defaults.integerForKey(PushRelay::kHandledKey);
}

void keepHandledSeq(const std::string& relay, long long seq) {
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setString(PushRelay::kRelayKey, relay);
    defaults.setInteger(PushRelay::kHandledKey, seq);
    // Written out at once, because the number has to outlive a crash during the delivery that
    // follows.
    defaults.synchronize();
}

}  // namespace

std::shared_ptr<PushRelay> PushRelay::start(std::string address, std::string registrationId, Deliver deliver,
                                            Confirmed confirmed) {
    auto relay = std::make_shared<PushRelay>(std::move(address), std::move(registrationId), std::move(deliver),
                                             std::move(confirmed));
    // Polling cannot begin in the constructor: weak_from_this() gives a usable pointer only once a
    // shared_ptr owns the object.
    relay->poll();
    return relay;
}

PushRelay::PushRelay(std::string address, std::string registrationId, Deliver deliver, Confirmed confirmed)
    : address_(std::move(address)),
      registrationId_(std::move(registrationId)),
      deliver_(std::move(deliver)),
      confirmed_(std::move(confirmed)) {
    while (!address_.empty() && address_.back() == '/') address_.pop_back();
}

// Final, as nothing clears stopped_ again. The flag also covers what the cancel does not reach: a
// delayed retry and a batch that is being delivered.
void PushRelay::stop() {
    stopped_ = true;
    task_.cancel();
}

void PushRelay::poll() {
    if (stopped_) return;
    HttpRequest request = HttpRequest::postForm(
        address_ + "/poll", {{"registrationId", registrationId_}, {"wait", std::to_string(static_cast<int>(kPollWait))}});
    // The relay answers within its wait; the rest is room for the way there.
    request.timeoutSeconds = kPollWait + 15.0;
    std::weak_ptr<PushRelay> weak = weak_from_this();
    task_ = HttpClient::shared().send(std::move(request), [weak](HttpResult result) {
        // The locked pointer keeps the relay alive through handle(), even when a delivery makes
        // its owner let go of it.
        if (auto self = weak.lock(); self && !self->stopped_) self->handle(result);
    });
}

void PushRelay::handle(const HttpResult& result) {
    if (!result.ok()) {
        logInfo("push: the relay cannot be reached (" + result.error->message + ")");
        retryLater();
        return;
    }
    if (result.response->status != 200) {
        logInfo("push: the relay answered status " + std::to_string(result.response->status));
        retryLater();
        return;
    }
    auto batch = readPushRelayReply(result.response->body);
    if (!batch) {
        logError("push: the relay's answer is malformed; asking again later");
        retryLater();
        return;
    }
    // Any readable answer starts the delays afresh at one second.
    retryDelay_ = kFirstRetry;
    if (batch->pushes.empty()) {
        // Asks again without a delay, since the relay itself holds a poll open while it has no
        // news.
        poll();
        return;
    }
    long long handled = handledSeq(batch->relay);
    for (const RelayedPush& push : batch->pushes) {
        // With 7 kept and a batch of 6, 7 and 8, only 8 is delivered.
        if (push.seq <= handled) continue;  // handled before; its confirmation was lost
        handled = push.seq;
        // Kept first: a push whose handling takes the program down is not
        // handed over again at every start.
        keepHandledSeq(batch->relay, handled);
        if (deliver_) deliver_(push);
        if (stopped_) return;  // the delivery stopped the relay
    }
    // The batch is sorted, so its last number is the highest. It is confirmed even when every push
    // was skipped; otherwise the relay would keep sending them.
    confirm(batch->pushes.back().seq);
}

void PushRelay::confirm(long long seq) {
    HttpRequest request = HttpRequest::postForm(
        address_ + "/confirm", {{"registrationId", registrationId_}, {"seq", std::to_string(seq)}});
    request.timeoutSeconds = 15.0;
    std::weak_ptr<PushRelay> weak = weak_from_this();
    task_ = HttpClient::shared().send(std::move(request), [weak, seq](HttpResult result) {
        auto self = weak.lock();
        if (!self || self->stopped_) return;
        if (result.ok() && result.response->status == 200) {
            if (self->confirmed_) self->confirmed_(seq);
            self->poll();
        } else {
            // The next poll brings them back; they are skipped and confirmed again.
            logInfo("push: the relay did not take the confirmation");
            self->retryLater();
        }
    });
}

void PushRelay::retryLater() {
    const TimeInterval delay = retryDelay_;
    // The waits run 1, 2, 4, 8, 16 and then 30 seconds, as 32 is cut to the longest.
    retryDelay_ = std::min(retryDelay_ * 2, kLongestRetry);
    std::weak_ptr<PushRelay> weak = weak_from_this();
    RunLoop::main().postAfter(delay, [weak] {
        if (auto self = weak.lock(); self && !self->stopped_) self->poll();
    });
}

}  // namespace platform
