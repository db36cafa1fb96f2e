/*
 * Builds the signed-in home page for the shell tests and records what it opens. SetUp() points the
 * settings at the local servers, installs their routes, stores the user and region and replaces
 * the screen factories with recorders; only then may a test call showHome(). A tap on the page
 * then ends in a factory, which stores an OpenedScreen that the test finds through topOpened() or
 * the opened list. settle() is needed between an action and its check whenever a request is
 * involved.
 */
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/common/user_utils.h"
#include "app/shell/kq_main_center2_view_controller.h"
#include "app/shell/kq_main_slide_view_controller.h"
#include "app/shell/screen_openers.h"
#include "platform/store/user_defaults.h"
#include "platform/ui/navigation_controller.h"
#include "platform/value/value.h"
#include "tests/app/shell/shell_fixture.h"

// A screen that another feature builds, as the opener table handed it out:
// which factory made it and with what.
class OpenedScreen : public KQ_BaseViewController {
public:
    // The arguments are kept as text in the order the factory received them, so a test can compare
    // them as one list.
    OpenedScreen(std::string name, std::vector<std::string> args) : name(std::move(name)), args(std::move(args)) {}
    std::string name;
    std::vector<std::string> args;
    // Filled in only by the chat factory; other screens keep the default value.
    ScreenOpeners::ChatOpening chat;
    // Set only by the scanner factory. Being weak, it does not keep the home page alive through
    // the opened list.
    std::weak_ptr<BikeCodeDelegate> bikeDelegate;
};

// The logged-in frame with its home page against loopback servers: the
// city server of ShellTest, a web server (weather, region, pictures, web
// modules), the hall server and the bicycle server. A signed-in user with a
// stored region and a messaging login; every screen of other features comes
// from recording factories.
class HomePageTest : public ShellTest {
protected:
    static constexpr const char* kUserId = "1024";
    static constexpr const char* kPhone = "13800000000";
    static constexpr const char* kAccount = "10001";

    void SetUp() override {
        // The base class comes first, since the lines below add to its settings and its city
        // server.
        ShellTest::SetUp();
        auto& settings = platform::Settings::shared();
        settings.setOverride("webServerBase", web.baseUrl());
        // Both web bases lead to the same server and differ only by the "/second" path.
        settings.setOverride("secondWebServerBase", web.baseUrl() + "/second");
        settings.setOverride("governmentServerBase", hall.baseUrl() + "/qnmp");
        settings.setOverride("bikeServerBase", bike.baseUrl());
        settings.setOverride("bikePartnerWebBase", "http://partner.test/vessar");
        web.route("POST", "/web/server/weather/getWeather",
                  FakeHttpReply::json(R"({"HeWeather data service 3.0":[{"now":{"tmp":"18","cond":{"txt":"晴"}}}]})"));
        web.route("POST", "/web/region/info", FakeHttpReply::json(R"({"flag":"1"})"));
        // The reply is looked up by the whole query text when the request arrives, so a test can
        // change cityReplies between two requests. An operation without an entry is answered as
        // failed.
        city.route("POST", "/city/city/hotNews.cw", [this](const FakeHttpRequest& r) {
            auto it = cityReplies.find(r.query);
            return it == cityReplies.end() ? FakeHttpReply::json(R"({"result":"1"})") : it->second;
        });
        city.route("POST", "/city/city/headline.cw", [this](const FakeHttpRequest& r) {
            auto it = cityReplies.find(r.query);
            return it == cityReplies.end() ? FakeHttpReply::json(R"({"result":"1"})") : it->second;
        });
        // Here the default is a success with an empty list, unlike the two routes above.
        city.route("POST", "/city/city/status.cw", [this](const FakeHttpRequest& r) {
            auto it = cityReplies.find(r.query);
            return it == cityReplies.end() ? FakeHttpReply::json(R"({"result":"0","item":[]})") : it->second;
        });

        UserInfo user;
        user.userid = kUserId;
        user.phone = kPhone;
        user.useraccount = kAccount;
        user.token = "tok-1";
        user.extend3 = "/img/me.png";
        UserUtils::setUserInfo(user);
        auto& defaults = platform::UserDefaults::standard();
        // Without "pos" the page would push the region chooser when it appears.
        defaults.setString("pos", "380702");
        defaults.setString("posName", "澄岚区");
        defaults.setString("areaTag", "1");

        // Factories set by an earlier test are dropped before the recorders go in.
        ScreenOpeners::resetShared();
        installRecorders();
    }
    void TearDown() override {
        // The screens are let go first, then running requests are waited for while the servers
        // still exist. The openers are reset because the recorders point to this fixture, and the
        // base class ends last, in the reverse order of SetUp().
        if (window) window->setRootViewController(nullptr);
        navigation.reset();
        frame.reset();
        waitForRequestsToEnd();
        ScreenOpeners::resetShared();
        ShellTest::TearDown();
    }

    // Every factory of other features gives an OpenedScreen naming it.
    void installRecorders() {
        // The factories hold a pointer to this fixture, so the shared table must not keep them
        // beyond TearDown().
        auto& o = ScreenOpeners::shared();
        using S = ScreenOpeners::Screen;
        // Makes a factory without arguments. The name is captured by value because the factory is
        // called long after this helper has returned.
        auto plain = [this](std::string name) {
            return [this, name]() -> S { return record(name, {}); };
        };
        o.messageHome = plain("KQ_VMessageViewController");
        o.photoConsultation = plain("VmViewController");
        o.addHotNews = plain("KQ_AddNewHotNewsViewController");
        o.messageCentre = plain("KQ_UpdateMineStateViewController");
        o.realName = plain("RZVC");
        o.trafficHome = plain("ZKOldhomePageViewController");
        o.school = plain("PommetVC");
        o.bikeFailed = plain("BikeFailedVC");
        o.bikeMain = plain("BikeMainVC");
        o.travel = plain("LXMainVC");
        o.market = plain("KQ_GoToMarketViewController");
        o.hotNews = [this](int type) -> S { return record("KQ_HotNewsViewController", {std::to_string(type)}); };
        o.walletHome = [this](const std::string& title, int type) -> S {
            return record("ZodOze_mainVC", {title, std::to_string(type)});
        };
        // The flag is recorded as a word, so a group chat with "g1" gives the arguments "g1" and
        // "group".
        o.hallScreen = [this](const std::string& chatter, bool group) -> S {
            return record("KQ_ZWTMainViewController", {chatter, group ? "group" : "one"});
        };
        // Only the chat partner goes into the arguments; the complete opening is kept in the
        // screen's chat member.
        o.chatScreen = [this](const ScreenOpeners::ChatOpening& opening) -> S {
            auto s = record("KQ_ChatViewController", {opening.chatter});
            s->chat = opening;
            return s;
        };
        // The delegate is kept so that a test can play the scanner and hand a code back to the
        // page.
        o.bikeScanner = [this](const std::string& title, std::weak_ptr<BikeCodeDelegate> delegate) -> S {
            auto s = record("Bike_BarScannerVC", {title});
            s->bikeDelegate = delegate;
            return s;
        };
        o.bikeValidate = [this](const std::string& code, const std::string& name, const std::string& cert) -> S {
            return record("BikeValidateVC", {code, name, cert});
        };
        // These two calls open no screen. They go into one list, which also keeps their order, for
        // example "user 10001".
        o.frameworkUser = [this](const std::string& account) { frameworkCalls.push_back("user " + account); };
        o.frameworkNavigationColour = [this](const std::string& hex) { frameworkCalls.push_back("colour " + hex); };
    }

    std::shared_ptr<OpenedScreen> record(std::string name, std::vector<std::string> args) {
        auto screen = std::make_shared<OpenedScreen>(std::move(name), std::move(args));
        // The list shares ownership, so a screen can still be examined after it was popped.
        opened.push_back(screen);
        return screen;
    }

    // The frame on screen with its home page, after the page's requests of
    // its first appearance have been answered.
    void showHome() {
        // A further call replaces the frame and the navigation controller, which gives the test a
        // new page.
        frame = std::make_shared<KQ_MainSlideViewController>();
        navigation = std::make_shared<ui::NavigationController>(frame);
        window->setRootViewController(navigation);
        // The page has to appear and send its requests before settle() can wait for them.
        runUntilIdle();
        settle();
    }
    // Lets every request end and the work it posted run.
    void settle() {
        // Waiting comes first: a finished request posts its work to the loop, and running the loop
        // earlier would leave that work undone.
        waitForRequestsToEnd();
        runUntilIdle();
    }
    // Usable only after showHome(), since there is no frame before it.
    std::shared_ptr<KQ_MainCenter2ViewController> page() { return frame->center2VC(); }

    // The requests of one city-server operation ("operate=…").
    std::vector<FakeHttpRequest> cityRequests(const std::string& query) {
        std::vector<FakeHttpRequest> found;
        for (auto& r : city.requests())
            if (r.query == query) found.push_back(r);
        return found;
    }
    std::vector<FakeHttpRequest> requestsTo(const FakeHttpServer& server, const std::string& path) {
        std::vector<FakeHttpRequest> found;
        // Works for any of the servers and compares the path alone, whatever the query.
        for (auto& r : server.requests())
            if (r.path == path) found.push_back(r);
        return found;
    }

    // The screen on top of the frame's navigation controller, as an
    // OpenedScreen (empty when it is another kind).
    std::shared_ptr<OpenedScreen> topOpened() {
        return std::dynamic_pointer_cast<OpenedScreen>(navigation->topViewController());
    }

    // Signs the application's messaging client in as the user.
    void signInMessaging() {
        // Registering returns an error, so a false value means success. The check for an existing
        // account allows a second sign-in within one test.
        if (!hub->hasAccount(kAccount)) {
            ASSERT_FALSE(hub->registerAccount(kAccount, "pw"));
        }
        client->account().login(kAccount, "pw", nullptr);
        runUntilIdle();
    }

    FakeHttpServer web;
    FakeHttpServer hall;
    FakeHttpServer bike;
    // Keyed by the query, such as "operate=hotNewsList", and shared by the three city routes.
    std::map<std::string, FakeHttpReply> cityReplies;
    // Holds every recorded screen in the order of creation, whether it is still shown or not.
    std::vector<std::shared_ptr<OpenedScreen>> opened;
    std::vector<std::string> frameworkCalls;
    std::shared_ptr<KQ_MainSlideViewController> frame;
    std::shared_ptr<ui::NavigationController> navigation;
};
