/*
 * Drives community screens end to end: replies are scripted in one map, a single POST route looks
 * them up as requests arrive, and screens run in a navigation controller on the test window. A
 * test scripts replies with answer, brings a screen up with show or push, then reads the recorded
 * requests, the progress text and the top screen. Showing a screen can already send its first
 * request, so replies have to be scripted before that.
 */
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/common/user_info.h"
#include "app/common/user_utils.h"
#include "app/notices/community_model.h"
#include "app/shell/screen_openers.h"
#include "platform/location/location_service.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/progress_hud.h"
#include "tests/app/shell/shell_fixture.h"

// The community screens in a navigation controller against a fake city
// server scripted per "community.cw" operation (unscripted ones answer
// result "1"), with a signed-in user and the location stand-in reset.
class CommunityTest : public ShellTest {
protected:
    static constexpr const char* kUserId = "77";

    void SetUp() override {
        ShellTest::SetUp();
        platform::LocationDevice::reset();
        answerScripted("/city/city/community.cw");
        UserInfo user;
        user.userid = kUserId;
        user.useraccount = "10001";
        UserUtils::setUserInfo(user);
        ScreenOpeners::resetShared();
    }
    // Screens go before the wait and the base teardown comes last, because the route handler
    // captures this and reads replies until the requests have ended.
    void TearDown() override {
        if (window) window->setRootViewController(nullptr);
        navigation.reset();
        waitForRequestsToEnd();
        platform::LocationDevice::reset();
        ShellTest::TearDown();
    }

    // POSTs to `path` answer as scripted per operation, the rest result "1".
    void answerScripted(const std::string& path) {
        // The whole query string is the key, so operate=myCommunity matches, while the same query
        // with a further parameter gets the result 1 reply. Lookup happens per request, which lets
        // a test change a reply midway.
        city.route("POST", path, [this](const FakeHttpRequest& r) {
            auto it = replies.find(r.query);
            if (it == replies.end()) return FakeHttpReply::json(R"({"result":"1"})");
            return it->second(r);
        });
    }
    void answer(const std::string& operation, std::string body) {
        replies["operate=" + operation] = [body](const FakeHttpRequest&) { return FakeHttpReply::json(body); };
    }
    void answer(const std::string& operation, FakeHttpReply reply) {
        replies["operate=" + operation] = [reply](const FakeHttpRequest&) { return reply; };
    }
    // A handler that captures a test's locals by reference must have finished before the test body
    // returns, so settle first.
    void answer(const std::string& operation, std::function<FakeHttpReply(const FakeHttpRequest&)> handler) {
        replies["operate=" + operation] = std::move(handler);
    }

    template <class Screen>
    std::shared_ptr<Screen> show(std::shared_ptr<Screen> screen) {
        navigation = std::make_shared<ui::NavigationController>(screen);
        window->setRootViewController(navigation);
        settle();
        return screen;
    }
    void push(const std::shared_ptr<ui::ViewController>& screen) {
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
    // An empty string means either a hidden HUD or one without text; ask isVisible to tell them
    // apart.
    std::string hud() { return ui::ProgressHUD::isVisible() ? ui::ProgressHUD::shared()->labelText().value_or("") : ""; }
    std::shared_ptr<ui::ViewController> top() { return navigation->topViewController(); }

    static std::shared_ptr<CommunityModel> community(std::string id, std::string name) {
        auto m = std::make_shared<CommunityModel>();
        m->community_id = std::move(id);
        m->community_name = std::move(name);
        return m;
    }

    std::map<std::string, std::function<FakeHttpReply(const FakeHttpRequest&)>> replies;
    // Null until show sets it; push and top dereference it, so show comes first.
    std::shared_ptr<ui::NavigationController> navigation;
};
