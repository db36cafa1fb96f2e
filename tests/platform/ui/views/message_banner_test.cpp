/*
 * Shows message banners in a window and checks how each one goes away: by its duration, by a tap
 * or by hide(). A delegate logs show, tap and hide in the order they arrive, and the static list
 * of visible banners confirms that nothing stays behind. Time moves by advance(), so closing times
 * are exact.
 */
#include "platform/ui/message_banner.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/application.h"
#include "platform/ui/driver/driver.h"
#include "platform/ui/label.h"
#include "platform/ui/window.h"
#include "tests/support/main_loop_fixture.h"

namespace {

class BannerLog : public ui::MessageBannerDelegate {
public:
    // Each entry joins the event with the message text, so one list shows both the order and the
    // banner concerned.
    void messageBannerDidShow(ui::MessageBanner& b) override { calls.push_back("show:" + b.message()); }
    void messageBannerWasTapped(ui::MessageBanner& b) override { calls.push_back("tap:" + b.message()); }
    void messageBannerDidHide(ui::MessageBanner& b) override { calls.push_back("hide:" + b.message()); }
    std::vector<std::string> calls;
};

class MessageBannerTest : public MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        ui::Application::shared().reset();
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        // The visible banners are kept in a list shared by all tests, so it is emptied here before
        // the window goes.
        ui::MessageBanner::hideAll();
        window.reset();
        ui::Application::shared().reset();
        MainLoopTest::TearDown();
    }
    std::shared_ptr<ui::Window> window;
    ui::Driver driver;
};

TEST_F(MessageBannerTest, ClosesByItselfAfterItsDuration) {
    auto log = std::make_shared<BannerLog>();
    // The banner has no title, so titleLabel() is null and the message stands alone.
    auto banner = ui::MessageBanner::show(std::nullopt, "您有一条新通知,请查看", window, 5, log);
    EXPECT_EQ(banner->superview(), window);
    EXPECT_EQ(banner->titleLabel(), nullptr);
    EXPECT_EQ(banner->messageLabel()->text(), "您有一条新通知,请查看");
    // Across the top, below the status bar, inside the window's width.
    EXPECT_GE(banner->frame().minY(), ui::Application::shared().statusBarFrame().height());
    EXPECT_LE(banner->frame().maxX(), window->bounds().maxX());
    EXPECT_GT(banner->frame().height(), 0);
    EXPECT_EQ(ui::MessageBanner::visibleMessages(), (std::vector<std::string>{"您有一条新通知,请查看"}));

    // 4.9 s is just inside the 5 s duration; 0.2 s more makes 5.1 s, and the banner must be gone
    // by then.
    advance(4.9);
    EXPECT_TRUE(banner->isShown());
    advance(0.2);
    EXPECT_FALSE(banner->isShown());
    EXPECT_EQ(banner->superview(), nullptr);
    EXPECT_TRUE(ui::MessageBanner::visibleBanners().empty());
    EXPECT_EQ(log->calls, (std::vector<std::string>{"show:您有一条新通知,请查看", "hide:您有一条新通知,请查看"}));
}

TEST_F(MessageBannerTest, ATapClosesItAtOnce) {
    auto log = std::make_shared<BannerLog>();
    // Without a window the banner has to find one itself.
    auto banner = ui::MessageBanner::show(std::string("标题"), "正文", nullptr, 5, log);
    EXPECT_EQ(banner->superview(), window);  // the frontmost window
    ASSERT_NE(banner->titleLabel(), nullptr);
    // The title's lower edge lies above the message's.
    EXPECT_LT(banner->titleLabel()->frame().maxY(), banner->messageLabel()->frame().maxY());
    EXPECT_TRUE(driver.tap(banner).ok());
    EXPECT_FALSE(banner->isShown());
    // The tap is reported before the hide it causes.
    EXPECT_EQ(log->calls, (std::vector<std::string>{"show:正文", "tap:正文", "hide:正文"}));
    // The pending close finds nothing to do.
    advance(6);
    EXPECT_EQ(log->calls.size(), 3u);
}

TEST_F(MessageBannerTest, WithoutADurationItStaysUntilHidden) {
    auto first = ui::MessageBanner::show(std::nullopt, "一", window, 0);
    // The second banner has a duration of 1 and expires within the 60 s below. The first, with 0,
    // has no closing time and remains alone in the list.
    auto second = ui::MessageBanner::show(std::nullopt, "二", window, 1);
    advance(60);
    EXPECT_EQ(ui::MessageBanner::visibleMessages(), (std::vector<std::string>{"一"}));
    first->hide();
    first->hide();  // once is enough
    EXPECT_TRUE(ui::MessageBanner::visibleBanners().empty());
}

}  // namespace
