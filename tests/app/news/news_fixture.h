/*
 * Gives news tests a window, a scripted server and a way to wait for quiet. SetUp routes all
 * hot-news operations to one handler that looks the operation up in replies, and answer fills that
 * map. A test usually scripts its replies, calls show to mount a screen and wait for its first
 * requests, acts on it, then calls settle before reading the result. Screens opened through the
 * replaced factories are kept in opened, with their arguments.
 */
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/common/kq_base_view_controller.h"
#include "app/common/user_info.h"
#include "app/common/user_utils.h"
#include "app/news/hot_news_requests.h"
#include "app/shell/screen_openers.h"
#include "platform/ui/image.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/progress_hud.h"
#include "tests/app/shell/shell_fixture.h"

// A named screen that a factory of another feature gave.
class NamedScreen : public KQ_BaseViewController {
public:
    // Keeps the arguments as text, so a test can compare what a factory was asked for without
    // building the real screen.
    NamedScreen(std::string name, std::vector<std::string> args) : name(std::move(name)), args(std::move(args)) {}
    std::string name;
    std::vector<std::string> args;
};

// Reader news screens in a navigation controller against a fake city
// server scripted per operation ("operate=…"; unscripted ones fail with
// result "1"), a signed-in user, pictures served under "/city/img/", and
// recording factories for the contact card and the composer.
class NewsTest : public ShellTest {
protected:
    static constexpr const char* kUserId = "77";
    static constexpr const char* kAccount = "10001";

    void SetUp() override {
        ShellTest::SetUp();
        // The map is read at the time of each request, so a test may change an answer while its
        // screen is open. The key is the entire query string; a request with further query
        // parameters would not match.
        city.route("POST", "/city/city/hotNews.cw", [this](const FakeHttpRequest& r) {
            auto it = replies.find(r.query);
            if (it == replies.end()) return FakeHttpReply::json(R"({"result":"1"})");
            return it->second(r);
        });
        auto png = ui::Image::fromColor(ui::Color::rgb(200, 30, 30), {8, 8})->pngData().value_or(platform::Bytes{});
        // The reply takes its body as a string, so the PNG bytes are copied into one, zero bytes
        // included.
        const std::string picture(png.begin(), png.end());
        for (const char* path : {"/city/img/a.png", "/city/img/b.png", "/city/img/c.png", "/city/img/d.png",
                                 "/city/img/me.png", "/city/img/u.png"})
            city.route("GET", path, FakeHttpReply::text(200, picture, "image/png"));
        signIn(kUserId, kAccount);
        // Starts from fresh factories before two of them are replaced, so replacements made by an
        // earlier test do not linger.
        ScreenOpeners::resetShared();
        auto& o = ScreenOpeners::shared();
        o.contactCard = [this](const std::string& username, bool fromAdd) -> ScreenOpeners::Screen {
            return record("KQ_ChatInfoViewController", {username, fromAdd ? "fromAdd" : "inList"});
        };
        o.addHotNews = [this]() -> ScreenOpeners::Screen { return record("KQ_AddNewHotNewsViewController", {}); };
    }
    void TearDown() override {
        // Order matters: the screens go first, then their requests end, and the factories, which
        // capture this fixture, are dropped before the base class is torn down.
        if (window) window->setRootViewController(nullptr);
        navigation.reset();
        waitForRequestsToEnd();
        ScreenOpeners::resetShared();
        ShellTest::TearDown();
    }

    void signIn(const char* id, const char* account) {
        UserInfo user;
        user.userid = id;
        user.useraccount = account;
        user.username = "我自己";
        user.extend3 = "/img/me.png";
        user.sex = "2";
        UserUtils::setUserInfo(user);
    }

    // Every request of the operation gets this body.
    void answer(const std::string& operation, std::string body) {
        // The body is captured by value, because the handler runs long after the argument is gone.
        // A second answer for the same operation replaces the first.
        replies["operate=" + operation] = [body](const FakeHttpRequest&) { return FakeHttpReply::json(body); };
    }
    void answer(const std::string& operation, FakeHttpReply reply) {
        replies["operate=" + operation] = [reply](const FakeHttpRequest&) { return reply; };
    }
    // For replies that depend on the request, such as its page number.
    void answer(const std::string& operation, std::function<FakeHttpReply(const FakeHttpRequest&)> handler) {
        replies["operate=" + operation] = std::move(handler);
    }

    // Shows the screen as the root of a navigation controller and lets its
    // first requests finish.
    template <class Screen>
    std::shared_ptr<Screen> show(std::shared_ptr<Screen> screen) {
        // The member keeps the controller for top() and for later pushes; a second call replaces
        // the first controller.
        navigation = std::make_shared<ui::NavigationController>(screen);
        window->setRootViewController(navigation);
        settle();
        return screen;
    }
    // Waits for the requests first and drains the loop second, so work queued by the last reply
    // has also run.
    void settle() {
        waitForRequestsToEnd();
        runUntilIdle();
    }

    // Copies matching requests in the order of the server's log, so at(0) is the earliest.
    std::vector<FakeHttpRequest> requestsOf(const std::string& operation) {
        std::vector<FakeHttpRequest> found;
        for (auto& r : city.requests())
            if (r.query == "operate=" + operation) found.push_back(r);
        return found;
    }
    // A hidden HUD and a visible one without text both read as "".
    std::string hud() { return ui::ProgressHUD::isVisible() ? ui::ProgressHUD::shared()->labelText().value_or("") : ""; }
    std::shared_ptr<ui::ViewController> top() { return navigation->topViewController(); }

    // Adds to opened in call order and hands the same object to the caller, so a test can inspect
    // the screen that was pushed.
    std::shared_ptr<NamedScreen> record(std::string name, std::vector<std::string> args) {
        auto screen = std::make_shared<NamedScreen>(std::move(name), std::move(args));
        opened.push_back(screen);
        return screen;
    }

    std::map<std::string, std::function<FakeHttpReply(const FakeHttpRequest&)>> replies;
    std::shared_ptr<ui::NavigationController> navigation;
    std::vector<std::shared_ptr<NamedScreen>> opened;
};
