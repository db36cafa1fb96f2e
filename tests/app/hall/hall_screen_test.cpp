// The hall screen against the fake hall server and the test's messaging hub:
// its set-up and layout, the head entries and the applicant-data check, the
// region button and sheet, the evaluation page, back, and the chat part with
// the hall's settings.
#include <gtest/gtest.h>

#include "app/chat/kit/message_tool_bar.h"
#include "app/common/navigation_item_ex.h"
#include "app/hall/entry/main_view_item.h"
#include "app/hall/screen/hall_region_table.h"
#include "app/hall/screen/kq_zwt_main_view_controller.h"
#include "platform/runtime/notification_center.h"
#include "platform/ui/application.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/text_view.h"
#include "platform/ui/window.h"
#include "tests/app/hall/hall_chat_fixture.h"

namespace {

// The applicant-data question that the hall asks before it opens the tracking or the consultation
// screen. Tests count its requests to tell whether the hall asked at all.
constexpr const char* kHallMatchOp = "yhdl/yhdl_userMatch";
// What top() returns while the hall itself is on top, so an expectation of this name means that
// nothing was opened.
constexpr const char* kHallName = "KQ_ZWTMainViewController";

// The shared openers are replaced by recorders that return plain titled screens. A test can thus
// see which screen the hall asked for, and with which arguments, without building the real one.
class HallScreenTest : public HallChatTest {
protected:
    void SetUp() override {
        HallChatTest::SetUp();
        // Stored before a hall is opened, because the right-hand bar button shows this name.
        platform::UserDefaults::standard().setString("posName", "澄岚区");
        auto& openers = ScreenOpeners::shared();
        // Every screen the hall opens, by the name it was opened under.
        auto named = [this](std::string name) {
            opened.push_back(name);
            auto screen = std::make_shared<ui::ViewController>();
            screen->setTitle(name);
            return screen;
        };
        openers.governmentNews = [named] { return named("ZhengWuSummaryVC"); };
        openers.departments = [named, this](int from, const std::string& flag, const std::string& titleName,
                                            std::weak_ptr<DepartmentsDelegate>) {
            // The three arguments are joined with bars so that one comparison covers them all, as
            // in "0|0|政务查询".
            directoryArguments = std::to_string(from) + "|" + flag + "|" + titleName;
            return named("DepartmentsMainVC");
        };
        openers.onlineAffairs = [named] { return named("BanShiMainVC"); };
        openers.affairTracking = [named] { return named("QueryMainVC"); };
        openers.consultationHome = [named] { return named("ConsultMainVC"); };
        openers.citySelection = [named] { return named("KQ_CitySelectionViewController"); };
        openers.completeUserInfo = [named, this](int from, const std::string&, std::weak_ptr<ui::ViewController> back) {
            formFrom = from;
            // Held strongly, so a test can compare it with the hall after the call has returned.
            formReturnsTo = back.lock();
            return named("CompleteUserInfo");
        };
        openers.webModule = [named, this](const ScreenOpeners::WebModule& module) {
            pages.push_back(module);
            return named("WebModlesVC");
        };
    }
    std::shared_ptr<KQ_ZWTMainViewController> openHall() {
        return show(KQ_ZWTMainViewController::initWithChatter(kHall, false));
    }
    std::string top() {
        // Falls back from the title to the class name, and to an empty string when the stack has
        // no screen.
        auto screen = navigation->topViewController();
        return screen && screen->title() ? *screen->title() : screen ? screen->className() : "";
    }
    // Null when the bar has no right item or when its custom view is not a button, so callers can
    // assert on the result.
    std::shared_ptr<ui::Button> rightButton(ui::ViewController& screen) {
        auto item = screen.navigationItem()->rightBarButtonItem();
        return item ? std::dynamic_pointer_cast<ui::Button>(item->customView()) : nullptr;
    }
    // Lets a bar-height change's animation end.
    void animate() {
        advance(0.5);
        runUntilIdle();
    }

    std::vector<std::string> opened;
    std::vector<ScreenOpeners::WebModule> pages;
    std::string directoryArguments;
    // Minus one means that the form was not opened. The hall passes 1 for the consultation and 2
    // for tracking.
    int formFrom = -1;
    std::shared_ptr<ui::ViewController> formReturnsTo;
};

// Two things are pinned: the frames, all derived from the picture's height, and the life of the
// overlay, which belongs to the window and so outlasts the screen that put it there.
TEST_F(HallScreenTest, SetUpLaysOutPictureHeadListBarAndAnOverlayForEveryNewHall) {
    auto screen = openHall();
    const ui::Float W = 320;
    const ui::Float V = screen->view()->bounds().height();
    // The picture is 640 × 240: P = W × 240 / 640.
    const ui::Float P = W * 240 / 640;
    EXPECT_DOUBLE_EQ(screen->pictureHeight(), P);
    EXPECT_EQ(screen->imgView()->frame(), ui::Rect(0, -44, W, P));
    EXPECT_EQ(screen->headView()->frame(), ui::Rect(0, P - 44, W, 90));
    EXPECT_EQ(screen->tableView()->frame(), ui::Rect(0, P + 46, W, V - P - 92));
    EXPECT_EQ(screen->chatToolBar()->frame().maxY(), V);
    EXPECT_EQ(screen->evaluationButton()->frame(), ui::Rect(W - 50, P + 46, 45, 45));
    // The button overlaps the top right corner of the list, so it has to be the last subview to be
    // drawn above it and receive taps.
    EXPECT_EQ(screen->view()->subviews().back(), screen->evaluationButton());
    EXPECT_FALSE(screen->evaluationButton()->currentTitle().value_or("").size());
    // Head entries: tags 1, 2, 3 and 5, one row.
    const ui::Float w = (W - 25) / 4;
    const char* titles[] = {"政务要闻", "政务查询", "网上办事", "办事追踪"};
    // Tag 4 has no entry, so a tag is not simply the position plus one. The hall still handles 4
    // when it is called with it.
    const int tags[] = {1, 2, 3, 5};
    ASSERT_EQ(screen->items().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(screen->items()[i]->title()->text(), titles[i]);
        EXPECT_EQ(screen->items()[i]->tag(), tags[i]);
        EXPECT_EQ(screen->items()[i]->frame(), ui::Rect(5 + static_cast<double>(i) * (5 + w), 5, w, 80));
        EXPECT_TRUE(screen->items()[i]->logView()->image()) << titles[i];
    }
    // The bar: "政务厅", back, the region's name.
    EXPECT_EQ(screen->getTitle(), "政务厅");
    ASSERT_TRUE(rightButton(*screen));
    EXPECT_EQ(rightButton(*screen)->currentTitle(), "澄岚区");
    EXPECT_TRUE(screen->navigationItem()->leftBarButtonItem());
    EXPECT_EQ(screen->pageName(), "政务厅");

    // The overlay covers the window (bar included) until tapped.
    auto overlay = screen->overlay();
    ASSERT_TRUE(overlay);
    // Being in the window and not in the screen's view is what lets the overlay cover the
    // navigation bar as well, so that even the back button cannot be tapped.
    EXPECT_EQ(overlay->superview().get(), window.get());
    EXPECT_EQ(overlay->frame(), ui::Rect(0, 0, 320, 568));
    EXPECT_FALSE(driver.checkTappable(screen->navigationItem()->leftBarButtonItem()->customView()).ok());
    // Popped in code, since the overlay blocks the back button.
    navigation->popViewController(false);
    std::weak_ptr<KQ_ZWTMainViewController> gone = screen;
    // Drops the test's own reference. The weak pointer then shows whether anything, the overlay
    // included, still keeps the screen alive.
    screen.reset();
    runUntilIdle();
    EXPECT_FALSE(gone.lock());
    EXPECT_EQ(overlay->superview().get(), window.get()) << "it stays after the screen";
    ASSERT_TRUE(driver.tap(overlay).ok());
    EXPECT_FALSE(overlay->superview());
    // A new hall screen brings a new one.
    auto again = openHall();
    ASSERT_TRUE(again->overlay());
    EXPECT_NE(again->overlay(), overlay);
    EXPECT_EQ(again->overlay()->superview().get(), window.get());
}

// The list's lower edge follows the input bar, and its top depends on the bar's height. Above 130
// points the list takes the whole height from 0. Up to 130 its top is P + 90 minus the bar's
// height.
TEST_F(HallScreenTest, AnInputBarOver130PointsMovesTheListToTheTopAndBackAt46) {
    auto screen = openHall();
    // The overlay lies over the whole window, so it has to be tapped away before anything else on
    // the screen is used.
    ASSERT_TRUE(driver.tap(screen->overlay()).ok());
    const ui::Float V = screen->view()->bounds().height();
    const ui::Float P = screen->pictureHeight();
    struct Case {
        ui::Float barHeight;
        ui::Float top;
    };
    // With P at 120 a bar of 130 puts the top at 80 and one of 46 puts it at 164, while 131
    // already gives 0. The value for 46 is two points above the 166 of the first layout.
    for (const Case c : {Case{216, 0}, Case{131, 0}, Case{130, P + 90 - 130}, Case{46, P + 44}}) {
        SCOPED_TRACE(c.barHeight);
        screen->didChangeFrameToHeight(c.barHeight);
        // The list's new frame is checked after the animation has ended.
        animate();
        EXPECT_EQ(screen->tableView()->frame(), ui::Rect(0, c.top, 320, V - c.top - c.barHeight));
        // The picture, the head and the button stay.
        EXPECT_EQ(screen->imgView()->frame().minY(), -44);
        EXPECT_EQ(screen->evaluationButton()->frame().minY(), P + 46);
    }
}

// These three entries open their screens without asking the server, unlike tracking and
// consultation. The count of requests at the end covers the taps as well as the unknown tag.
TEST_F(HallScreenTest, HeadEntriesOpenTheirScreens) {
    auto screen = openHall();
    ASSERT_TRUE(driver.tap(screen->overlay()).ok());
    struct Case {
        int tag;
        const char* screenName;
    };
    for (const Case c : {Case{1, "ZhengWuSummaryVC"}, Case{2, "DepartmentsMainVC"}, Case{3, "BanShiMainVC"}}) {
        SCOPED_TRACE(c.tag);
        // Looked up by tag, since tags and positions differ.
        for (const auto& item : screen->items())
            if (item->tag() == c.tag) {
                ASSERT_TRUE(driver.tap(item).ok());
            }
        runUntilIdle();
        EXPECT_EQ(top(), c.screenName);
        // Back to the hall before the next pass, whose tap needs the entries in front.
        navigation->popToViewController(screen, false);
        runUntilIdle();
    }
    EXPECT_EQ(directoryArguments, "0|0|政务查询");
    // Another tag opens nothing and asks nothing.
    screen->but1clk(6);
    // Leaves time for a request or a screen to appear. Without it the two counts that follow would
    // prove nothing.
    settle();
    EXPECT_EQ(opened.size(), 3u);
    EXPECT_EQ(hall.count(kHallMatchOp), 0u);
}

// The question is sent as a read, so a reply with flag 1 succeeds whatever its result, and the
// hall itself decides by the result. The text "true" opens tracking; a result that is false,
// absent or the number 1 leads to the form. Replies without a flag of 1 open nothing.
TEST_F(HallScreenTest, TheTrackingCheckOpensTheFormOrTheTrackingScreen) {
    auto logged = std::make_shared<platform::MemoryLogSink>();
    auto guard = platform::installLogSink(logged);
    const auto level = platform::minimumLogLevel();
    platform::setMinimumLogLevel(platform::LogLevel::Debug);
    auto screen = openHall();
    ASSERT_TRUE(driver.tap(screen->overlay()).ok());
    struct Case {
        const char* name;
        FakeHttpReply reply;
        std::string toast;  // empty: none
        std::string opens;  // the top screen afterwards
    };
    const Case cases[] = {
        {"no reply", FakeHallServer::silence(), "网络不太给力哦~~", kHallName},
        {"not json", FakeHallServer::notJson(), "", kHallName},
        {"flag 0", FakeHallServer::refused("请先登录"), "请先登录", kHallName},
        {"result false", FakeHallServer::resultFalse(), "", "CompleteUserInfo"},
        {"no result", FakeHallServer::resultMissing(), "", "CompleteUserInfo"},
        {"result true", FakeHallServer::confirmed(), "", "QueryMainVC"},
        {"result true as a number", FakeHallServer::flag(1, R"({"result":1})"), "", "CompleteUserInfo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::Toast::hideAll();
        // Earlier requests are dropped, so the wait for one request and the look at element 0 both
        // concern this pass.
        hall.http.clearRequests();
        formFrom = -1;
        hall.answer(kHallMatchOp, c.reply);
        // The fourth entry, which carries tag 5.
        ASSERT_TRUE(driver.tap(screen->items()[3]).ok());
        EXPECT_TRUE(indicatorShown());
        ASSERT_TRUE(waitForRequests(kHallMatchOp, 1));
        EXPECT_EQ(hall.requests(kHallMatchOp)[0].body, "userToken=tok9F2c&type=type&pos=380702");
        EXPECT_FALSE(indicatorShown());
        EXPECT_EQ(toasts(), c.toast.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.toast});
        EXPECT_EQ(top(), c.opens);
        if (c.opens == "CompleteUserInfo") {
            EXPECT_EQ(formFrom, 2);
            // The form is given the hall itself as the screen to go back to.
            EXPECT_EQ(formReturnsTo, screen);
        }
        // Harmless when nothing was opened, because the hall is then on top already.
        navigation->popToViewController(screen, false);
        runUntilIdle();
    }
    // The logged request leaves the token out.
    EXPECT_TRUE(logged->contains("url-->" + hall.base() + "/yhdl/yhdl_userMatch,params--->userToken=&type=type&pos=380702"));
    EXPECT_FALSE(logged->contains("tok9F2c"));
    platform::setMinimumLogLevel(level);
}

// The consultation differs from tracking in how the form appears: it is presented over the hall,
// not pushed, so it is looked for in presentedViewController and not with top().
TEST_F(HallScreenTest, TheConsultationCheckAndOtherActions) {
    auto screen = openHall();
    ASSERT_TRUE(driver.tap(screen->overlay()).ok());
    // Tag 4, which no entry carries: the consultation home, or the form presented.
    hall.answer(kHallMatchOp, FakeHallServer::confirmed());
    screen->but1clk(4);
    ASSERT_TRUE(waitForRequests(kHallMatchOp, 1));
    EXPECT_EQ(top(), "ConsultMainVC");
    navigation->popToViewController(screen, false);
    runUntilIdle();
    hall.answer(kHallMatchOp, FakeHallServer::resultFalse());
    screen->but1clk(4);
    // The requests were not cleared in between, so the second check is the second request in all.
    ASSERT_TRUE(waitForRequests(kHallMatchOp, 2));
    // Lets the presentation finish before the presented screen is read.
    advance(1);
    ASSERT_TRUE(screen->presentedViewController());
    EXPECT_EQ(screen->presentedViewController()->title(), "CompleteUserInfo");
    EXPECT_EQ(screen->presentedViewController()->modalTransitionStyle(), ui::ModalTransitionStyle::CoverVertical);
    EXPECT_EQ(formFrom, 1);
    screen->dismissViewController(false);
    advance(1);
    // An action other than 1 and 2 only hides the indicator.
    screen->finishLoadData(std::string(R"({"flag":1,"data":{"result":"true"}})"), 7);
    screen->finishLoadData(std::string(R"({"flag":0,"data":"x"})"), 0);
    runUntilIdle();
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_TRUE(toasts().empty());
}

// The answer is the one that would open tracking, so the other screen on top is the one thing that
// can hold it back. Otherwise a late reply would push a screen over whatever the user has moved on
// to.
TEST_F(HallScreenTest, ACheckReplyOpensNothingOnceAnotherScreenIsOnTop) {
    auto screen = openHall();
    ASSERT_TRUE(driver.tap(screen->overlay()).ok());
    hall.answer(kHallMatchOp, FakeHallServer::confirmed());
    screen->but1clk(5);
    auto other = std::make_shared<ui::ViewController>();
    // Pushed before the loop runs again, so the reply is handled when the hall is no longer on
    // top.
    navigation->pushViewController(other, false);
    ASSERT_TRUE(waitForRequests(kHallMatchOp, 1));
    EXPECT_EQ(navigation->topViewController(), other);
    // The opener was not even called, so no screen was created and thrown away.
    EXPECT_TRUE(opened.empty());
}

// One hall serves all cases while the stored region and the account change between taps. This
// shows that the address is put together at the tap and not when the hall is opened.
TEST_F(HallScreenTest, TheEvaluationPageCarriesTheHallAccountAndTheStoredRegion) {
    platform::Settings::shared().setOverride("webServerBase", "http://web.test");
    auto screen = openHall();
    ASSERT_TRUE(driver.tap(screen->overlay()).ok());
    struct Case {
        // Empty means that the key is removed from the defaults, which is not the same as an empty
        // text.
        std::optional<std::string> pos;
        std::string account;
        std::string query;
    };
    // A region that is missing or no number is sent as 0. The account is escaped, so a&b=c becomes
    // a%26b%3Dc; raw, its ampersand would start a new parameter. The hall's account stays the same
    // whatever region is stored.
    const Case cases[] = {
        {"380702", "10001", "depUserAccount=20150702&fGuid=&fName=&userAccount=10001&regionId=380702"},
        {std::nullopt, "10001", "depUserAccount=20150702&fGuid=&fName=&userAccount=10001&regionId=0"},
        {"abc", "a&b=c", "depUserAccount=20150702&fGuid=&fName=&userAccount=a%26b%3Dc&regionId=0"},
    };
    for (const auto& c : cases) {
        if (c.pos)
            platform::UserDefaults::standard().setString("pos", *c.pos);
        else
            platform::UserDefaults::standard().removeObject("pos");
        UserInfo user = UserUtils::userInfo();
        user.useraccount = c.account;
        UserUtils::setUserInfo(user);
        pages.clear();
        ASSERT_TRUE(driver.tap(screen->evaluationButton()).ok());
        runUntilIdle();
        // Must hold before element 0 is read, and also shows that one tap opens one page.
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(pages[0].url, "http://web.test/web/gov/evaluate.html?" + c.query);
        EXPECT_EQ(pages[0].title, "评价");
        EXPECT_EQ(top(), "WebModlesVC");
        EXPECT_TRUE(navigation->topViewController()->hidesBottomBarWhenPushed());
        navigation->popToViewController(screen, false);
        runUntilIdle();
    }
}

// The chooser is played by hand: the test stores the new region and pops the screen. The hall has
// to read the defaults again when it reappears, for the button, the evaluation address and the
// next request alike.
TEST_F(HallScreenTest, TheRegionButtonStoresTypeAndTheBarShowsTheNewRegionOnReturn) {
    platform::Settings::shared().setOverride("webServerBase", "http://web.test");
    // Removed first, so that finding the value later proves the tap wrote it.
    platform::UserDefaults::standard().removeObject("type");
    auto screen = openHall();
    ASSERT_TRUE(driver.tap(screen->overlay()).ok());
    ASSERT_TRUE(driver.tap(rightButton(*screen)).ok());
    runUntilIdle();
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("type"), "type");
    EXPECT_EQ(top(), "KQ_CitySelectionViewController");
    // The chooser stores a region and returns.
    platform::UserDefaults::standard().setString("pos", "380703");
    platform::UserDefaults::standard().setString("posName", "望舒区");
    navigation->popViewController(false);
    runUntilIdle();
    EXPECT_EQ(rightButton(*screen)->currentTitle(), "望舒区");
    // A new region changes the button and the requests but not the chat, which stays with the hall
    // it was opened for.
    EXPECT_EQ(screen->chatter(), kHall);
    EXPECT_EQ(screen->getCVS()->chatter(), kHall);
    EXPECT_NE(screen->evaluationAddress().find("regionId=380703"), std::string::npos);
    // A refusal opens nothing, which leaves the hall in place. Only the region in the request
    // matters here.
    hall.answer(kHallMatchOp, FakeHallServer::refused("x"));
    screen->but1clk(5);
    ASSERT_TRUE(waitForRequests(kHallMatchOp, 1));
    EXPECT_EQ(hall.lastField(kHallMatchOp, "pos"), "380703");
}

// The valid rows are 0 to 13. An index outside them stores nothing, yet the button is still
// rebuilt from the stored name.
TEST_F(HallScreenTest, TheRegionSheetStoresItsRowAndAlwaysRebuildsTheButton) {
    const auto rows = HallRegionTable::rows();
    ASSERT_EQ(rows.size(), 14u);
    EXPECT_EQ(rows[0].code, "380700");
    // From row 6 on the rows share one code, so the code alone does not identify a row. Row 9 is
    // told from row 0 by its name.
    for (std::size_t i = 6; i < rows.size(); ++i) EXPECT_EQ(rows[i].code, "380700") << i;
    auto screen = openHall();
    struct Case {
        int index;
        std::string pos, posName;
    };
    // The order matters: 14 and -1 store nothing, so the code expected for them is the one row 0
    // has just left behind.
    for (const Case& c : {Case{2, "380703", "望舒区"}, Case{9, "380700", "桐屿县"}, Case{0, "380700", "维萨市"},
                         Case{14, "380700", "维萨市"}, Case{-1, "380700", "维萨市"}}) {
        SCOPED_TRACE(c.index);
        // A name set elsewhere shows after every answer.
        if (c.index >= 14 || c.index < 0) platform::UserDefaults::standard().setString("posName", c.posName);
        screen->actionSheetClickedButtonAtIndex(c.index);
        EXPECT_EQ(platform::UserDefaults::standard().stringForKey("pos"), c.pos);
        EXPECT_EQ(platform::UserDefaults::standard().stringForKey("posName"), c.posName);
        EXPECT_EQ(rightButton(*screen)->currentTitle(), c.posName);
    }
}

// Opening a hall creates its conversation even when there is no message. Going back must clear
// that empty one away, but keep a conversation that holds something.
TEST_F(HallScreenTest, BackRemovesOnlyAnEmptyConversation) {
    auto hasConversation = [this](const std::string& chatter) {
        for (const auto& conversation : client->chat().conversations())
            if (conversation->chatter() == chatter) return true;
        return false;
    };
    // The pass without a message has to come first, since the stored message would remain for the
    // pass after it.
    for (const bool withMessage : {false, true}) {
        SCOPED_TRACE(withMessage);
        if (withMessage) stored(kHall, kHall, "欢迎", ms(platform::now() - 100));
        auto screen = openHall();
        driver.tap(screen->overlay());
        ASSERT_TRUE(hasConversation(kHall));
        ASSERT_TRUE(driver.tap(screen->navigationItem()->leftBarButtonItem()->customView()).ok());
        // Lets the pop finish. Both passes end on the first screen of the stack, whether or not
        // the conversation is kept.
        advance(1);
        EXPECT_EQ(navigation->topViewController(), navigation->viewControllers().front());
        EXPECT_EQ(hasConversation(kHall), withMessage);
    }
}

// Acknowledging and marking as read are separate here. An arriving text is acknowledged to its
// sender but still counts as unread, until the hall is covered by another screen or the
// application goes to the background.
TEST_F(HallScreenTest, ChatPartSendsPlainMessagesAndLeavesArrivalsUnread) {
    int unreadPosts = 0;
    // The observer writes to a local variable, so it has to be removed before the test returns.
    platform::NotificationCenter::defaultCenter().addObserver(
        this, "refreshUnreadMessageCount", [&](const platform::Notification&) { ++unreadPosts; });
    auto screen = openHall();
    driver.tap(screen->overlay());
    // "@" means nothing here; the text goes as typed, with no extension.
    screen->didSendText("@民政 低保怎么办？");
    ASSERT_TRUE(runUntil([&] { return !hallInbox->received.empty(); }));
    EXPECT_EQ(hallInbox->received.back()->firstBody()->text(), "@民政 低保怎么办？");
    const platform::Value ext = hallInbox->received.back()->ext();
    // Both forms mean that there is no extension.
    EXPECT_TRUE(ext.toJSON() == "null" || ext.toJSON() == "{}") << ext.toJSON();
    screen->sendLocationLatitude(31.2, 121.4, "政务中心");
    ASSERT_TRUE(runUntil([&] { return hallInbox->received.size() == 2; }));
    EXPECT_TRUE(hallInbox->received.back()->ext().toJSON() == "null" || hallInbox->received.back()->ext().toJSON() == "{}");
    // An answer arrives: shown, acknowledged at once (a text), left unread.
    peerSays(hallClient, screen, "请带身份证到窗口办理");
    EXPECT_EQ(screen->dataSource().back().model->content, "请带身份证到窗口办理");
    EXPECT_TRUE(runUntil([&] { return !hallInbox->acks.empty(); }));
    EXPECT_FALSE(screen->messages().back()->isRead());
    EXPECT_EQ(screen->getCVS()->unreadMessagesCount(), 1);
    // Appearing again marks nothing; the application going to the background does.
    navigation->pushViewController(std::make_shared<ui::ViewController>(), false);
    runUntilIdle();
    EXPECT_EQ(screen->getCVS()->unreadMessagesCount(), 0);
    peerSays(hallClient, screen, "还需要户口本");
    navigation->popViewController(false);
    runUntilIdle();
    EXPECT_EQ(screen->getCVS()->unreadMessagesCount(), 1);
    platform::NotificationCenter::defaultCenter().post("applicationDidEnterBackground");
    EXPECT_EQ(screen->getCVS()->unreadMessagesCount(), 0);
    // The hall changes the count without announcing it: none of the steps above may post this
    // notification.
    EXPECT_EQ(unreadPosts, 0);
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// The two heads have different sources: the resident's comes from the user's own record, the
// hall's from its contact row.
TEST_F(HallScreenTest, ChatPartAvatarsComeFromTheOwnRecordAndTheContactRow) {
    stored(kHall, kHall, "欢迎来到政务厅", ms(platform::now() - 100));
    stored(kHall, kResident, "你好", ms(platform::now() - 90));
    auto screen = openHall();
    driver.tap(screen->overlay());
    // The two messages are ten seconds apart and share one time row. That row comes first, so the
    // messages are rows 1 and 2.
    ASSERT_EQ(screen->dataSource().size(), 3u);
    auto theirs = cellAt(*screen, 1);
    auto mine = cellAt(*screen, 2);
    // Both cells are read below, so the test must stop here if one is missing.
    ASSERT_TRUE(theirs && mine);
    // The hall account's row says "NULL": its cell keeps the head it had.
    EXPECT_EQ(theirs->headImageView()->imageURL(), "");
    EXPECT_EQ(mine->headImageView()->imageURL(), city.baseUrl() + "/city/files/me.png");
    // A tap or a press on a head does nothing (no card, no keyboard).
    screen->messageCellAvatarTapped(*theirs);
    screen->messageCellAvatarLongPressed(*theirs);
    runUntilIdle();
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_FALSE(screen->chatToolBar()->inputTextView()->isFirstResponder());
    EXPECT_EQ(screen->chatToolBar()->inputTextView()->text(), "");
}

// What the menu offers depends on the message's extension. A burn flag of "0" gives the full menu,
// withdrawal included, even for a message an hour old, while a flag of "1" or no extension at all
// gives no menu.
TEST_F(HallScreenTest, ChatPartMenuAndReadResponsesFollowTheHallsSettings) {
    const double now = platform::now();
    auto old = stored(kHall, kResident, "一小时前的消息", ms(now - 3600),
                      platform::Value::object({{"BurnAfterReading", "0"}}));
    auto burning = stored(kHall, kResident, "阅后即焚", ms(now - 3590), platform::Value::object({{"BurnAfterReading", "1"}}));
    auto screen = openHall();
    driver.tap(screen->overlay());
    // Sent now, about an hour after the stored pair, so it gets a time row of its own and ends up
    // as row 4.
    screen->didSendText("刚发的");
    settleChat(screen);
    ASSERT_EQ(screen->dataSource().size(), 5u);  // time, old, burning, time, sent
    struct Case {
        const char* name;
        std::size_t row;
        std::vector<std::string> menu;
    };
    const Case cases[] = {
        {"a time row", 0, {}},
        {"an old message with a false burn flag: withdrawal at any age", 1, {"复制", "转发", "撤回", "删除"}},
        {"a burning message", 2, {}},
        {"a message sent here (no extension)", 4, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The menu is shared, so titles from the case before would otherwise pass for this one's.
        ui::MenuController::shared().reset();
        const ui::Rect rect = screen->tableView()->rectForRow(ui::IndexPath::forRow(static_cast<int>(c.row), 0));
        // The row's left edge, off the bubble.
        screen->handleLongPressAtPoint(ui::Point(rect.minX() + 2, rect.minY() + rect.height() / 2));
        EXPECT_EQ(menuTitles(), c.menu);
    }
    // The hall reads the burning message: marked read, nothing removed, also later.
    screen->didReceiveReadAck({burning->messageId(), kHall, kHall});
    const auto row = rowOf(*screen, burning->messageId());
    ASSERT_TRUE(row);
    EXPECT_TRUE(screen->dataSource()[*row].model->message->isReadAcked());
    // Long enough for a delayed removal to show. The message is then looked for in the rows and in
    // the store, since it could vanish from either.
    advance(11);
    settleChat(screen);
    EXPECT_TRUE(rowOf(*screen, burning->messageId()));
    EXPECT_TRUE(screen->getCVS()->loadMessage(burning->messageId()));
    EXPECT_FALSE(screen->isPrivacy());
}

// This test needs the real openers, and checks that they refuse an empty account and pick the hall
// by the stored region.
TEST_F(HallScreenTest, TheOpenerTableMakesBothChatsAndTheConsoleOpensTheStoredRegionsHall) {
    // Throws away the recorders installed in SetUp. Without it the table would still return plain
    // titled screens for the openers replaced there.
    ScreenOpeners::resetShared();
    auto& openers = ScreenOpeners::shared();
    auto hallScreen = std::dynamic_pointer_cast<KQ_ZWTMainViewController>(openers.hallScreen(kHall, false));
    ASSERT_TRUE(hallScreen);
    EXPECT_EQ(hallScreen->chatter(), kHall);
    EXPECT_TRUE(hallScreen->hidesBottomBarWhenPushed());
    EXPECT_FALSE(openers.hallScreen("", false));
    EXPECT_EQ(openers.onlineConsultation(kDepartment)->className(), "OnlineConsultationVC");
    EXPECT_FALSE(openers.onlineConsultation(""));
    struct Case {
        std::optional<std::string> pos;
        std::string account;
    };
    // The region is read at the time of opening. 380703 leads to account 20150703, while 380721
    // leads to 20150700, the same account as when no region is stored.
    for (const auto& c : {Case{"380703", "20150703"}, Case{"380721", "20150700"}, Case{std::nullopt, "20150700"}}) {
        SCOPED_TRACE(c.account);
        if (c.pos)
            platform::UserDefaults::standard().setString("pos", *c.pos);
        else
            platform::UserDefaults::standard().removeObject("pos");
        auto opened = std::dynamic_pointer_cast<KQ_ZWTMainViewController>(openers.openByTitle("政务厅"));
        ASSERT_TRUE(opened);
        EXPECT_EQ(opened->chatter(), c.account);
    }
    EXPECT_EQ(openers.openByTitle("旧版政务厅")->className(), "MainVC");
}

// A text sent while the connection is down must remain in the list and in the store without being
// reported as delivered, so that it can be resent once the connection is back.
TEST_F(HallScreenTest, AMessagingDisconnectLosesNothing) {
    auto screen = openHall();
    driver.tap(screen->overlay());
    ASSERT_TRUE(hub->dropConnection(kResident));
    runUntilIdle();
    screen->didSendText("断线时发的");
    settleChat(screen);
    // Lets time pass while still disconnected, so the checks describe a message that has been
    // stuck for a while and not one just sent.
    advance(35);
    settleChat(screen);
    // The row stays (failed or waiting), and the message is in the store.
    ASSERT_FALSE(screen->dataSource().empty());
    const auto& sent = screen->dataSource().back().model;
    EXPECT_EQ(sent->content, "断线时发的");
    EXPECT_TRUE(screen->getCVS()->loadMessage(sent->messageId()));
    EXPECT_NE(sent->message->deliveryState(), im::DeliveryState::Delivered);
    // Back on line, a resend reaches the hall.
    ASSERT_TRUE(hub->restoreConnection(kResident));
    runUntilIdle();
    // The same message object is resent, so no second row has to be typed.
    client->chat().resendMessage(sent->message);
    // Arrival is judged by the text and at any position, so other messages in the inbox do not
    // disturb the search.
    EXPECT_TRUE(runUntil([&] {
        runUntilIdle();
        for (const auto& m : hallInbox->received)
            if (m->firstBody()->text() == "断线时发的") return true;
        return false;
    }));
}

}  // namespace
