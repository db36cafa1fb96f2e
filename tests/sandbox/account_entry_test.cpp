// The account entry's screens against the sandbox, driven as a new user
// would: the password reset of a sample resident followed by a login with the
// new password, a registration that ends in the logged-in frame, and the
// agreement page. The SMS codes are read where the sandbox delivers them: its
// log.
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/account/password_reset/kq_retrieve_password_num_identifying_view_controller.h"
#include "app/account/password_reset/kq_retrieve_password_phone_view_controller.h"
#include "app/account/password_reset/kq_retrieve_password_view_controller.h"
#include "app/account/phone/mobile_phone_format_text_field.h"
#include "app/account/registration/kq_mobilen_num_identifying_view_controller.h"
#include "app/account/registration/kq_register_password_view_controller.h"
#include "app/account/registration/kq_register_view_controller.h"
#include "app/common/web_page_screens.h"
#include "app/shell/kq_main_guide_view_controller.h"
#include "app/shell/shell_notifications.h"
#include "platform/log/log.h"
#include "platform/messaging/hub.h"
#include "platform/runtime/notification_center.h"
#include "platform/ui/link_label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/text_field.h"
#include "platform/ui/web_view.h"
#include "tests/sandbox/sandbox_fixture.h"

namespace {

// Keeps what the log says, so the test can read the codes the sandbox sends.
class LogRecorder : public platform::LogSink {
public:
    void write(const platform::LogRecord& record) override {
        // write and codeFor take the same lock, so lines may be logged from another thread while
        // the test is searching.
        std::lock_guard lock(mutex_);
        lines_.push_back(record.message);
    }
    // The last code the sandbox logged for the number.
    std::optional<std::string> codeFor(const std::string& phone) {
        std::lock_guard lock(mutex_);
        // The number goes into the pattern as it stands, so it has to be plain digits. The group
        // captures just the code.
        const std::regex sent("SMS to " + phone + ": verification code ([0-9]+)");
        // Searches from the newest line back, so that after a second SMS to the same number the
        // later code is returned.
        for (auto line = lines_.rbegin(); line != lines_.rend(); ++line) {
            std::smatch match;
            if (std::regex_search(*line, match, sent)) return match[1].str();
        }
        return std::nullopt;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

class SandboxAccountEntryTest : public SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        // The recorder has to be in place before a test asks for an SMS, since codeFor finds only
        // lines logged after this point.
        logGuard = platform::installLogSink(recorder);
        manager = UIManager::sharedInstance();
        // The fixture does the switch to the main page itself when the login state changes.
        // Without this observer a successful login would not bring up the frame that showsFrame
        // looks for. The id is kept for TearDown, because the callback captures the fixture.
        switcher = platform::NotificationCenter::defaultCenter().addObserver(
            this, kLoginStateChangeNotification, [this](const platform::Notification&) { manager->showMainPage(); });
        manager->showLoginPage();
        advance(1);
        // Taken once the login page is up. The account screens are pushed on this controller, so
        // top() looks here.
        navigation = manager->mainGuideNavigationController();
    }
    void TearDown() override {
        // The observer goes first, so a login change during the base teardown cannot call back
        // into this fixture. The log guard goes last, so the recorder still receives what that
        // teardown logs.
        platform::NotificationCenter::defaultCenter().removeObserver(switcher);
        SandboxTest::TearDown();
        logGuard.reset();
    }
    template <class Screen>
    std::shared_ptr<Screen> top() {
        // Null when another kind of screen is on top, so each test asserts the result before using
        // it. That assertion is also the check that the previous step moved on.
        return std::dynamic_pointer_cast<Screen>(navigation->topViewController());
    }
    // Taps the bar button and lets the requests it starts come back.
    void tapBar(const char* title) {
        // A failed ASSERT leaves only this helper, not the calling test; the caller's next check
        // of the screen or the HUD text has to catch it.
        ASSERT_TRUE(driver.tapBarButton(title).ok());
        waitForRequestsToEnd();
        advance(1);
    }
    std::optional<std::string> hudText() const {
        // A hidden HUD counts as no text, so a label left in the shared HUD cannot satisfy an
        // expectation.
        if (!ui::ProgressHUD::isVisible()) return std::nullopt;
        return ui::ProgressHUD::shared()->labelText();
    }
    // Compares identity: the window's root must be the very controller the manager holds as its
    // main frame.
    bool showsFrame() { return window->rootViewController() == manager->mainSlideNavi(); }

    std::shared_ptr<LogRecorder> recorder = std::make_shared<LogRecorder>();
    platform::LogSinkGuard logGuard;
    std::shared_ptr<UIManager> manager;
    std::shared_ptr<ui::NavigationController> navigation;
    platform::ObserverId switcher = 0;
};

TEST_F(SandboxAccountEntryTest, AResidentResetsThePasswordAndLogsInWithTheNewOne) {
    ASSERT_TRUE(driver.tap("重置密码").ok());
    advance(1);
    auto step1 = top<KQ_RetrievePasswordPhoneViewController>();
    ASSERT_TRUE(step1);
    ASSERT_TRUE(driver.type(step1->phoneInputBox(), "13800000001").ok());
    tapBar("下一步");
    auto step2 = top<KQ_RetrievePasswordNumIdentifyingViewController>();
    // On failure the HUD text is printed, as it usually tells why the step was refused.
    ASSERT_TRUE(step2) << (hudText() ? *hudText() : "");
    // tapBar has already waited for the request to end, so the sandbox's SMS line is in the log by
    // now.
    const auto code = recorder->codeFor("13800000001");
    ASSERT_TRUE(code);
    ASSERT_TRUE(driver.type(step2->identifyCodeInputbox(), *code).ok());
    tapBar("下一步");
    auto step3 = top<KQ_RetrievePasswordViewController>();
    ASSERT_TRUE(step3);
    ASSERT_TRUE(driver.type(step3->passwordInputbox(), "n3w-pass").ok());
    ASSERT_TRUE(driver.type(step3->confirmpassInputbox(), "n3w-pass").ok());
    // Tapped without tapBar, whose extra advance would come before the HUD is read. The success
    // text is checked first, and the advance after it brings the entry screen back to the top.
    ASSERT_TRUE(driver.tapBarButton("完成").ok());
    waitForRequestsToEnd();
    EXPECT_EQ(hudText(), "重置成功");
    advance(1);
    auto entry = top<KQ_MainGuideViewController>();
    ASSERT_TRUE(entry);

    // The old password no longer opens the account; the new one does.
    entry->phoneInputbox()->setText("");
    ASSERT_TRUE(driver.type(entry->phoneInputbox(), "13800000001").ok());
    ASSERT_TRUE(driver.type(entry->passwordInputbox(), "vimbo-1001").ok());
    ASSERT_TRUE(driver.tap("登录").ok());
    waitForRequestsToEnd();
    // Checked before the second attempt, so that the login seen at the end can only come from the
    // new password.
    EXPECT_FALSE(UserUtils::isLogin());
    // Emptied so that nothing of the rejected password is part of the next attempt.
    entry->passwordInputbox()->setText("");
    ASSERT_TRUE(driver.type(entry->passwordInputbox(), "n3w-pass").ok());
    ASSERT_TRUE(driver.tap("登录").ok());
    waitForRequestsToEnd();
    // Gives the login notification time to reach the observer from SetUp, which shows the main
    // page.
    advance(2);
    EXPECT_TRUE(showsFrame());
    // The login was by phone number; the account shows that it led to resident 10001, whose
    // password was reset.
    EXPECT_EQ(UserUtils::userInfo().useraccount, "10001");
}

TEST_F(SandboxAccountEntryTest, ANewResidentRegistersAndReachesTheLoggedInFrame) {
    // Must belong to no resident in the sample data, or the first step would refuse it like the
    // number tried before it.
    const std::string phone = "13900000007";
    ASSERT_TRUE(driver.tap("注册").ok());
    advance(1);
    auto step1 = top<KQ_RegisterViewController>();
    ASSERT_TRUE(step1);
    // A sample resident's number is taken.
    ASSERT_TRUE(driver.type(step1->phoneInputBox(), "13800000002").ok());
    tapBar("下一步");
    // The refusal leaves step1 on top, so the same field is cleared and used again below.
    EXPECT_EQ(hudText(), "该手机已被注册");
    step1->phoneInputBox()->setText("");
    ASSERT_TRUE(driver.type(step1->phoneInputBox(), phone).ok());
    tapBar("下一步");
    auto step2 = top<KQ_MobilenNumIdentifyingViewController>();
    ASSERT_TRUE(step2) << (hudText() ? *hudText() : "");
    const auto code = recorder->codeFor(phone);
    ASSERT_TRUE(code);
    // A wrong code must neither move on nor use up the right one: the code read above is still
    // accepted on the next try.
    ASSERT_TRUE(driver.type(step2->identifyCodeInputbox(), "000000").ok());
    tapBar("下一步");
    EXPECT_EQ(hudText(), "验证码输入有误");
    step2->identifyCodeInputbox()->setText("");
    ASSERT_TRUE(driver.type(step2->identifyCodeInputbox(), *code).ok());
    tapBar("下一步");
    auto step3 = top<KQ_RegisterPasswordViewController>();
    ASSERT_TRUE(step3);
    ASSERT_TRUE(driver.type(step3->passwordTextField(), "abc12345").ok());
    ASSERT_TRUE(driver.tapBarButton("完成").ok());
    // No separate login follows: completing the registration has to log the new resident in and
    // bring up the frame.
    waitForRequestsToEnd();
    advance(3);
    EXPECT_TRUE(showsFrame());
    const UserInfo made = UserUtils::userInfo();
    EXPECT_EQ(made.phone, phone);
    // The account must exist in the sandbox's messaging hub too, not only in the app's user data.
    // A missing account becomes an empty string, so the check fails instead of throwing.
    EXPECT_TRUE(server.sandbox().hub()->hasAccount(made.useraccount.value_or("")));
    EXPECT_TRUE(client->account().isLoggedIn());
}

TEST_F(SandboxAccountEntryTest, TheAgreementPageComesFromTheCityServer) {
    ASSERT_TRUE(driver.tap("注册").ok());
    advance(1);
    auto step1 = top<KQ_RegisterViewController>();
    ASSERT_TRUE(step1);
    // Calls the label's link action directly with the first link's address; at(0) throws, and so
    // fails the test, if the label has no link.
    step1->openAgreement(step1->agreementLabel()->links().at(0).address);
    advance(1);
    auto page = top<KQ_WebViewController>();
    ASSERT_TRUE(page);
    // Both conditions are needed: a view that has not begun to load is not loading either, but it
    // has no URL yet.
    ASSERT_TRUE(runUntil([&] { return !page->webView()->isLoading() && page->webView()->url(); }, 10));
    EXPECT_EQ(page->webView()->title(), "Vimbo软件许可及服务协议");
    EXPECT_EQ(page->webView()->pageStatus(), 200);
}

}  // namespace
