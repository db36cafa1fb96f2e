/*
 * Scripts the fake server's notice operations and drives the screens pushed over a plain root.
 * answer() stores handlers by operation, and the route set up in SetUp looks them up while
 * requests run, so `mutex_` guards the map on both sides. Handlers wrapped by held() wait on one
 * shared gate until releaseHeld() opens it, which lets a later request be answered before an
 * earlier one. push() and settle() wait for requests to end, so the gate should be open before
 * either is called with a held request under way.
 */
#pragma once

#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/common/user_info.h"
#include "app/common/user_utils.h"
#include "app/shell/screen_openers.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/view_controller.h"
#include "tests/app/shell/shell_fixture.h"

// The notice screens in a navigation controller (over a plain root screen)
// against a fake city server scripted per "kqmmessage.cw" operation
// (unscripted ones answer result "1"), with a signed-in user.
class NoticesTest : public ShellTest {
protected:
    static constexpr const char* kUserId = "77";
    static constexpr const char* kAccount = "10001";

    void SetUp() override {
        ShellTest::SetUp();
        city.route("POST", "/city/city/kqmmessage.cw", [this](const FakeHttpRequest& r) {
            // The handler is copied under the lock and run after the lock is let go. A held
            // handler blocks inside its call; if it kept the mutex, releaseHeld() could not take
            // it to open the gate, and both would wait forever.
            std::function<FakeHttpReply(const FakeHttpRequest&)> handler;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                auto it = replies_.find(r.query);
                if (it != replies_.end()) handler = it->second;
            }
            if (!handler) return FakeHttpReply::json(R"({"result":"1"})");
            return handler(r);
        });
        UserInfo user;
        user.userid = kUserId;
        user.useraccount = kAccount;
        user.username = "林晓";
        UserUtils::setUserInfo(user);
        ScreenOpeners::resetShared();
        root = std::make_shared<ui::ViewController>();
        navigation = std::make_shared<ui::NavigationController>(root);
        window->setRootViewController(navigation);
        runUntilIdle();
    }
    void TearDown() override {
        // Opens the gate before anything else. A handler still waiting at it would keep its
        // request from ending, and the wait below would not finish.
        releaseHeld();
        if (window) window->setRootViewController(nullptr);
        navigation.reset();
        root.reset();
        waitForRequestsToEnd();
        ui::ProgressHUD::dismiss();
        ShellTest::TearDown();
    }

    using Handler = std::function<FakeHttpReply(const FakeHttpRequest&)>;
    // Replaces an earlier handler of the same operation, also while screens are open. The other
    // two overloads go through this one, so they take the lock as well.
    void answer(const std::string& operation, Handler handler) {
        std::lock_guard<std::mutex> lock(mutex_);
        replies_["operate=" + operation] = std::move(handler);
    }
    void answer(const std::string& operation, std::string body) {
        answer(operation, [body](const FakeHttpRequest&) { return FakeHttpReply::json(body); });
    }
    void answer(const std::string& operation, FakeHttpReply reply) {
        answer(operation, [reply](const FakeHttpRequest&) { return reply; });
    }
    // A reply that waits until releaseHeld() (to answer requests out of order).
    Handler held(Handler handler) {
        // Copies the shared future, so any number of handlers can wait on the same gate. It opens
        // once and stays open: a handler wrapped or called after releaseHeld() answers without
        // waiting.
        auto gate = gate_;
        return [gate, handler](const FakeHttpRequest& r) {
            gate.wait();
            return handler(r);
        };
    }
    void releaseHeld() {
        std::lock_guard<std::mutex> lock(mutex_);
        // A promise can be fulfilled once, and a second set_value() throws. The flag lets a test
        // release the replies itself although TearDown calls this again.
        if (!released_) release_.set_value();
        released_ = true;
    }

    void push(const std::shared_ptr<ui::ViewController>& screen) {
        ASSERT_TRUE(screen);
        navigation->pushViewController(screen, false);
        settle();
    }
    void settle() {
        waitForRequestsToEnd();
        runUntilIdle();
    }
    std::vector<FakeHttpRequest> requestsOf(const std::string& operation) {
        std::vector<FakeHttpRequest> found;
        for (auto& r : city.requests())
            if (r.query == "operate=" + operation) found.push_back(r);
        return found;
    }
    // Narrows the list requests down to one "model.type". A request without that field matches no
    // type and is left out.
    std::vector<FakeHttpRequest> listRequests(const std::string& type) {
        std::vector<FakeHttpRequest> found;
        for (auto& r : requestsOf("getmessagelist"))
            if (r.formField("model.type") == type) found.push_back(r);
        return found;
    }
    // Gives "" both when no message is showing and when one is showing without a label.
    std::string hud() { return ui::ProgressHUD::isVisible() ? ui::ProgressHUD::shared()->labelText().value_or("") : ""; }
    std::shared_ptr<ui::ViewController> top() { return navigation->topViewController(); }

    std::shared_ptr<ui::ViewController> root;
    std::shared_ptr<ui::NavigationController> navigation;

private:
    std::mutex mutex_;
    std::map<std::string, Handler> replies_;
    std::promise<void> release_;
    // Made from `release_` when the fixture is constructed, so it must stay declared after it:
    // members are initialized in the order of their declaration.
    std::shared_future<void> gate_ = release_.get_future().share();
    bool released_ = false;
};
