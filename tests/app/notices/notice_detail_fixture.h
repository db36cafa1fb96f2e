/*
 * Tests script the fake city server first and open a screen second. The answer() overloads store a
 * handler in `replies` under "operate=<operation>", and the handler registered in SetUp looks the
 * request's query up there. show() puts a screen at the root of a fresh navigation controller and
 * then settles, so a test can check the screen as soon as it returns. requestsOf() reads the
 * server's log back by the same key.
 */
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/common/user_info.h"
#include "app/common/user_utils.h"
#include "app/shell/screen_openers.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/toast.h"
#include "tests/app/shell/shell_fixture.h"

// The notice detail's screens in a navigation controller against a fake
// city server: the notice, praise and status servlets scripted per
// operation (unscripted ones answer result "1"), and files below "/files/"
// of the base scripted by path (others 404). A signed-in user 77 whose
// messaging account is "10001".
class NoticeDetailTest : public ShellTest {
protected:
    static constexpr const char* kUserId = "77";
    static constexpr const char* kAccount = "10001";

    void SetUp() override {
        ShellTest::SetUp();
        // The three servlets share one handler and one map, so an operation is scripted without
        // naming its servlet. The lookup compares the whole query: "operate=x&y=1" would miss the
        // entry "operate=x" and get result "1".
        for (const char* servlet : {"/city/city/kqmmessage.cw", "/city/kt/praise.cw", "/city/city/status.cw"})
            city.route("POST", servlet, [this](const FakeHttpRequest& r) {
                auto it = replies.find(r.query);
                if (it == replies.end()) return FakeHttpReply::json(R"({"result":"1"})");
                return it->second(r);
            });
        UserInfo user;
        user.userid = kUserId;
        user.useraccount = kAccount;
        user.hxusername = kAccount;
        UserUtils::setUserInfo(user);
        ScreenOpeners::resetShared();
    }
    void TearDown() override {
        // The screens are let go first, then the outstanding requests are waited for. The route
        // handler captures this fixture and reads `replies`, so no request may still be running
        // when the fixture is torn down.
        if (window) window->setRootViewController(nullptr);
        navigation.reset();
        waitForRequestsToEnd();
        ShellTest::TearDown();
    }

    void answer(const std::string& operation, std::string body) {
        replies["operate=" + operation] = [body](const FakeHttpRequest&) { return FakeHttpReply::json(body); };
    }
    void answer(const std::string& operation, FakeHttpReply reply) {
        replies["operate=" + operation] = [reply](const FakeHttpRequest&) { return reply; };
    }
    void answer(const std::string& operation, std::function<FakeHttpReply(const FakeHttpRequest&)> handler) {
        replies["operate=" + operation] = std::move(handler);
    }
    // A file below the city base: "/files/<name>".
    void serveFile(const std::string& name, FakeHttpReply reply) { city.route("GET", "/city/files/" + name, reply); }

    template <class Screen>
    std::shared_ptr<Screen> show(std::shared_ptr<Screen> screen) {
        // The previous controller is replaced here, so a test that shows several screens in turn
        // starts each one on a new stack.
        navigation = std::make_shared<ui::NavigationController>(screen);
        window->setRootViewController(navigation);
        settle();
        return screen;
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
    std::shared_ptr<ui::ViewController> top() { return navigation->topViewController(); }

    std::map<std::string, std::function<FakeHttpReply(const FakeHttpRequest&)>> replies;
    std::shared_ptr<ui::NavigationController> navigation;
};
