/*
 * Drives the settings, alert, password and about screens as a user would and compares what they
 * show with what they leave behind. A tap or row selection starts the work, then the run loop is
 * run until idle, until a condition holds or for a stretch of time, and the expectations follow.
 * Results are read from the stored user record, the user defaults, the navigation stack, the
 * opened addresses and the messaging client. The tests share a signed-in record and a messaging
 * line on which a chosen operation can be made to fail, and several of them change the record and
 * store it again before opening a screen.
 */
#include <gtest/gtest.h>

#include "app/account/settings/kq_about_view_controller.h"
#include "app/account/settings/kq_setting_message_view_controller.h"
#include "app/account/settings/kq_setting_pass_word_view_controller.h"
#include "app/account/settings/kq_setting_view_controller.h"
#include "app/common/screen_categories.h"
#include "app/common/web_modles_vc.h"
#include "app/contacts/kq_apply_view_controller.h"
#include "app/shell/kq_main_guide_view_controller.h"
#include "app/shell/screen_openers.h"
#include "platform/bundle/settings.h"
#include "platform/store/user_defaults.h"
#include "platform/ui/label.h"
#include "platform/ui/switch.h"
#include "platform/ui/table_view.h"
#include "tests/app/account/settings_fixture.h"

namespace {

class SettingsTest : public SignedInTest {
protected:
    // The base runs first because it signs in and stores the record. The web base is then fixed,
    // so that the full addresses expected below do not depend on the bundled settings.
    void SetUp() override {
        SignedInTest::SetUp();
        platform::Settings::shared().setOverride("webServerBase", "http://web.test");
    }
};

// Row numbers follow the title array checked first, so a reordered table fails here even if its
// screens still work.
TEST_F(SettingsTest, TheRowsOpenTheirScreensAndTheFeedbackPage) {
    auto settings = show(std::make_shared<KQ_SettingViewController>());
    EXPECT_EQ(settings->getTitle(), "设置");
    EXPECT_EQ(settings->titleArray(), (std::vector<std::string>{"新消息提醒", "修改密码", "关于", "意见反馈"}));
    struct Case {
        int row;
        const char* screen;
    };
    for (const Case& c : {Case{0, "KQ_SettingMessageViewController"}, Case{1, "KQ_SettingPassWordViewController"},
                          Case{2, "KQ_AboutViewController"}, Case{3, "WebModlesVC"}}) {
        SCOPED_TRACE(c.screen);
        ASSERT_TRUE(driver.selectRow(settings->tableview(), {0, c.row}).ok());
        advance(1);
        auto top = navigation->topViewController();
        ASSERT_NE(top, settings);
        EXPECT_EQ(top->className(), c.screen);
        // Going back without animation puts the settings screen on top again before the next row
        // is selected; otherwise the next round would start from the screen opened in this one.
        navigation->popToViewController(settings, false);
        runUntilIdle();
    }
}

TEST_F(SettingsTest, TheFeedbackAddressCarriesTheAccountEscapedOnce) {
    // The last account holds characters that would break a query: & becomes %26, = becomes %3D,
    // the space %20 and the percent sign %25. Escaping twice would turn the first of them into
    // %2526.
    const struct {
        const char* account;
        const char* address;
    } cases[] = {
        {"20001", "http://web.test/web/install/advice.html?userAccount=20001"},
        {"", "http://web.test/web/install/advice.html?userAccount="},
        {"a&b=c %", "http://web.test/web/install/advice.html?userAccount=a%26b%3Dc%20%25"},
    };
    for (const auto& c : cases) EXPECT_EQ(KQ_SettingViewController::feedbackAddress(c.account), c.address);

    // A record with no account at all must give the same address as an empty account, with nothing
    // after the equals sign.
    record.useraccount.reset();
    UserUtils::setUserInfo(record);
    auto settings = show(std::make_shared<KQ_SettingViewController>());
    ASSERT_TRUE(driver.selectRow(settings->tableview(), {0, 3}).ok());
    advance(1);
    auto web = std::dynamic_pointer_cast<WebModlesVC>(navigation->topViewController());
    ASSERT_TRUE(web);
    EXPECT_EQ(web->url(), "http://web.test/web/install/advice.html?userAccount=");
    EXPECT_TRUE(web->hidesBottomBarWhenPushed());
}

// Logout ends on the entry page with nothing stored, whatever the messaging
// service answered.
TEST_F(SettingsTest, LogoutEndsLocallyWhateverTheLogoffAnswers) {
    // The failure is what the logoff is answered with, and none means success. The hint is the
    // text expected on screen, and with screenGone the settings screen is released before the
    // answer is handled.
    struct Case {
        const char* name;
        std::optional<platform::im::ErrorCode> failure;
        bool announced;  // "loginStateChange" NO and the friend requests cleared
        std::optional<std::string> hint;
        bool screenGone;
    };
    const Case cases[] = {
        {"success", std::nullopt, true, std::nullopt, false},
        {"1002 counts as success", platform::im::ErrorCode::NotLoggedIn, true, std::nullopt, false},  // no session
        {"another error", platform::im::ErrorCode::ServerTimeout, false, "refused by the test", false},
        {"the screen gone meanwhile", platform::im::ErrorCode::ServerTimeout, false, std::nullopt, true},
    };
    // A round ends logged out with an empty record, so the next one stores the record, sets the
    // login flag and signs in on a new client again. Clearing loginStates makes the later count of
    // one belong to this logout.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UserUtils::setUserInfo(record);
        UserUtils::setLogin(true);
        client->account().setAutoLoginEnabled(true);
        loginStates.clear();
        signInToMessaging();
        ASSERT_TRUE(client->account().isLoggedIn());
        if (c.failure == platform::im::ErrorCode::NotLoggedIn) {
            // Signed out already: the service answers 1002.
            client->account().logoff(false, nullptr);
            runUntilIdle();
            // Automatic login is switched on again after this early logoff, so that the check for
            // it being off at the end still depends on the tapped logout.
            client->account().setAutoLoginEnabled(true);
        } else if (c.failure) {
            // The refusal is placed on this round's line, which signInToMessaging has just
            // created, so it does not carry over to the next round.
            scripted->fail("logoff", *c.failure);
        }
        auto fresh = client;
        // One friend request goes into the shared list, so that a cleared list and an untouched
        // one can be told apart afterwards.
        KQ_ApplyViewController::shareController()->addNewApply(platform::Value::object(
            {{"title", "好友申请"}, {"username", "20002"}, {"applyStyle", 0}}));
        const auto appliesBefore = KQ_ApplyViewController::shareController()->dataSource().size();

        {
            // The screen is held in this inner block alone. When the window's root and the
            // navigation are dropped too, the test keeps no reference to it while the answer comes
            // in.
            auto settings = show(std::make_shared<KQ_SettingViewController>());
            ASSERT_TRUE(driver.tap("退出登录").ok());
            // The progress text is read before the run loop turns, while the logoff is still
            // unanswered.
            auto progress = HUDCategory::HUD(*settings);
            ASSERT_TRUE(progress);
            EXPECT_EQ(progress->labelText(), "正在退出...");
            if (c.screenGone) {
                window->setRootViewController(nullptr);
                navigation.reset();
            }
        }
        runUntilIdle();
        // A failed logoff shows its error text if the screen is still there. With the screen gone
        // the same failure must pass without any text.
        if (c.hint) {
            EXPECT_TRUE(driver.findByText(*c.hint)) << *c.hint;
        } else {
            EXPECT_FALSE(driver.findByText("refused by the test"));
        }
        advance(2);

        // These checks are the same for the four cases: the local logout does not depend on the
        // answer, and the entry page is the first screen of a new navigation root.
        EXPECT_TRUE(recordIsEmpty());
        EXPECT_FALSE(UserUtils::isLogin());
        EXPECT_FALSE(fresh->account().isAutoLoginEnabled());
        auto root = std::dynamic_pointer_cast<ui::NavigationController>(windowRoot());
        ASSERT_TRUE(root);
        EXPECT_TRUE(std::dynamic_pointer_cast<KQ_MainGuideViewController>(root->viewControllers().front()));
        if (c.announced) {
            ASSERT_EQ(loginStates.size(), 1u);
            EXPECT_FALSE(loginStates[0].boolValue());
            EXPECT_TRUE(KQ_ApplyViewController::shareController()->dataSource().empty());
        } else {
            // After a real failure there is no announcement and the request list keeps its size.
            // It is then cleared by hand, because the controller is shared and the entry would
            // stay for later tests.
            EXPECT_TRUE(loginStates.empty());
            EXPECT_EQ(KQ_ApplyViewController::shareController()->dataSource().size(), appliesBefore);
            KQ_ApplyViewController::shareController()->clear();
        }
        advance(3);
    }
}

// The stored text is inverted: "0" means on, and a missing or unknown value counts as off. A tap
// writes the opposite of what was shown, so "yes" shows off and becomes "0", while "0" shows on
// and becomes "1".
TEST_F(SettingsTest, SoundAndVibrationFollowTheirKeys) {
    struct Case {
        const char* name;
        std::optional<std::string> stored;
        bool shownOn;
    };
    const Case cases[] = {{"0 is on", "0", true}, {"1 is off", "1", false}, {"missing is off", std::nullopt, false},
                          {"anything else is off", "yes", false}};
    auto& defaults = platform::UserDefaults::standard();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* key : {"playsound", "playvibration"}) {
            if (c.stored) {
                defaults.setString(key, *c.stored);
            } else {
                defaults.removeObject(key);
            }
        }
        // The screen is created after the keys are written, so its switches start from this case's
        // values.
        auto alerts = show(std::make_shared<KQ_SettingMessageViewController>());
        for (int tag : {KQ_SettingMessageViewController::kSoundTag, KQ_SettingMessageViewController::kVibrationTag}) {
            auto control = std::dynamic_pointer_cast<ui::Switch>(driver.findByTag(tag));
            ASSERT_TRUE(control);
            EXPECT_EQ(control->isOn(), c.shownOn);
            ASSERT_TRUE(driver.tap(control).ok());
            const char* key = tag == KQ_SettingMessageViewController::kSoundTag ? "playsound" : "playvibration";
            EXPECT_EQ(defaults.stringForKey(key), c.shownOn ? "1" : "0");
        }
    }
}

TEST_F(SettingsTest, TheDetailSwitchSendsOnlyAChangedSet) {
    auto& account = client->account();
    // The server's set is brought to a known start, style 0 with an old nickname, and the test
    // waits for the answer before it opens the screen.
    platform::im::PushOptions start;
    start.displayStyle = 0;
    start.nickname = "旧昵称";
    bool sent = false;
    account.updatePushOptions(start, [&](const platform::im::PushOptions&, const platform::im::OptionalError&) { sent = true; });
    runUntil([&] { return sent; });

    auto alerts = show(std::make_shared<KQ_SettingMessageViewController>());
    // The old nickname appearing on the screen shows that the fetched set has arrived. Tapping
    // earlier would make the result depend on timing.
    runUntil([&] { return alerts->nickName() == "旧昵称"; });
    EXPECT_FALSE(alerts->pushDisplaySwitch()->isOn());
    EXPECT_TRUE(driver.findByText("接收新消息通知"));

    // On: the style and the record's nickname go out.
    ASSERT_TRUE(driver.tap(alerts->pushDisplaySwitch()).ok());
    runUntil([&] { return account.pushOptions().displayStyle == 1; });
    EXPECT_EQ(account.pushOptions().nickname, "老王");
    // Off again: only the style changes.
    ASSERT_TRUE(driver.tap(alerts->pushDisplaySwitch()).ok());
    runUntil([&] { return account.pushOptions().displayStyle == 0; });
    EXPECT_EQ(account.pushOptions().nickname, "老王");

    // A record without a nickname changes only the style; the hub's copy
    // shows what was sent.
    record.username.reset();
    UserUtils::setUserInfo(record);
    ASSERT_TRUE(driver.tap(alerts->pushDisplaySwitch()).ok());
    runUntil([&] { return account.pushOptions().displayStyle == 1; });
    // The set is fetched anew because the client's own copy could differ from what the hub holds.
    // The nickname must still be the one sent by the first tap, not an empty one.
    bool fetched = false;
    platform::im::PushOptions onServer;
    account.fetchPushOptions([&](const platform::im::PushOptions& o, const platform::im::OptionalError&) {
        onServer = o;
        fetched = true;
    });
    runUntil([&] { return fetched; });
    EXPECT_EQ(onServer.displayStyle, 1);
    EXPECT_EQ(onServer.nickname, "老王");

    // Nothing changed: nothing is sent (a refused update would show).
    scripted->fail("updatePushOptions", platform::im::ErrorCode::ServerTimeout);
    // Calling the handler without a tap leaves the switch on, which agrees with the style 1
    // already set, so there is no difference to send.
    alerts->pushDisplayChanged(*alerts->pushDisplaySwitch());
    runUntilIdle();
    EXPECT_EQ(account.pushOptions().displayStyle, 1);
}

TEST_F(SettingsTest, TheAboutPageShowsItsDataAndDialsTheNumberItShows) {
    auto& settings = platform::Settings::shared();
    // The values are overridden before the screen is created, so the labels can be compared with
    // known texts.
    settings.setOverride("servicePhone", "0571 (8860) 2345 转 8");
    settings.setOverride("customerServiceGroup", "123456");
    settings.setOverride("operatorAddress", "测试路1号");
    auto about = show(std::make_shared<KQ_AboutViewController>());
    EXPECT_EQ(about->getTitle(), "关于");
    EXPECT_TRUE(driver.findByText("VERSION " + about->getAppVersion()));
    EXPECT_TRUE(driver.findByText("客服QQ群: 123456"));
    EXPECT_TRUE(driver.findByText("地址: 测试路1号"));
    ASSERT_TRUE(driver.findByText("0571 (8860) 2345 转 8"));
    ASSERT_TRUE(driver.tapByAccessibilityLabel("0571 (8860) 2345 转 8").ok());
    ASSERT_FALSE(ui::Application::shared().openedURLs().empty());
    // The label keeps the number as written, but the dialled address drops spaces, brackets and
    // the word before the extension: 0571, 8860, 2345 and 8 join to 0571886023458.
    EXPECT_EQ(ui::Application::shared().openedURLs().back(), "tel:0571886023458");

    // Digits, plus, minus, star and hash survive, and other characters are dropped. In the last
    // case the semicolon, letters, spaces and slash go, which leaves the 1 and the hyphen.
    const struct {
        const char* phone;
        const char* dialled;
    } cases[] = {{"+86-571-8860", "tel:+86-571-8860"}, {"*#06#", "tel:*#06#"}, {"1;rm -rf /", "tel:1-"}};
    for (const auto& c : cases) EXPECT_EQ(KQ_AboutViewController::dialAddress(c.phone), c.dialled);

    ASSERT_TRUE(driver.tap("更新历史>>>").ok());
    advance(1);
    auto web = std::dynamic_pointer_cast<WebModlesVC>(navigation->topViewController());
    ASSERT_TRUE(web);
    EXPECT_EQ(web->url(), "http://web.test/web/about/versiondes.html?s=ios");
}

}  // namespace
