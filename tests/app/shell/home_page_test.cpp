/*
 * Drives the home page from outside: a test scripts the replies of the fake web and city servers,
 * calls showHome, then reads labels, badges, the navigation stack or the requests the servers
 * recorded. Replies and stored defaults that the first showing depends on have to be in place
 * before showHome, because the page asks for its data while it loads and appears. Tests that need
 * a new page for each row drop the window's root and the frame at the end of the row.
 */
#include <gtest/gtest.h>

#include "app/contacts/invitation_manager.h"
#include "platform/log/log.h"
#include "platform/log/memory_log_sink.h"
#include "platform/messaging/chat_manager.h"
#include "platform/messaging/message.h"
#include "platform/messaging/message_body.h"
#include "platform/ui/button.h"
#include "platform/ui/count_badge.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "tests/app/shell/home_page_fixture.h"

namespace {

using platform::Value;

// An absent image becomes the text "(none)", so a table row can expect no picture in the same way
// as it expects a name.
std::string pictureOf(const std::shared_ptr<ui::ImageView>& view) {
    auto image = view->image();
    return image ? image->name() : "(none)";
}

std::string cityLabel(KQ_MainCenter2ViewController& page) {
    return page.cityButton()->viewWithTagAs<ui::Label>(KQ_MainCenter2ViewController::kCityLabelTag)->text();
}

TEST_F(HomePageTest, ViewLoadHandsTheFrameworkTheUserAndAsksForTheWeatherOnce) {
    showHome();
    EXPECT_EQ(frameworkCalls, (std::vector<std::string>{std::string("user ") + kPhone, "colour 47c9bc"}));
    EXPECT_EQ(requestsTo(web, "/web/server/weather/getWeather").size(), 1u);
    EXPECT_EQ(requestsTo(web, "/web/server/weather/getWeather")[0].body, "");
    EXPECT_EQ(page()->temperatureLabel()->text(), "18°");
    EXPECT_EQ(pictureOf(page()->weatherImageView()), "晴");
    EXPECT_EQ(cityLabel(*page()), "澄岚区");

    // Another appearance asks for the cards and the badge again, not the weather.
    ASSERT_EQ(cityRequests("operate=hotNewsList").size(), 1u);
    // Covering the page and popping back gives it a second appearance without a second load, which
    // separates the work done once from the work done on each showing. The recorded requests are
    // not cleared, so the counts below are totals over both.
    navigation->pushViewController(std::make_shared<ui::ViewController>(), false);
    runUntilIdle();
    platform::UserDefaults::standard().setString("posName", "望舒区");
    navigation->popViewController(false);
    runUntilIdle();
    settle();
    EXPECT_EQ(requestsTo(web, "/web/server/weather/getWeather").size(), 1u);
    EXPECT_EQ(cityRequests("operate=hotNewsList").size(), 2u);
    EXPECT_EQ(cityRequests("operate=headlineList").size(), 2u);
    EXPECT_EQ(cityLabel(*page()), "望舒区");
}

TEST_F(HomePageTest, RegionPostIsSentUntilTheWebServerConfirmsIt) {
    struct Case {
        // An empty optional leaves the key absent, while an empty string is stored; the rows with
        // an empty mark depend on that difference.
        std::optional<std::string> areaTag, pos;
        bool posts;
    };
    // With an empty mark the length of the code decides: the six characters of 380702 are posted,
    // the four of 3807 are not. With the mark at "1", or without a code, nothing is sent.
    const Case cases[] = {
        {std::nullopt, "380702", true},  // never confirmed
        {"", "380702", true},            // an empty mark with a full code
        {"", "3807", false},             // an empty mark with a short code
        {"1", "380702", false},          // confirmed
        {"1", std::nullopt, false},      // no region: nothing to post
        {std::nullopt, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.areaTag.value_or("(none)") + " / " + c.pos.value_or("(none)"));
        auto& defaults = platform::UserDefaults::standard();
        // A row that posts ends with areaTag stored as "1", which would carry over into a later
        // row that wants no mark, so both keys go before the row's own values are set.
        defaults.removeObject("areaTag");
        defaults.removeObject("pos");
        if (c.areaTag) defaults.setString("areaTag", *c.areaTag);
        if (c.pos) defaults.setString("pos", *c.pos);
        web.clearRequests();
        showHome();
        auto posts = requestsTo(web, "/web/region/info");
        ASSERT_EQ(posts.size(), c.posts ? 1u : 0u);
        if (c.posts) {
            EXPECT_EQ(posts[0].body, "userAccount=10001&Region=" + *c.pos);
            EXPECT_EQ(defaults.stringForKey("areaTag"), "1");
        }
        window->setRootViewController(nullptr);
        frame.reset();
        navigation.reset();
    }
}

TEST_F(HomePageTest, ARegionPostWithoutConfirmationIsRepeatedAtTheNextAppearance) {
    // The third reply is the subtle one: the number 1 is not taken as a confirmation, and neither
    // is the text "0" or a body that does not parse. In each case areaTag stays absent, which is
    // what makes the next appearance post again.
    for (const char* reply : {R"({"flag":"0"})", "not json", R"({"flag":1})"}) {
        SCOPED_TRACE(reply);
        platform::UserDefaults::standard().removeObject("areaTag");
        web.route("POST", "/web/region/info", FakeHttpReply::text(200, reply));
        web.clearRequests();
        showHome();
        EXPECT_FALSE(platform::UserDefaults::standard().stringForKey("areaTag"));
        navigation->pushViewController(std::make_shared<ui::ViewController>(), false);
        navigation->popViewController(false);
        runUntilIdle();
        settle();
        EXPECT_EQ(requestsTo(web, "/web/region/info").size(), 2u);
        window->setRootViewController(nullptr);
        frame.reset();
    }
}

// Two kinds of failure look different here. A reply that has the service's list but no usable
// values sets the header to "--°" without a picture; a reply that can't be used at all, or never
// comes, leaves it at "23°" and "cloudy".
TEST_F(HomePageTest, WeatherRepliesAndWhatTheHeaderShows) {
    struct Case {
        const char* name;
        FakeHttpReply reply;
        const char* temperature;
        const char* picture;
    };
    // In the first row the second of two entries is the one shown, and its tmp is accepted as a
    // number just as the others are as text. The row "no data" carries a tmp of 9 beside its
    // errNum, yet the 9 is not shown. A condition that matches no picture, such as one with a path
    // or a leading dot, doesn't hold back the temperature.
    const Case cases[] = {
        {"now", FakeHttpReply::json(R"({"HeWeather data service 3.0":[{"now":{"tmp":"1"}},{"now":{"tmp":7,"cond":{"txt":"多云"}}}]})"), "7°", "多云"},
        {"no tmp", FakeHttpReply::json(R"({"HeWeather data service 3.0":[{"now":{"cond":{"txt":"晴"}}}]})"), "--°", "晴"},
        {"tmp of the wrong type", FakeHttpReply::json(R"({"HeWeather data service 3.0":[{"now":{"tmp":null,"cond":{"txt":["晴"]}}}]})"), "--°", "(none)"},
        // Each kind of sky the service names has its picture: sun, cloud, rain, snow, fog.
        {"overcast", FakeHttpReply::json(R"({"HeWeather data service 3.0":[{"now":{"tmp":"3","cond":{"txt":"阴"}}}]})"), "3°", "阴"},
        {"rain", FakeHttpReply::json(R"({"HeWeather data service 3.0":[{"now":{"tmp":"3","cond":{"txt":"中雨"}}}]})"), "3°", "中雨"},
        {"thunder", FakeHttpReply::json(R"({"HeWeather data service 3.0":[{"now":{"tmp":"3","cond":{"txt":"雷阵雨"}}}]})"), "3°", "雷阵雨"},
        {"snow", FakeHttpReply::json(R"({"HeWeather data service 3.0":[{"now":{"tmp":"-2","cond":{"txt":"大雪"}}}]})"), "-2°", "大雪"},
        {"fog", FakeHttpReply::json(R"({"HeWeather data service 3.0":[{"now":{"tmp":"3","cond":{"txt":"雾"}}}]})"), "3°", "雾"},
        {"unknown condition", FakeHttpReply::json(R"({"HeWeather data service 3.0":[{"now":{"tmp":"5","cond":{"txt":"冰雹"}}}]})"), "5°", "(none)"},
        {"path condition", FakeHttpReply::json(R"({"HeWeather data service 3.0":[{"now":{"tmp":"5","cond":{"txt":"../晴"}}}]})"), "5°", "(none)"},
        {"hidden name", FakeHttpReply::json(R"({"HeWeather data service 3.0":[{"now":{"tmp":"5","cond":{"txt":".晴"}}}]})"), "5°", "(none)"},
        {"empty list", FakeHttpReply::json(R"({"HeWeather data service 3.0":[]})"), "--°", "(none)"},
        {"no data", FakeHttpReply::json(R"({"errNum":300209,"HeWeather data service 3.0":[{"now":{"tmp":"9"}}]})"), "23°", "cloudy"},
        {"not json", FakeHttpReply::text(200, "<html>"), "23°", "cloudy"},
        {"not an object", FakeHttpReply::json("[1,2]"), "23°", "cloudy"},
        {"dead server", FakeHttpReply::drop(), "23°", "cloudy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        web.route("POST", "/web/server/weather/getWeather", c.reply);
        showHome();
        EXPECT_EQ(page()->temperatureLabel()->text(), c.temperature);
        EXPECT_EQ(pictureOf(page()->weatherImageView()), c.picture);
        window->setRootViewController(nullptr);
        frame.reset();
    }
}

// Two counts are kept apart here. Two unread messages and one stored application add up to 3 on
// the avatar, while the two records of the status reply make 2 on the notice button.
TEST_F(HomePageTest, AvatarBadgeCountsUnreadMessagesAndStoredApplications) {
    signInMessaging();
    ASSERT_FALSE(hub->registerAccount("buddy", "pw2"));
    auto other = platform::im::Client::create(platform::im::HubTransport::create(hub),
                                               platform::im::ClientOptions{home.file("Library/buddy")});
    other->account().login("buddy", "pw2", nullptr);
    runUntilIdle();
    for (const char* words : {"one", "two"}) {
        other->chat().sendMessage(platform::im::Message::create(kAccount, {platform::im::MessageBody::text(words)}));
        runUntilIdle();
    }
    InvitationManager::sharedInstance().addInvitation(ApplyEntity{"p", {}, "hi", kAccount, {}, 0, "", ""}, kAccount);
    cityReplies["operate=statusEachTypeOneDataList"] = FakeHttpReply::json(R"({"result":"0","item":[{"a":1},{"b":2}]})");

    showHome();
    EXPECT_EQ(page()->unreadMsgCount(), 3);
    EXPECT_EQ(ui::CountBadge::countOn(*page()->messageConutView()), 3);
    EXPECT_EQ(ui::CountBadge::countOn(*page()->headerButton(4)), 2);
    auto status = cityRequests("operate=statusEachTypeOneDataList");
    ASSERT_FALSE(status.empty());
    EXPECT_EQ(status[0].formField("model.status_user_id"), kUserId);
    EXPECT_EQ(status[0].formField("model.sessionId").value_or("").size(), 36u);

    // Logged out of messaging, a recount changes nothing and asks nothing.
    client->account().logoff(false, nullptr);
    // The logoff has to be carried out before the notification is posted, or the recount could
    // still find a signed-in client.
    runUntilIdle();
    city.clearRequests();
    platform::NotificationCenter::defaultCenter().post("refreshUnreadMessageCount");
    settle();
    // The badge keeps its 3 instead of falling to 0, although no unread messages can be counted
    // now.
    EXPECT_EQ(ui::CountBadge::countOn(*page()->messageConutView()), 3);
    EXPECT_TRUE(cityRequests("operate=statusEachTypeOneDataList").empty());
    other.reset();
}

TEST_F(HomePageTest, NoticeBadgeFollowsTheStatusReply) {
    // A recount asks the city server nothing while messaging is logged out, so the rows that
    // expect a number need the sign-in first.
    signInMessaging();
    struct Case {
        const char* reply;
        // Empty means that the button has no badge, which differs from a badge showing 0.
        std::optional<long long> badge;
    };
    // Success is a result of 0, as text or as a number. The badge is then the number of records,
    // and a lone object in place of the list counts as one. A success without records ends like a
    // failure, with no badge.
    const Case cases[] = {
        {R"({"result":"0","item":[]})", std::nullopt},
        {R"({"result":"0","item":[{"x":1}]})", 1},
        {R"({"result":"0","item":{"x":1}})", 1},  // a single record
        {R"({"result":0,"item":[{"x":1},{"y":2},{"z":3}]})", 3},
        {R"({"result":"1","item":[{"x":1}]})", std::nullopt},
        {R"({"item":[{"x":1}]})", std::nullopt},  // no result counts as failure
        {"not json", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        cityReplies["operate=statusEachTypeOneDataList"] = FakeHttpReply::text(200, c.reply);
        showHome();
        EXPECT_EQ(ui::CountBadge::countOn(*page()->headerButton(4)), c.badge);
        window->setRootViewController(nullptr);
        frame.reset();
    }
}

TEST_F(HomePageTest, VimboPointShowsOneOverlayThatATapRemoves) {
    showHome();
    ASSERT_TRUE(driver.tap("Vimbo点"));
    // The overlay covers the header now; the button's action runs again.
    page()->headerButton(3)->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
    int overlays = 0;
    for (auto& view : window->subviews()) overlays += view == page()->vPlaceholder();
    EXPECT_EQ(overlays, 1);
    ASSERT_TRUE(driver.tapByAccessibilityLabel(KQ_MainCenter2ViewController::kVPlaceholderImage));
    // The page still holds the view after the tap; having no superview is what shows that it left
    // the window.
    EXPECT_FALSE(page()->vPlaceholder()->superview());
}

TEST_F(HomePageTest, HeaderButtonsAvatarAndRegionOpenTheirScreens) {
    struct Case {
        const char* tap;
        const char* screen;
        std::vector<std::string> args;
        bool bottomBarHidden;
    };
    const Case cases[] = {
        {"骑行", "Bike_BarScannerVC", {"扫码租车"}, true},
        {"云支付", "ZodOze_mainVC", {"云支付", "1"}, true},
        {"通知", "KQ_UpdateMineStateViewController", {}, true},
        {"头像", "KQ_VMessageViewController", {}, false},
    };
    showHome();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tap);
        // An entry without visible text is reached through its accessibility label, so one table
        // can cover both kinds.
        auto tapped = driver.findByText(c.tap) ? driver.tap(c.tap) : driver.tapByAccessibilityLabel(c.tap);
        ASSERT_TRUE(tapped) << tapped.detail;
        runUntilIdle();
        auto top = topOpened();
        ASSERT_TRUE(top);
        EXPECT_EQ(top->name, c.screen);
        EXPECT_EQ(top->args, c.args);
        EXPECT_EQ(top->hidesBottomBarWhenPushed(), c.bottomBarHidden);
        if (top->name == "Bike_BarScannerVC") {
            // The scanner screen holds its delegate weakly, hence the lock. The cast is needed
            // because the delegate part of the page may sit at another address than the page
            // object itself.
            EXPECT_EQ(top->bikeDelegate.lock().get(), static_cast<BikeCodeDelegate*>(page().get()));
        }
        navigation->popViewController(false);
        runUntilIdle();
        settle();
    }
    // The region button opens the region chooser, installed by the shell.
    ASSERT_TRUE(driver.tap("澄岚区"));
    runUntilIdle();
    EXPECT_EQ(navigation->topViewController()->className(), "KQ_CitySelectionViewController");
}

TEST_F(HomePageTest, AScreenNotBuiltYetIsLoggedAndNothingIsPushed) {
    // Emptied before the page is shown: the header button is still there to tap, but there is no
    // opener behind it to make a screen.
    ScreenOpeners::shared().messageCentre = nullptr;
    showHome();
    auto sink = std::make_shared<platform::MemoryLogSink>();
    auto guard = platform::installLogSink(sink);
    ASSERT_TRUE(driver.tap("通知"));
    runUntilIdle();
    EXPECT_EQ(navigation->topViewController(), frame);
    EXPECT_TRUE(sink->contains("KQ_UpdateMineStateViewController is not built yet"));
}

}  // namespace

namespace {

TEST_F(HomePageTest, UnreadNoticeCountAddsToTheAvatarBadge) {
    // This handler takes over the whole path, whatever operation is asked for. It reports success
    // for the expected user id and failure for others, so a count of 4 also proves that the right
    // id was sent.
    city.route("POST", "/city/city/kqmmessage.cw", [](const FakeHttpRequest& r) {
        if (r.formField("model.userid") != HomePageTest::kUserId) return FakeHttpReply::json(R"({"result":"1"})");
        return FakeHttpReply::json(R"({"result":"0","model.readnum":"4"})");
    });
    showHome();
    page()->updateNotiUnreadCount();
    settle();
    EXPECT_EQ(page()->notiUnreadConut(), 4);
    EXPECT_EQ(ui::CountBadge::countOn(*page()->messageConutView()), 4);

    auto sink = std::make_shared<platform::MemoryLogSink>();
    auto guard = platform::installLogSink(sink);
    // The failing reply carries a number too. Its 9 has to be ignored, and the 4 counted earlier
    // is kept instead of going back to 0.
    city.route("POST", "/city/city/kqmmessage.cw", FakeHttpReply::json(R"({"result":"1","model.readnum":"9"})"));
    page()->updateNotiUnreadCount();
    settle();
    EXPECT_TRUE(sink->contains("获取失败"));
    EXPECT_EQ(page()->notiUnreadConut(), 4);
}

}  // namespace
