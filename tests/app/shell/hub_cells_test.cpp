/*
 * Builds the hub's cells directly, without the page or a server, and checks them as made and after
 * their setters have run. The count setters produce coloured titles, which colourPattern turns
 * into a string of letters, so that a table row can state the colouring beside the text. Expected
 * frames are worked out from the screen's width, which the cells use when they are made.
 */
#include <gtest/gtest.h>

#include "app/life/child_data_model.h"
#include "app/shell/hub/hub_text.h"
#include "app/shell/hub/my_life_cells.h"
#include "platform/ui/screen.h"
#include "tests/app/common/screen_fixture.h"

namespace {

using HubCellsTest = ScreenFixture;

// Each character's colour: N for the number colour, T for the text colour,
// ? for anything else.
std::string colourPattern(const ui::AttributedString& text) {
    std::string out;
    for (std::size_t i = 0; i < text.length(); ++i) {
        const auto c = text.attributesAt(i).foregroundColor;
        out += c == HubText::kNumberColor ? 'N' : c == HubText::kTextColor ? 'T' : '?';
    }
    return out;
}

// The colour goes to the first match in the finished title, which need not be the number that was
// passed. The prefix "第1", the number "1" and "次" give 第11次 and the pattern TNTT: the prefix's own
// digit is coloured, the number after it is not.
TEST_F(HubCellsTest, CountSettersColourOnlyTheNumber) {
    MyNotificationCountCell notices;
    MyHotNewsCountCell posts;
    // Before a count is set, the placeholders.
    EXPECT_EQ(notices.unreadCount()->titleForState(ui::ControlState::Normal), "未读123条");
    EXPECT_EQ(posts.commentCount()->titleForState(ui::ControlState::Normal), "评论123条");
    struct Case {
        std::function<void()> set;
        std::shared_ptr<ui::Button> button;
        std::string text, pattern;
    };
    // A setter replaces the whole title, words included: 评论123条 becomes 未读评论35条. With an empty
    // number there is nothing to colour, so the last row is plain T.
    const Case cases[] = {
        {[&] { notices.setUnreadNum("12"); }, notices.unreadCount(), "未读12条", "TTNNT"},
        {[&] { notices.setReplyNum("0"); }, notices.replyCount(), "反馈0条", "TTNT"},
        {[&] { posts.setPublishedNum("7"); }, posts.publishedCount(), "已发布7条", "TTTNT"},
        {[&] { posts.setCommentNum("35"); }, posts.commentCount(), "未读评论35条", "TTTTNNT"},
        {[&] { notices.setUnreadNum(""); }, notices.unreadCount(), "未读条", "TTT"},
    };
    for (const auto& c : cases) {
        c.set();
        // Read as an attributed title, because the plain title checked above carries no colours;
        // it is null if a setter did not set one.
        auto title = c.button->attributedTitleForState(ui::ControlState::Normal);
        ASSERT_TRUE(title);
        EXPECT_EQ(title->string(), c.text);
        EXPECT_EQ(colourPattern(*title), c.pattern) << c.text;
    }
    // Each title shows whole beside its picture.
    auto shortcuts = std::make_shared<MyCommunityCell>();
    for (const auto& button : {notices.unreadCount(), notices.replyCount(), shortcuts->bmzxBtn, shortcuts->wdljBtn}) {
        button->layoutIfNeeded();
        const auto label = button->titleLabel();
        EXPECT_LE(label->sizeThatFits({ui::kFloatMax, ui::kFloatMax}).width, label->frame().size.width + 0.5)
            << label->text();
        EXPECT_GE(label->frame().minX(), button->imageView()->frame().maxX() + 10 - 0.5) << label->text();
    }
    // Only the first occurrence of the number is orange.
    EXPECT_EQ(colourPattern(HubText::number("第1", "1", "次", ui::Font::systemFont(14))), "TNTT");
    EXPECT_FALSE(notices.unreadCount()->isUserInteractionEnabled());
    EXPECT_TRUE(notices.replyCount()->isUserInteractionEnabled());
}

TEST_F(HubCellsTest, AHeadRowAsCreatedAndWithChildren) {
    auto cell = std::make_shared<MyLifeHeadCell>();
    auto& head = *cell;
    const ui::Float W = ui::Screen::main().bounds().size.width;
    EXPECT_TRUE(head.MLARRowImage->isHidden());
    EXPECT_TRUE(head.MLRightBtn->isHidden());
    EXPECT_FALSE(head.MLGoView->isHidden());
    EXPECT_EQ(head.MLRightBtn->superview().get(), static_cast<ui::View*>(&head));  // above the content view
    EXPECT_EQ(head.MLTipLabel->frame(), ui::Rect(W - 190, 0, 180, 45));
    head.setGoHidden(true);
    EXPECT_TRUE(head.MLGoView->isHidden());

    head.updateViewFrameWith({});
    EXPECT_EQ(head.MLRightBtn->frame(), ui::Rect(W - 80, 0, 80, 45));
    EXPECT_TRUE(head.MLARRowImage->isHidden());
    // One child moves the button 20 to the left, so its right edge goes from W to W - 20, and the
    // arrow appears.
    head.updateViewFrameWith({ChildDataModel{}});
    EXPECT_EQ(head.MLRightBtn->frame(), ui::Rect(W - 100, 0, 80, 45));
    EXPECT_FALSE(head.MLARRowImage->isHidden());
    // An empty list again: back at the edge, the arrow as it was.
    head.updateViewFrameWith({});
    EXPECT_EQ(head.MLRightBtn->frame(), ui::Rect(W - 80, 0, 80, 45));
    EXPECT_FALSE(head.MLARRowImage->isHidden());
}

TEST_F(HubCellsTest, CellsLayOutAtTheScreenWidthOfTheirMaking) {
    // Has to come before the cells are made, or their frames would follow the earlier width. At
    // 375 the wallet's labels are centred at 93.75 and 281.25, the middles of the two halves, and
    // its right button starts at 187.5.
    ui::Screen::main().setBounds(ui::Rect(0, 0, 375, 667));
    MyWalletCell wallet;
    EXPECT_EQ(wallet.MWAccountLabel->center(), ui::Point(375.0 / 4, 55));
    EXPECT_EQ(wallet.MWCardLabel->center(), ui::Point(3 * 375.0 / 4, 55));
    EXPECT_EQ(wallet.MWAccountLabel->text(), "0.00元");
    EXPECT_EQ(wallet.MWCardLabel->text(), "0张");
    EXPECT_EQ(wallet.MWRightBtn->frame(), ui::Rect(375.0 / 2, 0, 375.0 / 2, 85));
    MFSearchResultCell summary;
    EXPECT_EQ(summary.MFPointLabel->frame(), ui::Rect(2 * 375.0 / 3, 0, 375.0 / 3, 45));
    MyFundSearchCell fund;
    EXPECT_EQ(fund.FundLable->frame(), ui::Rect(375 - 170, 0, 160, 45));
    EXPECT_TRUE(fund.FundCarBtn->isHidden());
    MyCommunityCell shortcuts;
    EXPECT_EQ(shortcuts.wdljBtn->titleForState(ui::ControlState::Normal), "我的邻居");
    EXPECT_EQ(shortcuts.line->alpha(), 0.5);
}

}  // namespace
