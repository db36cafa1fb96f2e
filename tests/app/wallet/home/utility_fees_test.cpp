/*
 * Opens the two utility fee pages by title through the shared screen openers and checks their
 * layout, pictures and texts. SetUp installs the wallet's screens before either test looks one up.
 * The two lookup titles lead to different classes, although both pages show the same title.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/common/ui_image_view_custom.h"
#include "app/wallet/utility_fees/kq_jf_view_controller.h"
#include "app/wallet/utility_fees/zod_oze_jiaofei_vc.h"
#include "app/wallet/wallet_services.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/toast.h"
#include "tests/app/wallet/wallet_screens_fixture.h"

namespace {

class WalletUtilityFees : public WalletScreensTest {
protected:
    void SetUp() override {
        WalletScreensTest::SetUp();
        WalletServices::installScreens(ScreenOpeners::shared());
    }
};

TEST_F(WalletUtilityFees, FiveTilesInTwoRowsAndOneToastForAll) {
    auto screen = std::dynamic_pointer_cast<ZodOze_JiaofeiVC>(ScreenOpeners::shared().openByTitle("缴费"));
    ASSERT_TRUE(screen);
    push(screen);
    EXPECT_EQ(screen->getTitle(), "缴费");
    // Columns are 96 apart, a 64 wide tile plus a gap of 32, and rows 100 apart, an 80 high tile
    // plus 20.
    const struct {
        double x, y;
        const char* picture;
        const char* caption;
    } tiles[] = {{32, 32, "dian", "电 费"},    {128, 32, "shui", "水 费"}, {224, 32, "ran", "燃气费"},
                 {32, 132, "nuan", "暖气费"}, {128, 132, "hua", "话 费"}};
    // The table has five rows, so a larger kTileCount would read past its end.
    for (std::size_t i = 0; i < ZodOze_JiaofeiVC::kTileCount; ++i) {
        SCOPED_TRACE(tiles[i].caption);
        const auto& tile = screen->tile(i);
        EXPECT_EQ(tile->frame(), ui::Rect(tiles[i].x, tiles[i].y, 64, 80));
        ASSERT_TRUE(tile->imageView()->image());
        EXPECT_EQ(tile->imageView()->image()->name(), tiles[i].picture);
        EXPECT_EQ(tile->titleLable()->text(), tiles[i].caption);
        EXPECT_EQ(tile->titleLable()->textColor(), ui::Color::rgb(69, 69, 69));
        // Clears the previous tile's toast, so the list below holds only what this tap raised.
        ui::Toast::hideAll();
        ASSERT_TRUE(driver.tap(tile).ok());
        EXPECT_EQ(ui::Toast::visibleTexts(), std::vector<std::string>{"该功能正在开发，敬请期待"});
    }
    EXPECT_EQ(top(), screen);
}

TEST_F(WalletUtilityFees, ThePicturePageFillsTheScreenBelowTheBar) {
    auto screen = std::dynamic_pointer_cast<KQ_JFViewController>(ScreenOpeners::shared().openByTitle("缴费图片"));
    ASSERT_TRUE(screen);
    push(screen);
    EXPECT_EQ(screen->getTitle(), "缴费");
    // 504 is the screen height of 568 less 64 for the bars.
    EXPECT_EQ(screen->pictureView()->frame(), ui::Rect(0, 0, 320, 504));
    ASSERT_TRUE(screen->pictureView()->image());
    EXPECT_EQ(screen->pictureView()->image()->name(), "pay.png");
}

}  // namespace
