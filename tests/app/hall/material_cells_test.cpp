// The picture items, the material header, the attachment cells, the image
// viewer and the row of my applications, as a user meets them on a plain
// host screen.
#include <gtest/gtest.h>

#include "app/hall/materials/apply_cell.h"
#include "app/hall/materials/apply_section_header_reusable_view.h"
#include "app/hall/materials/image_avatar_browser.h"
#include "app/hall/materials/image_cell.h"
#include "app/hall/tracking/my_apply_cell.h"
#include "platform/camera/image_picker.h"
#include "platform/log/log.h"
#include "platform/log/memory_log_sink.h"
#include "platform/ui/action_sheet.h"
#include "platform/ui/activity_indicator_view.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/collection_view.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_item.h"
#include "tests/app/hall/hall_fixture.h"

namespace {

// The default size is 40 by 20, and the 2:1 shape matters: the viewer test expects this picture at
// 320 by 160 once it fills the width.
ui::ImagePtr cellsPicture(int shade = 40) { return ui::Image::fromColor(ui::Color::rgb(shade, 90, 200), {40, 20}); }

std::optional<platform::Bitmap> cellsBitmap() {
    auto bitmap = platform::Bitmap::create(8, 6);
    return bitmap;
}

// Keeps the reported indexes in order of arrival. Comparing the whole list with {3} therefore
// checks the number of calls as well as the index, and an empty list proves that nothing was
// reported.
class CountingBrowserDelegate : public ImageAvatarBrowserDelegate {
public:
    void deleteDidClick(int index) override { deleted.push_back(index); }
    std::vector<int> deleted;
};

// The fixture hosts one plain view controller and puts the cells under test into its view. The
// picker's availability and the viewer are static state shared by the whole process, so both are
// reset before and after each test. Otherwise a camera switched off or a viewer left open in one
// test would change the next one.
class MaterialCellsTest : public HallTest {
protected:
    void SetUp() override {
        HallTest::SetUp();
        platform::ImagePicker::resetAvailability();
        ImageAvatarBrowser::reset();
        screen = std::make_shared<ui::ViewController>();
        host(screen);
    }
    void TearDown() override {
        ImageAvatarBrowser::reset();
        platform::ImagePicker::resetAvailability();
        HallTest::TearDown();
    }
    // The cell in the host screen's view, laid out.
    template <class Cell>
    std::shared_ptr<Cell> attachment() {
        // The frame and the owning controller are set before the layout pass, because the inner
        // measures follow from the width of 320. A second call puts another cell at the same
        // place, which does no harm where only frames are read. Tests that tap use a single cell.
        auto cell = std::make_shared<Cell>();
        cell->setFrame(ui::Rect(0, 0, 320, 120));
        cell->setSuperVC(screen);
        screen->view()->addSubview(cell);
        driver.runLayout();
        return cell;
    }
    // Chooses a source in the cell's menu and picks a picture.
    void takePhoto(AttachmentCell& cell, const char* source) {
        // Walks the whole path of a user: the select button, the source in the menu, then the
        // picker. A failed ASSERT leaves just this helper and not the test that called it, so
        // callers check the resulting photo count themselves.
        ASSERT_TRUE(driver.tap(cell.selectButton()).ok());
        ASSERT_TRUE(driver.pressAlertButton(source).ok());
        auto picker = platform::ImagePicker::presented();
        ASSERT_TRUE(picker);
        ASSERT_TRUE(picker->pickImage(*cellsBitmap()));
        advance(1);
        driver.runLayout();
    }
    // Lays out first, so that the grid has built its items after a change. The cast gives null
    // when there is no item at the index or it is of another class, so callers assert the result
    // before using it.
    std::shared_ptr<ImageCell> gridItem(AttachmentCell& cell, int index) {
        driver.runLayout();
        return std::dynamic_pointer_cast<ImageCell>(
            cell.collectionView()->cellForItemAtIndexPath(ui::IndexPath::forItem(index, 0)));
    }

    std::shared_ptr<ui::ViewController> screen;
};

TEST_F(MaterialCellsTest, PictureItemsShowEachDisplayStateAndAReusedItemStartsClean) {
    ImageCellWithStatus withStatus(ui::Rect(0, 0, 70, 80));
    // In an item of 70 by 80 the label takes the bottom 20 points, from y 60. The picture is the
    // 60-point square above it, centred at x (70 - 60) / 2 = 5, and the spinner sits on the
    // picture's centre, (35, 30).
    EXPECT_EQ(withStatus.statusLabel()->frame(), ui::Rect(0, 60, 70, 20));
    EXPECT_EQ(withStatus.imageView()->frame(), ui::Rect(5, 0, 60, 60));
    EXPECT_EQ(withStatus.indicator()->center(), ui::Point(35, 30));
    ImageCellWithoutStatus without(ui::Rect(0, 0, 58, 46));
    // Without a label the picture takes the full height of 46, and x is (58 - 46) / 2 = 6.
    EXPECT_EQ(without.imageView()->frame(), ui::Rect(6, 0, 46, 46));
    EXPECT_FALSE(without.statusLabel());

    auto picture = cellsPicture();
    withStatus.showUploading(picture, "未审核");
    // While uploading, the picture is held back and the spinner takes its place, but the review
    // text can already be read.
    EXPECT_TRUE(withStatus.imageView()->isHidden());
    EXPECT_TRUE(withStatus.indicator()->isAnimating());
    EXPECT_EQ(withStatus.statusLabel()->text(), "未审核");

    // The same item given another record: visible, not spinning.
    withStatus.prepareForReuse();
    withStatus.showStored(picture, "", "已通过");
    EXPECT_FALSE(withStatus.imageView()->isHidden());
    EXPECT_FALSE(withStatus.indicator()->isAnimating());
    EXPECT_EQ(withStatus.imageView()->image(), picture);
    EXPECT_EQ(withStatus.statusLabel()->text(), "已通过");

    // No prepareForReuse comes before this call, so the add item itself has to clear the "已通过"
    // left by the stored picture.
    withStatus.showAddItem();
    ASSERT_TRUE(withStatus.imageView()->image());
    EXPECT_EQ(withStatus.imageView()->image()->name(), "addpic");
    EXPECT_EQ(withStatus.statusLabel()->text(), "");

    // "0" and "1" are the decided results. Other values fall back to "未审核", shown here with an
    // empty one and with the unknown "2".
    for (auto [fOk, text] : {std::pair{"0", "未通过"}, {"1", "已通过"}, {"", "未审核"}, {"2", "未审核"}})
        EXPECT_EQ(ImageCellWithStatus::reviewText(fOk), text) << fOk;
}

TEST_F(MaterialCellsTest, SectionHeaderHasItsLineAndTitle) {
    ApplySectionHeaderReusableView header(ui::Rect(0, 0, 320, 30));
    // Both parts keep a margin of 16 on each side: 320 - 2 * 16 = 288.
    EXPECT_EQ(header.lineView()->frame(), ui::Rect(16, 0, 288, 1));
    EXPECT_EQ(header.lineView()->backgroundColor(), ui::Color::rgb(230, 230, 230));
    EXPECT_EQ(header.titleLabel()->frame(), ui::Rect(16, 8, 288, 20));
}

TEST_F(MaterialCellsTest, AttachmentCellsDifferInTheirMeasures) {
    auto plain = attachment<ApplyCell>();
    auto status = attachment<ApplyCellWithStatus>();
    // The box and the grid are both 20 points taller in the cell with status, 104 against 84 and
    // 66 against 46. That makes room for the label under each picture.
    EXPECT_EQ(plain->boxView()->frame(), ui::Rect(16, 8, 288, 84));
    EXPECT_EQ(status->boxView()->frame(), ui::Rect(16, 8, 288, 104));
    EXPECT_EQ(plain->collectionView()->frame(), ui::Rect(24, 38, 272, 46));
    EXPECT_EQ(status->collectionView()->frame(), ui::Rect(24, 38, 272, 66));
    // The button sits in the grid's lower right corner: 246 + 50 = 24 + 272 = 296, and 54 + 30 =
    // 38 + 46 = 84.
    EXPECT_EQ(plain->selectButton()->frame(), ui::Rect(246, 54, 50, 30));
    EXPECT_EQ(plain->collectionView()->backgroundColor(), ui::Color::red());
    EXPECT_EQ(status->collectionView()->backgroundColor(), ui::Color::white());
}

TEST_F(MaterialCellsTest, TheFifthPhotoHidesSelectAndADeletionShowsItAgain) {
    auto cell = attachment<ApplyCellWithStatus>();
    for (int i = 0; i < 5; ++i) {
        // Checked before each photo, so the button has to stay through the first four and go away
        // only with the fifth. The sources alternate, album for even i and camera for odd i, to
        // show that both feed the same array.
        EXPECT_FALSE(cell->selectButton()->isHidden()) << i;
        takePhoto(*cell, i % 2 ? "拍照" : "从手机相册选择");
    }
    ASSERT_EQ(cell->imageArray().size(), 5u);
    EXPECT_TRUE(cell->selectButton()->isHidden());
    EXPECT_EQ(cell->imageArray()[0].status, "");

    // A tap opens the viewer; "删除" confirmed removes that photo.
    auto item = gridItem(*cell, 2);
    ASSERT_TRUE(item);
    ASSERT_TRUE(driver.tap(item).ok());
    ASSERT_TRUE(ImageAvatarBrowser::isShown());
    // The two presses hit different things that share a title. The first is the viewer's button in
    // the navigation bar, which asks the question, and the second is the answer that confirms it.
    ASSERT_TRUE(driver.tapBarButton("删除").ok());
    ASSERT_TRUE(driver.pressAlertButton("删除").ok());
    EXPECT_FALSE(ImageAvatarBrowser::isShown());
    EXPECT_EQ(cell->imageArray().size(), 4u);
    EXPECT_FALSE(cell->selectButton()->isHidden());
}

TEST_F(MaterialCellsTest, NoCameraAlertsNoAlbumAndTheLibraryDoNothing) {
    auto sink = std::make_shared<platform::MemoryLogSink>();
    auto guard = platform::installLogSink(sink);
    auto cell = attachment<ApplyCell>();
    // Switched off before the menu opens. The fixture's TearDown makes both sources available
    // again.
    platform::ImagePicker::setSourceAvailable(platform::ImagePickerSource::Camera, false);
    platform::ImagePicker::setSourceAvailable(platform::ImagePickerSource::PhotoLibrary, false);

    ASSERT_TRUE(driver.tap(cell->selectButton()).ok());
    ASSERT_TRUE(driver.pressAlertButton("拍照").ok());
    auto alerts = ui::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->title(), "提醒");
    EXPECT_EQ(alerts[0]->message(), "您的设备没有相机");
    // The alert has to be closed here, because the loop below expects no visible alerts and would
    // otherwise find this one.
    ASSERT_TRUE(driver.pressAlertButton("确定").ok());
    advance(1);

    // Unlike the camera, these two choices give the user no message. Each pass opens the menu
    // afresh, since choosing an entry closes it.
    for (const char* source : {"从手机相册选择", "我的资料库"}) {
        ASSERT_TRUE(driver.tap(cell->selectButton()).ok());
        ASSERT_TRUE(driver.pressAlertButton(source).ok());
        advance(1);
        EXPECT_FALSE(platform::ImagePicker::presented()) << source;
        EXPECT_TRUE(ui::AlertView::visibleAlerts().empty()) << source;
    }
    // The log line is the one trace left by these choices. It shows that the entry was handled and
    // not merely ignored by the menu.
    EXPECT_TRUE(sink->contains("document library"));
    EXPECT_TRUE(cell->imageArray().empty());
}

TEST_F(MaterialCellsTest, ViewerOpensOnlyWithAPictureAndGivesBackTheRightButton) {
    // The screen gets a button of its own first, because the viewer borrows that place in the bar
    // and has to put this same object back.
    auto own = ui::BarButtonItem::withTitle("编辑");
    screen->navigationItem()->setRightBarButtonItem(own);
    auto origin = std::make_shared<ui::ImageView>(ui::Rect(20, 100, 80, 80));
    screen->view()->addSubview(origin);
    auto delegate = std::make_shared<CountingBrowserDelegate>();

    // Without a picture the call must leave no trace, so the bar button is checked along with the
    // shown state. The 3 is the index the delegate would be told.
    ImageAvatarBrowser::showImage(origin, nullptr, screen, delegate, 3);
    EXPECT_FALSE(ImageAvatarBrowser::isShown());
    EXPECT_EQ(screen->navigationItem()->rightBarButtonItem(), own);

    ImageAvatarBrowser::showImage(origin, cellsPicture(), screen, delegate, 3);
    ASSERT_TRUE(ImageAvatarBrowser::isShown());
    EXPECT_EQ(screen->navigationItem()->rightBarButtonItem()->displayTitle(), "删除");
    // The source view turns transparent as soon as the viewer opens, so the picture isn't seen
    // twice during the animation. Closing has to restore the alpha to 1.
    EXPECT_EQ(origin->alpha(), 0);
    // The frames are read after the opening animation. The 40 by 20 picture grows to 320 by 160,
    // and its y is (504 - 160) / 2 = 172, counted from below the bar.
    advance(1);
    // Full width, its aspect kept, centred below the bar.
    EXPECT_EQ(ImageAvatarBrowser::shownImageView()->frame(), ui::Rect(0, (568 - 64 - 160) / 2.0, 320, 160));
    EXPECT_EQ(ImageAvatarBrowser::backdrop()->frame(), ui::Rect(0, 64, 320, 504));

    // Cancelling the question leaves it open.
    ASSERT_TRUE(driver.tapBarButton("删除").ok());
    ASSERT_TRUE(driver.pressAlertButton("取消").ok());
    EXPECT_TRUE(ImageAvatarBrowser::isShown());

    // A tap on the backdrop closes it; the screen has its own button again.
    ASSERT_TRUE(driver.tapGesture(ImageAvatarBrowser::backdrop()).ok());
    // Closing by a tap is animated, so the restored button and alpha are read once time has moved
    // on. A confirmed deletion, further down, is checked without such a wait.
    advance(1);
    EXPECT_FALSE(ImageAvatarBrowser::isShown());
    EXPECT_EQ(screen->navigationItem()->rightBarButtonItem(), own);
    EXPECT_EQ(origin->alpha(), 1);
    // Neither the cancelled question nor the tap on the backdrop may count as a deletion.
    EXPECT_TRUE(delegate->deleted.empty());

    // Confirmed: the delegate hears the caller's action.
    ImageAvatarBrowser::showImage(origin, cellsPicture(), screen, delegate, 3);
    ASSERT_TRUE(driver.tapBarButton("删除").ok());
    ASSERT_TRUE(driver.pressAlertButton("删除").ok());
    EXPECT_EQ(delegate->deleted, std::vector<int>{3});
    EXPECT_FALSE(ImageAvatarBrowser::isShown());
    EXPECT_EQ(screen->navigationItem()->rightBarButtonItem(), own);
}

TEST_F(MaterialCellsTest, MyApplyRowLaysOutItsLabels) {
    MyApplyCell row;
    EXPECT_EQ(row.titleLabel()->frame(), ui::Rect(16, 5, 310, 30));
    // The columns are thirds of the width inside the margins, (320 - 32) / 3 = 96. The number
    // takes two of them, 192, and the state takes the last one, from 16 + 192 = 208.
    EXPECT_EQ(row.idLabel()->frame(), ui::Rect(16, 35, 192, 20));
    EXPECT_EQ(row.departmentLabel()->frame(), ui::Rect(16, 55, 96, 20));
    EXPECT_EQ(row.clockView()->frame(), ui::Rect(76, 55, 20, 20));
    EXPECT_EQ(row.dateLabel()->frame(), ui::Rect(96, 55, 182, 20));
    EXPECT_EQ(row.statusLabel()->frame(), ui::Rect(208, 50, 96, 30));
    EXPECT_EQ(row.statusLabel()->textAlignment(), ui::TextAlignment::Right);
    EXPECT_EQ(row.departmentLabel()->textColor(), ui::Color::rgb(71, 201, 188));
    ASSERT_TRUE(row.clockView()->image());

    // An empty optional means that the state has no colour of its own, so the label keeps its
    // default. States "0" and "7" share one colour, as do "2" and "4".
    const std::pair<const char*, std::optional<ui::Color>> colours[] = {
        {"0", ui::Color::rgb(182, 36, 36)}, {"7", ui::Color::rgb(182, 36, 36)}, {"1", ui::Color::rgb(230, 230, 230)},
        {"2", ui::Color::rgb(203, 190, 61)}, {"4", ui::Color::rgb(203, 190, 61)}, {"5", ui::Color::rgb(31, 126, 47)},
        {"3", std::nullopt},                 {"", std::nullopt},
    };
    for (const auto& [status, colour] : colours) EXPECT_EQ(MyApplyCell::statusColor(status), colour) << status;
}

}  // namespace
