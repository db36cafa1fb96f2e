/*
 * Checks how a group avatar splits its square into picture tiles, when it gives up a tile to show
 * a number, and how initials stand in for absent pictures. Both tests set the total, add the
 * entries in order and call relayout() before they read tiles or labels.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/group_avatar_view.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

namespace {

ui::ImagePtr groupAvatarPicture() { return ui::Image::fromColor(ui::Color::blue(), ui::Size(4, 4)); }

TEST(GroupAvatarViewTest, TilesFollowTheNumberOfEntriesAndBeyondFourTheTotalShows) {
    struct Case {
        int entries;
        int total;
        std::size_t pictures;
        bool numbered;
    };
    // With 4 entries of a total of 6, three pictures are shown and the number takes the fourth
    // place. It reads "6", the whole total, not the 3 left out. With exactly 4 of 4 there is no
    // number.
    for (const Case& c : std::vector<Case>{{1, 1, 1, false}, {2, 2, 2, false}, {3, 3, 3, false},
                                           {4, 4, 4, false}, {4, 6, 3, true}, {0, 0, 0, false}}) {
        auto view = std::make_shared<ui::GroupAvatarView>(ui::Rect(0, 0, 41, 41));
        view->setTotalEntries(c.total);
        for (int i = 0; i < c.entries; ++i) view->addImage(groupAvatarPicture(), "x");
        view->relayout();
        EXPECT_EQ(view->tileViews().size(), c.pictures) << c.entries << "/" << c.total;
        EXPECT_EQ(static_cast<bool>(view->totalLabel()), c.numbered);
        if (c.numbered) {
            EXPECT_EQ(view->totalLabel()->text(), std::to_string(c.total));
        }
        for (const auto& tile : view->tileViews()) {
            // A side of 41 does not halve into whole points, so tiles rounded up would stick out
            // past the edge.
            const ui::Rect frame = tile->frame();
            EXPECT_GE(frame.origin.x, 0);
            EXPECT_LE(frame.origin.x + frame.size.width, 41);
            EXPECT_LE(frame.origin.y + frame.size.height, 41);
        }
    }
}

TEST(GroupAvatarViewTest, EntriesWithoutPicturesShowTheirInitialsUntilAPictureComes) {
    auto view = std::make_shared<ui::GroupAvatarView>(ui::Rect(0, 0, 30, 30));
    view->setTotalEntries(2);
    view->addImage(nullptr, ui::initialsOf("zhang"));
    view->addImage(groupAvatarPicture(), ui::initialsOf("李四"));
    view->relayout();
    // Both entries have a label, and a picture only hides it, so the indexes match the order of
    // adding.
    ASSERT_EQ(view->initialsLabels().size(), 2u);
    EXPECT_EQ(view->initialsLabels()[0]->text(), "Z");
    EXPECT_FALSE(view->initialsLabels()[0]->isHidden());
    EXPECT_EQ(view->initialsLabels()[1]->text(), "李");
    EXPECT_TRUE(view->initialsLabels()[1]->isHidden());

    // Read before the picture is set; the later check needs it to have grown by the time reset()
    // returns.
    const auto generation = view->generation();
    view->setImageAt(0, groupAvatarPicture());
    EXPECT_TRUE(view->initialsLabels()[0]->isHidden());
    view->setImageAt(7, groupAvatarPicture());  // out of range: nothing

    view->reset();
    EXPECT_GT(view->generation(), generation);
    EXPECT_TRUE(view->entries().empty());
    EXPECT_TRUE(view->tileViews().empty());
    EXPECT_EQ(ui::initialsOf(""), "");
}

}  // namespace
