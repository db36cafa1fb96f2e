/*
 * Finds out whether a recorder is online and, if so, opens the live screen over the same
 * connection. begin connects, opened sends the device query, and deviceAnswered hands the socket
 * to a new GKVideoViewController. state_ leaves Checking for Watching or Ended, and failures lead
 * to offline, which shows its alert once per check. Callbacks hold the check weakly, so the caller
 * must keep the pointer that start returns.
 */
#include "app/life/camera/recorder_check.h"

#include "app/life/camera/gk_socket.h"
#include "app/life/camera/gk_video_view_controller.h"
#include "app/life/camera/recorder_packets.h"
#include "app/life/camera/recorder_replies.h"
#include "platform/log/log.h"
#include "platform/runtime/run_loop.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/view_controller.h"

std::shared_ptr<RecorderCheck> RecorderCheck::start(const std::shared_ptr<ui::ViewController>& page, std::string host,
                                                    std::string port, GKDvrObj dvr) {
    std::shared_ptr<RecorderCheck> check(new RecorderCheck(page, std::move(dvr)));
    // begin calls shared_from_this, which works only once a shared_ptr owns the check, so this
    // cannot move into the constructor.
    check->begin(host, port);
    return check;
}

RecorderCheck::RecorderCheck(std::weak_ptr<ui::ViewController> page, GKDvrObj dvr)
    : page_(std::move(page)), dvr_(std::move(dvr)) {}

RecorderCheck::~RecorderCheck() {
    hideWaitNote();
    // After the hand-over the connection belongs to the live screen and must survive the end of
    // the check.
    if (socket_ && state_ == State::Checking) socket_->cleanUpStream();
}

void RecorderCheck::begin(const std::string& host, const std::string& port) {
    platform::logInfo(dvr_.description());
    if (!RecorderMessages::sendableName(dvr_.dvr_name) || !RecorderMessages::port(port) || host.empty()) {
        platform::logWarning("recorder: the channel's recorder name or port cannot be used");
        offline();
        return;
    }
    socket_ = GKSocket::create();
    if (auto page = page_.lock()) {
        waitNote_ = ui::ProgressHUD::showHUDAddedTo(page->view(), true);
        waitNote_->setLabelText(std::string(kWaitNote));
    }
    std::weak_ptr<RecorderCheck> weak = shared_from_this();
    socket_->connectwithddns(host, port, true, [weak](bool success) {
        if (auto check = weak.lock()) check->opened(success);
    });
    // The timer is not cancelled; the state test turns it into nothing once the check has moved
    // on.
    platform::RunLoop::main().postAfter(kTimeout, [weak] {
        auto check = weak.lock();
        if (check && check->state_ == State::Checking) {
            platform::logWarning("recorder: no device reply in time");
            check->offline();
        }
    });
}

void RecorderCheck::opened(bool success) {
    // Failure is accepted in any state. The open block stays on the socket after the hand-over, so
    // a connection error while watching also arrives here.
    if (!success) {
        offline();
        return;
    }
    if (state_ != State::Checking || !socket_) return;
    const auto query = RecorderMessages::deviceQuery(dvr_.dvr_name);
    if (!query) {
        offline();
        return;
    }
    std::weak_ptr<RecorderCheck> weak = shared_from_this();
    // Replies are read on the read queue, while state_ and the views are used on the main loop.
    // Each step is therefore posted, and dropped if the check is gone by then.
    auto toMain = [weak](auto step) {
        platform::RunLoop::main().post([weak, step] {
            if (auto check = weak.lock()) step(*check);
        });
    };
    const auto sent = socket_->sendData(
        reinterpret_cast<const std::uint8_t*>(query->data()), static_cast<std::int32_t>(query->size()),
        RecorderPackets::kDeviceText, true,
        [toMain](bool success, const std::optional<std::string>& text) {
            // The socket also reports a failure to the stream callback below, which takes the
            // check offline.
            if (!success) return;
            platform::logInfo("-----" + text.value_or("(null)"));
            const bool online = RecorderReplies::deviceOnline(text);
            toMain([online](RecorderCheck& check) { check.deviceAnswered(online); });
        },
        [toMain](const std::uint8_t*, std::size_t, const std::optional<platform::TcpStreamError>&) {
            toMain([](RecorderCheck& check) { check.offline(); });
        });
    // A refused send calls neither callback, so its result has to be handled here.
    if (sent < 0) offline();
}

void RecorderCheck::deviceAnswered(bool online) {
    // An answer that comes after the timeout or another failure is ignored.
    if (state_ != State::Checking) return;
    if (!online) {
        offline();
        return;
    }
    hideWaitNote();
    auto page = page_.lock();
    auto navigation = page ? page->navigationController() : nullptr;
    if (!navigation) {
        offline();
        return;
    }
    // From here on offline leaves the connection open, because closing it is now the live screen's
    // task.
    state_ = State::Watching;
    auto live = std::make_shared<GKVideoViewController>();
    live->setSocket(std::move(socket_));
    live->setDvrObj(dvr_);
    navigation->pushViewController(live, true);
}

void RecorderCheck::offline() {
    // The state must be tested before it is set to Ended below, or a connection still being
    // checked would not be closed here.
    if (state_ == State::Checking && socket_) socket_->cleanUpStream();
    socket_.reset();
    state_ = State::Ended;
    hideWaitNote();
    if (offlineShown_) return;
    // Checking, or a break while watching: once per check.
    offlineShown_ = true;
    auto alert = ui::AlertView::create(std::string(kOfflineTitle), std::string(kOffline), {},
                                       std::string(kOfflineButton));
    alert->show();
}

void RecorderCheck::hideWaitNote() {
    if (!waitNote_) return;
    waitNote_->hideAnimated(false);
    waitNote_->removeFromSuperview();
    waitNote_.reset();
}
