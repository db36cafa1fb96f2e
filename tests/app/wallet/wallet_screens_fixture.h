/*
 * Drives wallet screens from start to finish for the tests derived from it. A test usually scripts
 * and loads the user with loadUser, then pushes a screen or types digits. Pushing and typing both
 * end in settleScreens, so top(), topAs() and depth() then read a stack at rest. The screen
 * openers are shared between tests and are reset on both sides of each one.
 */
#pragma once

#include <memory>
#include <string>

#include "app/common/helper.h"
#include "app/shell/screen_openers.h"
#include "app/wallet/password/yp_password_entry_vc.h"
#include "app/wallet/yp_user_info.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/view_controller.h"
#include "tests/app/wallet/wallet_fixture.h"

// The wallet's screens on a real navigation stack over a plain root, the
// wallet user loaded from the scripted server with the given password flag
// and cards.
class WalletScreensTest : public WalletTest {
protected:
    static constexpr const char* kAccountInfo = "/user/accountUserInfoProcess";

    void SetUp() override {
        // The base goes first, because the window and the driver used below belong to it.
        WalletTest::SetUp();
        ScreenOpeners::resetShared();
        root = std::make_shared<ui::ViewController>();
        navigation = std::make_shared<ui::NavigationController>(root);
        window->setRootViewController(navigation);
        driver.runLayout();
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp: the shared openers are reset while the base
        // fixture still stands.
        ScreenOpeners::resetShared();
        WalletTest::TearDown();
    }

    // Loads the wallet user: balance, password flag and cards.
    void loadUser(const std::string& type, platform::Value cards = platform::Value::array(),
                  const std::string& balance = "1286.50") {
        // With "openAccFlag" at "0" the user already has an account, so the load takes one request
        // and opens nothing.
        wallet.answer(kAccountInfo,
                      platform::Value::object({{"openAccFlag", "0"},
                                               {"type", type},
                                               {"accBalList", platform::Value::array({platform::Value::object(
                                                                  {{"consAcBal", balance}})})},
                                               {"userInfos", std::move(cards)}}));
        // Counted before the load, so a second loadUser in the same test waits for its own
        // request: after one earlier request it waits for two.
        const auto before = wallet.requests(kAccountInfo).size();
        YPUserInfo::sharedYPUser()->YPLoadUserInfo();
        waitForRequests(kAccountInfo, before + 1);
    }
    // Builds one entry of "userInfos". An authFlag of "1" marks a verified card and "0" one that
    // is not; the holder's details are fixed.
    static platform::Value card(const std::string& number, const std::string& bank, const std::string& authFlag) {
        return platform::Value::object({{"cardNo", number},
                                        {"bankname", bank},
                                        {"custName", "林晓"},
                                        {"certNo", "110101199001010011"},
                                        {"authFlag", authFlag}});
    }

    void push(const std::shared_ptr<ui::ViewController>& screen) {
        navigation->pushViewController(screen, false);
        settleScreens();
    }
    // Transitions, hints and replies end.
    void settleScreens() {
        // The first second lets a transition run out, settle() brings the replies in, and the last
        // second ends what those replies started.
        advance(1);
        settle();
        advance(1);
    }
    std::shared_ptr<ui::ViewController> top() const { return navigation->topViewController(); }
    template <class Screen>
    std::shared_ptr<Screen> topAs() const {
        // Null when the top screen is of another type, so callers check it before use.
        return std::dynamic_pointer_cast<Screen>(top());
    }
    // Types into the password screen on top.
    void enter(const std::string& digits) {
        auto screen = topAs<YPPasswordEntryVC>();
        // A failed ASSERT leaves this helper but not the calling test, which goes on with its next
        // statement.
        ASSERT_TRUE(screen) << "no password screen on top";
        ASSERT_TRUE(driver.type(screen->YPPasswordView()->YPPasswordTextF(), digits).ok());
        settleScreens();
    }
    // Counts the root as well, so it is 1 before anything is pushed.
    std::size_t depth() const { return navigation->viewControllers().size(); }

    std::shared_ptr<ui::ViewController> root;
    std::shared_ptr<ui::NavigationController> navigation;
};
