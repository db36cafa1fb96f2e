/*
 * Places a link label in a real window, taps it through the driver and checks which addresses
 * reach the link handler. The handler appends to a vector in the fixture, so a tap that opens
 * nothing leaves the vector as it was. Link ranges count UTF-16 units, and links that do not fit
 * the text are discarded when the text is set.
 */
#include "platform/ui/link_label.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/utf16.h"
#include "platform/ui/driver/driver.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"
#include "tests/support/main_loop_fixture.h"

using namespace ui;

namespace {

class LinkLabelTest : public MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        window = std::make_shared<Window>();
        window->makeKeyAndVisible();
        auto screen = std::make_shared<ViewController>();
        window->setRootViewController(screen);
        label = std::make_shared<LinkLabel>(Rect(20, 100, 200, 90));
        // Zero means no limit on lines, so the long text can wrap within the 200-point width.
        label->setNumberOfLines(0);
        label->setLineBreakMode(LineBreakMode::WordWrap);
        label->setFont(Font::systemFont(14));
        label->setLinkHandler([this](const std::string& address) { opened.push_back(address); });
        screen->view()->addSubview(label);
        runUntilIdle();
    }
    void TearDown() override {
        // The controller, and the label in its view, leave the window before the window itself is
        // released.
        window->setRootViewController(nullptr);
        window.reset();
        MainLoopTest::TearDown();
    }
    // The driver taps in window coordinates, so the label's point is converted first.
    void tapAt(Point inLabel) { ASSERT_TRUE(driver.tapAt(label->convertPointToView(inLabel, nullptr)).ok()); }

    std::shared_ptr<Window> window;
    std::shared_ptr<LinkLabel> label;
    std::vector<std::string> opened;
    Driver driver;
};

TEST_F(LinkLabelTest, OnlyATapOnALinksCharactersOpensIt) {
    // A lead long enough to wrap, then the link: it may start on any line.
    const std::string lead = "为验证身份,我们将会发送短信验证码到您的手机点击下一步代表已阅读并同意";
    const std::string title = "《服务协议》";
    // The range is counted in UTF-16 units and not in bytes of the string: the title is 6 units
    // long but 18 bytes in UTF-8.
    label->setText(lead + title + " 以及", {{Range(platform::utf16Length(lead), platform::utf16Length(title)), "https://a.example/p"}});
    ASSERT_EQ(label->links().size(), 1u);
    const auto rects = label->rectsForLink(0);
    ASSERT_FALSE(rects.empty());
    for (const Rect& r : rects) {
        EXPECT_GT(r.width(), 0);
        // Half a point of slack allows for rounding in the text measurement.
        EXPECT_LE(r.maxX(), label->bounds().width() + 0.5);
    }
    ASSERT_TRUE(label->attributedText());

    // One line height above the link's first rectangle, at the left edge, is still text but not
    // link.
    tapAt({1, rects.front().midY() - rects.front().height()});  // the lead's first line
    EXPECT_TRUE(opened.empty());
    tapAt({rects.front().midX(), rects.front().midY()});
    EXPECT_EQ(opened, std::vector<std::string>{"https://a.example/p"});
    tapAt({199, 89});  // below and after the text
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(LinkLabelTest, LinksOutsideTheTextAreDropped) {
    // The text has 3 units. Range(1, 5) would end at 6 and Range(0, 0) covers nothing, so both are
    // dropped; Range(0, 1) covers "a" and stays.
    label->setText("abc", {{Range(1, 5), "https://x.example"}, {Range(0, 0), "https://y.example"}, {Range(0, 1), "ok"}});
    ASSERT_EQ(label->links().size(), 1u);
    EXPECT_EQ(label->links()[0].address, "ok");
    // Setting a text again replaces the earlier links as well, and without links no attributed
    // text is made.
    label->setText("plain", {});
    EXPECT_FALSE(label->attributedText());
    // A text without links still shows.
    EXPECT_EQ(label->text(), "plain");
    EXPECT_FALSE(label->linkAtPoint({2, 45}));
}

}  // namespace
