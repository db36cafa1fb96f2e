/*
 * Covers the group-picture cells: how member rows become a composed avatar, how pictures are
 * fetched and cached, and how the cell lays out its parts and reports long presses. Tests call
 * prepareCellWithData and inspect the composer's entries, tiles and total label, with
 * prepareForReuse standing between two uses of one cell. The fixture's local HTTP server supplies
 * the pictures, so arrival is awaited by running the loop. The contact cell is checked against the
 * same composition with a selection mark in front.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/contacts/lists/base_table_view_cell.h"
#include "app/contacts/lists/kq_contact_cell.h"
#include "app/contacts/lists/member_avatars.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/group_avatar_view.h"
#include "platform/ui/image_cache.h"
#include "platform/ui/image_view.h"
#include "tests/app/contacts/lists/lists_fixture.h"

namespace {

// Without a path the member has no picture, and the cell falls back to the default image.
SessionModel cellsMember(const std::string& name, std::optional<std::string> path = std::nullopt) {
    SessionModel member;
    member.name = name;
    member.imageURL = std::move(path);
    return member;
}

// Returns the initials in composer order, which lets the tests check both the choice of members
// and their order.
std::vector<std::string> cellsInitials(const ui::GroupAvatarView& composer) {
    std::vector<std::string> initials;
    for (const auto& entry : composer.entries()) initials.push_back(entry.initials);
    return initials;
}

// Keeps each reported index path, so a test can tell a missing report from a repeated one.
class CellsDelegate : public BaseTableCellDelegate {
public:
    void cellImageViewLongPressAtIndexPath(const ui::IndexPath& indexPath) override { pressed.push_back(indexPath); }
    std::vector<ui::IndexPath> pressed;
};

using ListsCellsTest = ListsTest;

TEST_F(ListsCellsTest, SixMembersComposeTheLastFourWalkedBackwardsWithTheTotal) {
    auto cell = std::make_shared<BaseTableViewCell>(ui::TableViewCellStyle::Default, "g");
    std::vector<SessionModel> rows;
    // Walking back from the end gives f6, e5, d4, c3 and so the initials F, E, D, C. The composer
    // holds four entries but still knows the total of six.
    for (const char* name : {"a1", "b2", "c3", "d4", "e5", "f6"}) rows.push_back(cellsMember(name));
    cell->prepareCellWithData(rows);
    const auto& composer = *cell->membersImageView();
    EXPECT_EQ(composer.totalEntries(), 6);
    EXPECT_EQ(cellsInitials(composer), (std::vector<std::string>{"F", "E", "D", "C"}));
    // Beyond four: three pictures and the number.
    EXPECT_EQ(composer.tileViews().size(), 3u);
    ASSERT_TRUE(composer.totalLabel());
    EXPECT_EQ(composer.totalLabel()->text(), "6");
    // No path: the default picture, the name as fallback text.
    EXPECT_EQ(composer.entries()[0].image, ui::Image::named("chatListCellHead.png"));

    // Preparing the same cell again replaces the six-member picture. Three members fit without a
    // number, so the total label must be gone too.
    cell->prepareCellWithData({cellsMember("x"), cellsMember("y"), cellsMember("z")});
    EXPECT_EQ(cell->membersImageView()->tileViews().size(), 3u);
    EXPECT_FALSE(cell->membersImageView()->totalLabel());
}

TEST_F(ListsCellsTest, AMissingPictureArrivesLaterOnlyWhileTheRowStillShowsIt) {
    // The routes must exist before a cell asks for the pictures.
    servePicture("/pic/a.png");
    servePicture("/pic/b.png");
    auto cell = std::make_shared<BaseTableViewCell>(ui::TableViewCellStyle::Default, "g");
    cell->prepareCellWithData({cellsMember("A", "/pic/a.png")});
    const auto placeholder = ui::Image::named("chatListCellHead.png");
    EXPECT_EQ(cell->membersImageView()->entries()[0].image, placeholder);  // not cached: nothing waits
    // The result of the wait is ignored, so a timeout shows up as a failure of the check that
    // follows.
    runUntil([&] { return cell->membersImageView()->entries()[0].image != placeholder; });
    EXPECT_NE(cell->membersImageView()->entries()[0].image, placeholder);
    // The cache key is the full address, with server base and "/city", not the short path stored
    // in the member.
    EXPECT_TRUE(ui::ImageCache::shared().imageForKey(address("/pic/a.png")));

    // Cached now: a new row shows it at once.
    auto again = std::make_shared<BaseTableViewCell>(ui::TableViewCellStyle::Default, "g");
    again->prepareCellWithData({cellsMember("A", "/pic/a.png")});
    EXPECT_NE(again->membersImageView()->entries()[0].image, placeholder);

    // Reused for another group before the picture came: the late picture is dropped.
    cell->prepareCellWithData({cellsMember("B", "/pic/b.png")});
    cell->prepareForReuse();
    cell->prepareCellWithData({cellsMember("C")});
    // Waiting for the disk entry makes sure the download has finished, and the idle run lets its
    // completion reach the cell. Checking earlier could pass merely because the picture had not
    // arrived.
    runUntil([&] { return ui::ImageCache::shared().diskContains(address("/pic/b.png")); });
    runUntilIdle();
    ASSERT_EQ(cell->membersImageView()->entries().size(), 1u);
    EXPECT_EQ(cell->membersImageView()->entries()[0].initials, "C");
    EXPECT_EQ(cell->membersImageView()->entries()[0].image, placeholder);
}

TEST_F(ListsCellsTest, ReuseClearsTheComposedPicturesAndLayoutPlacesTheParts) {
    auto cell = std::make_shared<BaseTableViewCell>(ui::TableViewCellStyle::Default, "g");
    cell->setFrame(ui::Rect(0, 0, 320, 50));
    cell->prepareCellWithData({cellsMember("A"), cellsMember("B")});
    // Both the entries and the tile views built from them must be emptied, or the next row would
    // briefly show the previous group.
    cell->prepareForReuse();
    EXPECT_TRUE(cell->membersImageView()->entries().empty());
    EXPECT_TRUE(cell->membersImageView()->tileViews().empty());

    cell->textLabel()->setText("name");
    cell->layoutSubviews();
    EXPECT_EQ(cell->membersImageView()->frame(), ui::Rect(10, 8, 34, 34));
    EXPECT_EQ(cell->imageView()->frame(), ui::Rect(10, 8, 34, 34));
    // The text starts at 54: the left edge 10, the picture width 34 and a gap of 10. The plain
    // image view shares its frame with the composed one.
    EXPECT_EQ(cell->textLabel()->frame().origin.x, 54);
    const auto content = cell->contentView()->bounds().size;
    // The line is one point high and sits on the lower edge of the content view, taking its width
    // from there.
    EXPECT_EQ(cell->bottomLineView()->frame(), ui::Rect(0, content.height - 1, content.width, 1));
}

TEST_F(ListsCellsTest, ALongPressReportsTheRowOnlyWithADelegateAndAnIndexPath) {
    auto cell = std::make_shared<BaseTableViewCell>(ui::TableViewCellStyle::Default, "g");
    cell->setFrame(ui::Rect(0, 0, 320, 50));
    window->addSubview(cell);
    auto delegate = std::make_shared<CellsDelegate>();

    // The gesture itself succeeds in both presses, yet nothing may be recorded until the delegate
    // and the index path are both set.
    ASSERT_TRUE(driver.longPress(cell));  // neither delegate nor index path
    cell->setDelegate(delegate);
    ASSERT_TRUE(driver.longPress(cell));  // no index path yet
    EXPECT_TRUE(delegate->pressed.empty());

    // From here the cell has both parts it needs, and the reported path must be this one.
    cell->setIndexPath(ui::IndexPath(1, 3));
    ASSERT_TRUE(driver.longPress(cell, 2.0));  // reported once, when the press begins
    ASSERT_EQ(delegate->pressed.size(), 1u);
    EXPECT_EQ(delegate->pressed[0], ui::IndexPath(1, 3));
    cell->removeFromSuperview();
}

TEST_F(ListsCellsTest, TheContactCellsMarkKeepsTheNotSelectedPicturesFrame) {
    auto cell = std::make_shared<KQ_ContactCell>(ui::TableViewCellStyle::Default, "c");
    cell->setFrame(ui::Rect(0, 0, 320, 50));
    const auto notSelected = ui::Image::named(KQ_ContactCell::kNotSelectedImage);
    // The image is dereferenced for its size below, so the test has to stop here if it is missing.
    ASSERT_TRUE(notSelected);
    // The mark shows the selected picture, yet its frame must come from the size of the
    // not-selected one, so the row does not shift when the mark changes.
    cell->selectImgView()->setImage(ui::Image::named(KQ_ContactCell::kSelectedImage));
    cell->layoutSubviews();
    const ui::Rect mark(10, 8, notSelected->size().width, notSelected->size().height);
    EXPECT_EQ(cell->selectImgView()->frame(), mark);
    // The avatar follows the mark after a gap of 5. The text then starts 44 further right, which
    // is the avatar width 34 plus 10, as in the base cell.
    const ui::Rect avatar(mark.origin.x + mark.size.width + 5, 8, 34, 34);
    EXPECT_EQ(cell->membersImageView()->frame(), avatar);
    EXPECT_EQ(cell->imageView()->frame(), avatar);
    EXPECT_EQ(cell->textLabel()->frame().origin.x, avatar.origin.x + 44);

    // Composition also runs backwards for fewer than four members, so A, B gives B, A.
    cell->prepareCellWithData({cellsMember("A"), cellsMember("B")});
    EXPECT_EQ(cellsInitials(*cell->membersImageView()), (std::vector<std::string>{"B", "A"}));
    cell->prepareForReuse();
    EXPECT_TRUE(cell->membersImageView()->tileViews().empty());
}

}  // namespace
