/*
 * Checks a conversation list cell without a table: values are set on it, layout is run by hand,
 * and the resulting labels, frames and member pictures are read back. The cells get a fixed frame
 * of 320 by 60, where positions matter, so the expected numbers can be exact.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/chat/conversations/chat_list_cell.h"
#include "platform/ui/group_avatar_view.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "tests/app/common/screen_fixture.h"

namespace {

using ConversationCellTest = ScreenFixture;

TEST_F(ConversationCellTest, TheBadgeShowsFromOneWithItsFontByCount) {
    auto cell = std::make_shared<ChatListCell>(ui::TableViewCellStyle::Value1, "c");
    cell->setFrame(ui::Rect(0, 0, 320, 60));
    struct Case {
        long long count;
        bool shown;
        ui::Float font;
        const char* text;
    };
    // One cell takes the counts in turn, so going from hidden at -3 to shown at 5 is covered as
    // well. The font does not follow the digit count alone: 5 gives 13 but 9 gives 10, and 42
    // gives 12 but 99 gives 10.
    for (const Case& c : std::vector<Case>{{0, false, 0, ""}, {-3, false, 0, ""}, {5, true, 13, "5"},
                                           {9, true, 10, "9"}, {42, true, 12, "42"}, {99, true, 10, "99"},
                                           {120, true, 10, "120"}}) {
        cell->setUnreadCount(c.count);
        cell->layoutSubviews();
        EXPECT_EQ(!cell->unreadLabel()->isHidden(), c.shown) << c.count;
        // Hidden badges are not checked further, so the font 0 and empty text in their rows are
        // fillers.
        if (c.shown) {
            EXPECT_EQ(cell->unreadLabel()->font().pointSize(), c.font) << c.count;
            EXPECT_EQ(cell->unreadLabel()->text(), c.text);
        }
    }
    // Selecting and highlighting keep it red.
    cell->setSelected(true, false);
    EXPECT_EQ(cell->unreadLabel()->backgroundColor(), ui::Color::red());
    cell->setHighlighted(true, false);
    EXPECT_EQ(cell->unreadLabel()->backgroundColor(), ui::Color::red());
}

TEST_F(ConversationCellTest, LayoutPlacesTheNameTextsAndLineAndTheMarkerStartsHidden) {
    auto cell = std::make_shared<ChatListCell>(ui::TableViewCellStyle::Value1, "c");
    cell->setFrame(ui::Rect(0, 0, 320, 60));
    EXPECT_TRUE(cell->atLabel()->isHidden());
    EXPECT_EQ(cell->atLabel()->text(), "有人@我");
    cell->setName("老王");
    EXPECT_EQ(cell->textLabel()->text(), "老王");  // at once
    cell->setDetailMsg("你好");
    cell->setTime("12:30");
    cell->setPlaceholderImage(ui::Image::named("chatListCellHead.png"));
    cell->layoutSubviews();
    // The picture ends at 10 + 30 = 40, and the name starts 10 further on, at 50.
    EXPECT_EQ(cell->imageView()->frame(), ui::Rect(10, 16, 30, 30));
    EXPECT_EQ(cell->imageView()->image(), ui::Image::named("chatListCellHead.png"));
    EXPECT_EQ(cell->textLabel()->frame(), ui::Rect(50, 7, 175, 20));
    EXPECT_EQ(cell->detailLabel()->text(), "你好");
    EXPECT_EQ(cell->timeLabel()->text(), "12:30");
    // The separator starts one point above the content's bottom edge.
    EXPECT_EQ(cell->lineView()->frame().origin.y, cell->contentView()->bounds().size.height - 1);
    EXPECT_EQ(ChatListCell::tableViewHeightForRowAtIndexPath(), 60);
}

TEST_F(ConversationCellTest, SixMembersGiveTheSixthToThirdPicturesAndAReusedCellShowsNone) {
    auto cell = std::make_shared<ChatListCell>(ui::TableViewCellStyle::Value1, "c");
    std::vector<SessionModel> rows;
    for (const char* name : {"a", "b", "c", "d", "e", "f"}) {
        SessionModel member;
        member.name = name;
        rows.push_back(member);
    }
    cell->prepareCellWithData(rows);
    const auto& entries = cell->membersImageView()->entries();
    ASSERT_EQ(entries.size(), 4u);
    // Pictures are taken from the end of the list: f, e, d and c fill the four places, and a and b
    // are left out. The total still counts all six.
    EXPECT_EQ(entries[0].initials, "F");
    EXPECT_EQ(entries[3].initials, "C");
    EXPECT_EQ(cell->membersImageView()->totalEntries(), 6);
    // A member without a picture of its own gets the default head image.
    EXPECT_EQ(entries[0].image, ui::Image::named("chatListCellHead.png"));
    // The pictures must go before the cell serves another row, or a one-to-one chat could show a
    // group's members.
    cell->prepareForReuse();
    EXPECT_TRUE(cell->membersImageView()->entries().empty());
}

}  // namespace
