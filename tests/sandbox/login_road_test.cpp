// The entry page's whole road against the sandbox: the city login, the
// messaging login on the sandbox's hub, the logged-in frame and the remark
// file that follows the friend list.
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "app/contacts/chat_db_manager.h"
#include "app/shell/kq_main_guide_view_controller.h"
#include "app/shell/shell_notifications.h"
#include "platform/runtime/notification_center.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/text_field.h"
#include "tests/sandbox/sandbox_fixture.h"

namespace {

class SandboxLoginRoadTest : public SandboxTest {
protected:
    // The login page must be shown and given a second before its controller can be fetched from
    // the navigation stack. The cast gives null if another kind of page is in front, and the
    // assertion then stops before the observer is added.
    void SetUp() override {
        SandboxTest::SetUp();
        manager = UIManager::sharedInstance();
        manager->showLoginPage();
        advance(1);
        page = std::dynamic_pointer_cast<KQ_MainGuideViewController>(
            manager->mainGuideNavigationController()->viewControllers().front());
        ASSERT_TRUE(page);
        // As at run time: "loginStateChange" YES brings the logged-in frame.
        observer = platform::NotificationCenter::defaultCenter().addObserver(
            this, kLoginStateChangeNotification, [this](const platform::Notification& n) {
                // A NO leaves the current frame in place, as nothing here goes back to the login
                // page.
                if (n.object.boolValue()) manager->showMainPage();
            });
    }
    // The observer goes first because its callback captures `this`. The page and the manager are
    // released and the login state cleared before the base fixture is taken down, so that the next
    // test starts signed out.
    void TearDown() override {
        platform::NotificationCenter::defaultCenter().removeObserver(observer);
        page.reset();
        manager.reset();
        UserUtils::setLogin(false);
        SandboxTest::TearDown();
    }

    // Signs in as a user would, by typing and tapping. The wait ends either way: `isClicked` turns
    // false again or the login state is set. A failed assertion leaves only this helper, so
    // callers check the login state themselves.
    void login(const std::string& account, const std::string& password) {
        ASSERT_TRUE(driver.type(page->phoneInputbox(), account).ok());
        ASSERT_TRUE(driver.type(page->passwordInputbox(), password).ok());
        ASSERT_TRUE(driver.tap("登录").ok());
        ASSERT_TRUE(runUntil([&] { return !page->isClicked() || UserUtils::isLogin(); }, 10.0));
    }

    std::shared_ptr<UIManager> manager;
    std::shared_ptr<KQ_MainGuideViewController> page;
    platform::ObserverId observer = 0;
};

TEST_F(SandboxLoginRoadTest, ASampleResidentReachesTheLoggedInFrameWithRemarks) {
    login("10002", "vimbo-1002");
    ASSERT_TRUE(UserUtils::isLogin());
    // The messaging login comes after this delay, so the clock is moved past it before the account
    // is polled.
    advance(KQ_MainGuideViewController::kMessagingLoginDelay);
    ASSERT_TRUE(runUntil([&] { return client->account().isLoggedIn(); }, 10.0));
    runUntilIdle();
    advance(1);
    EXPECT_EQ(client->account().currentUsername(), "10002");
    EXPECT_EQ(window->rootViewController(), manager->mainSlideNavi());

    // The friend list is followed by the resident's remark file.
    auto& contacts = ChatDBManager::getChatDBManager();
    EXPECT_TRUE(runUntil(
        [&] {
            // Each poll lets pending work finish first, then looks the contact up afresh. The row
            // may not be there yet, so it is tested before its remark is read.
            runUntilIdle();
            auto row = contacts.getChatModelByUserAccount(std::string("10001"));
            return row && row->remark == "小林";
        },
        10.0));
}

TEST_F(SandboxLoginRoadTest, AWrongPasswordShowsTheSandboxsMessage) {
    login("10002", "not-the-password");
    EXPECT_FALSE(UserUtils::isLogin());
    ASSERT_TRUE(ui::ProgressHUD::isVisible());
    EXPECT_EQ(ui::ProgressHUD::shared()->labelText(), "账号或密码错误");
    // The window still shows the login page's navigation controller, so the refused login has not
    // opened the logged-in frame.
    EXPECT_EQ(window->rootViewController(), manager->mainGuideNavigationController());
}

}  // namespace
