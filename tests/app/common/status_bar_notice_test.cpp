/*
 * Checks the notice window that lies over the status bar: its starting layout, when its strip
 * comes and goes, and how text is cut to a display width. What appears and vanishes is the strip,
 * the bar's background view, not the window. Stored messages, the network text and the
 * application's own status bar together decide whether it shows.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "app/common/chs_status_bar.h"
#include "platform/ui/activity_indicator_view.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/view_controller.h"
#include "tests/app/common/screen_fixture.h"

namespace {

class StatusBarNotice : public ScreenFixture {};

}  // namespace

TEST_F(StatusBarNotice, SharedWindowLiesOverTheStatusBarWithItsStripHidden) {
    auto bar = CHSStatusBar::sharedInstance();
    ASSERT_TRUE(bar);
    EXPECT_EQ(CHSStatusBar::sharedInstance(), bar);
    EXPECT_EQ(bar->frame(), ui::Rect(0, 0, 320, 20));
    // One above the status bar's level, so that the window is drawn over it.
    EXPECT_EQ(bar->windowLevel(), ui::kWindowLevelStatusBar + 1);
    EXPECT_FALSE(bar->isHidden());
    EXPECT_FALSE(bar->isKeyWindow());
    EXPECT_TRUE(bar->clipsToBounds());
    EXPECT_TRUE(bar->backgroundView()->isHidden());
    ASSERT_TRUE(bar->rootViewController());
    EXPECT_TRUE(bar->rootViewController()->view()->isHidden());
    // Unset: the login forms go on.
    EXPECT_EQ(bar->isConnect(), std::nullopt);
    EXPECT_TRUE(bar->messages().empty());
    EXPECT_EQ(bar->network(), "");

    EXPECT_EQ(bar->viewWithTag(CHSStatusBar::kMessageViewTag), bar->messageView());
    EXPECT_EQ(bar->messageView()->frame(), ui::Rect(200, 0, 200, 20));
    EXPECT_EQ(bar->messageView()->backgroundColor(), ui::Color::black());
    EXPECT_EQ(bar->messageView()->viewWithTag(CHSStatusBar::kIconTag), bar->iconView());
    EXPECT_TRUE(bar->iconView()->isHidden());
    EXPECT_EQ(bar->iconView()->center(), ui::Point(2, 10));
    EXPECT_EQ(bar->lblStatus()->frame(), ui::Rect(12, 0, 180, 20));
    EXPECT_EQ(bar->lblStatus()->font(), ui::Font::systemFont(13));
    EXPECT_EQ(bar->lblStatus()->textColor(), ui::Color::white());
    // Placed directly in the window and not in the strip, so hiding the strip does not hide it. It
    // runs from x = -8 to 4, and as the window clips, only its right third can be seen.
    EXPECT_EQ(bar->indicator()->frame(), ui::Rect(-8, 4, 12, 12));
    EXPECT_EQ(bar->indicator()->superview(), bar);
    EXPECT_FALSE(bar->indicator()->isAnimating());
}

TEST_F(StatusBarNotice, NoticesSlideInAndOut) {
    auto bar = std::make_shared<CHSStatusBar>(ui::Rect(0, 0, 100, 100));
    // The frame passed in is not kept: a bar asked for at 100 by 100 still takes the place of the
    // status bar.
    EXPECT_EQ(bar->frame(), ui::Rect(0, 0, 320, 20));
    bar->setHidden(false);

    // Nothing to show: the strip stays hidden.
    bar->show();
    EXPECT_TRUE(bar->backgroundView()->isHidden());
    EXPECT_EQ(bar->getLastMessage(), std::nullopt);

    bar->setMessages({"第一条", "网络已连接"});
    bar->indicator()->startAnimating();
    // Takes the newest of the two messages, stops the indicator and brings the strip in.
    bar->showLastMsg();
    EXPECT_FALSE(bar->indicator()->isAnimating());
    EXPECT_EQ(bar->lblStatus()->text(), "网络已连接");
    EXPECT_FALSE(bar->backgroundView()->isHidden());

    // A tap on the strip slides it out.
    auto tapped = driver.tap(bar->messageView());
    ASSERT_TRUE(tapped) << tapped.description();
    EXPECT_TRUE(bar->backgroundView()->isHidden());

    // A hidden status bar keeps it out.
    ui::Application::shared().setStatusBarHidden(true);
    bar->show();
    EXPECT_TRUE(bar->backgroundView()->isHidden());
    ui::Application::shared().setStatusBarHidden(false);

    // The messages are still stored and the status bar is back, so the same call now succeeds.
    bar->show();
    ASSERT_FALSE(bar->backgroundView()->isHidden());
    bar->setMessages({});
    bar->setNetwork("wifi");
    // Asking for the last message also has an effect: when there is none, it hides the strip
    // unless a network text is set. That is why the same question is put twice, before and after
    // the network text is emptied.
    EXPECT_EQ(bar->getLastMessage(), std::nullopt);
    EXPECT_FALSE(bar->backgroundView()->isHidden());  // a network text keeps it
    bar->setNetwork("");
    EXPECT_EQ(bar->getLastMessage(), std::nullopt);
    EXPECT_TRUE(bar->backgroundView()->isHidden());
}

TEST_F(StatusBarNotice, SubStringCutsAtTwiceTheLengthInDisplayUnits) {
    struct Case {
        std::optional<std::string> text;
        int length;
        std::string expected;
    };
    // In these rows the result is as many whole characters as fit into length units, a Latin
    // letter taking one and a Chinese character two. With length 2, "ab" fits and the c would make
    // 3; with length 1, even the first Chinese character is too wide and nothing is left.
    for (const Case& c : {
             Case{"abcdef", 2, "ab"}, Case{"中文abc", 1, ""}, Case{"", 3, ""}, Case{std::nullopt, 3, ""},
             Case{"abc", 5, "abc"}, Case{"abc", 0, ""}, Case{"a中文字b", 2, "a"},  // widths 1, 3: cut before "中"
             Case{"中文字幕", 2, "中"},                                            // 2, 4: cut before "文"
             Case{"ab😀cd", 2, "ab"},                                               // the pair is not split
         }) {
        EXPECT_EQ(CHSStatusBar::subString(c.text, c.length), c.expected)
            << c.text.value_or("<none>") << " " << c.length;
    }
}
