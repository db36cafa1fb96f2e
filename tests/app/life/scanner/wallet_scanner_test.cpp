/*
 * Opens the wallet's scanner through the shared opener table and shows codes to a simulated
 * camera. The code read travels from the scene through the scanner's capture session to a
 * recording delegate, which also notes whether that session was already gone. Other tests follow
 * the moving line and the overlay when the screen is covered and shown again, and check that
 * nothing starts without a camera or permission.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/life/life_screens.h"
#include "app/life/scanner/zod_oze_bar_scaner_vc.h"
#include "app/shell/screen_openers.h"
#include "platform/camera/camera_scene.h"
#include "platform/camera/capture_device.h"
#include "platform/ui/navigation_controller.h"
#include "tests/app/common/screen_fixture.h"

namespace {

using platform::CameraScene;
using platform::MetadataObjectType;

// Keeps every code handed over and, beside it, whether the scanner had dropped its session by
// then. A scanner of another class counts as not stopped.
class CodeRecorder : public YPQRCodeDelegate {
public:
    void YPQRCodeFinishWithViewController(const std::shared_ptr<ui::ViewController>& scanner,
                                          const std::string& code) override {
        codes.push_back(code);
        const auto wallet = std::dynamic_pointer_cast<ZodOze_BarScanerVC>(scanner);
        stoppedFirst.push_back(wallet && !wallet->captureSession());
    }
    std::vector<std::string> codes;
    std::vector<bool> stoppedFirst;
};

class LifeWalletScanner : public ScreenFixture {
protected:
    // Camera state and the opener table are shared by all tests, so both are reset before the life
    // screens are installed and the empty root is shown.
    void SetUp() override {
        ScreenFixture::SetUp();
        platform::CameraHardware::reset();
        ScreenOpeners::resetShared();
        LifeScreens::install(ScreenOpeners::shared());
        root = std::make_shared<ui::ViewController>();
        nav = std::make_shared<ui::NavigationController>(root);
        window->setRootViewController(nav);
        driver.runLayout();
    }
    // The screens are released first, while the camera and the base fixture they were running on
    // are still in place.
    void TearDown() override {
        nav.reset();
        root.reset();
        ScreenOpeners::resetShared();
        ScreenFixture::TearDown();
        platform::CameraHardware::reset();
    }
    // Makes the scanner the way the app does, by way of the opener table. The cast gives null if
    // the table made another class.
    std::shared_ptr<ZodOze_BarScanerVC> open() {
        auto scanner = std::dynamic_pointer_cast<ZodOze_BarScanerVC>(
            ScreenOpeners::make(ScreenOpeners::shared().walletScanner, "ZodOze_BarScanerVC", std::string("扫一扫"),
                                std::weak_ptr<YPQRCodeDelegate>(recorder)));
        nav->pushViewController(scanner, false);
        driver.runLayout();
        runUntilIdle();
        return scanner;
    }
    std::shared_ptr<ui::ViewController> root;
    std::shared_ptr<ui::NavigationController> nav;
    // The scanner is given only a weak pointer, so this member is what keeps the delegate alive.
    std::shared_ptr<CodeRecorder> recorder = std::make_shared<CodeRecorder>();
};

TEST_F(LifeWalletScanner, TheFirstQRCodeOfAnOpeningGoesToTheDelegateAsRead) {
    auto scanner = open();
    ASSERT_TRUE(scanner);
    EXPECT_EQ(scanner->getTitle(), "扫一扫");
    ASSERT_TRUE(scanner->captureSession());
    EXPECT_TRUE(scanner->captureSession()->isRunning());
    // The box over the middle third, the line at its top.
    const auto bounds = scanner->viewPreview()->bounds().size;
    const auto box = scanner->boxView()->frame();
    EXPECT_DOUBLE_EQ(box.x(), bounds.width / 6);
    // For a preview 568 high, the box starts at 468 / 4 = 117 and is 468 / 2 = 234 high.
    EXPECT_DOUBLE_EQ(box.y(), (bounds.height - 100) / 4);
    EXPECT_DOUBLE_EQ(box.height(), (bounds.height - 100) / 2);
    // The line starts at the box's top and takes its first step at once.
    EXPECT_DOUBLE_EQ(scanner->scanLayer()->frame().y(), ZodOze_BarScanerVC::kLineAdvance);

    // Bar codes are not read.
    CameraScene::showCode("6901234567892", MetadataObjectType::EAN13);
    runUntilIdle();
    EXPECT_TRUE(recorder->codes.empty());
    CameraScene::showCode("M001,S001,C01,1 北门");
    runUntilIdle();
    // The session ended with the first code, so this one must not reach the delegate.
    CameraScene::showCode("second");
    runUntilIdle();
    EXPECT_EQ(recorder->codes, std::vector<std::string>{"M001,S001,C01,1 北门"});
    // The session was dropped before the delegate was called, not after.
    EXPECT_EQ(recorder->stoppedFirst, std::vector<bool>{true});
    // The scanner does not leave by itself after a reading.
    EXPECT_EQ(nav->topViewController(), scanner) << "the delegate takes the scanner away";
}

TEST_F(LifeWalletScanner, TheLineWrapsPastTheBoxAndEachAppearanceDrawsOneOverlay) {
    auto scanner = open();
    const auto boxHeight = scanner->boxView()->frame().height();
    // Stops at the first position past the box's end. The limit of 200 steps turns a line that
    // does not move into a failed check instead of an endless loop.
    for (int i = 0; i < 200 && scanner->scanLayer()->frame().y() <= boxHeight; ++i) advance(0.1);
    EXPECT_GT(scanner->scanLayer()->frame().y(), boxHeight);
    // The line is seen past the end once, and the next step puts it back at 0.
    advance(0.1);
    EXPECT_DOUBLE_EQ(scanner->scanLayer()->frame().y(), 0);

    // Covered and shown again: a new session and one overlay, the old gone.
    const auto firstBox = scanner->boxView();
    // Covering the scanner ends its session; coming back starts another.
    nav->pushViewController(std::make_shared<ui::ViewController>(), false);
    runUntilIdle();
    EXPECT_FALSE(scanner->captureSession());
    nav->popViewController(false);
    runUntilIdle();
    ASSERT_TRUE(scanner->captureSession());
    EXPECT_TRUE(scanner->captureSession()->isRunning());
    EXPECT_FALSE(firstBox->superview());
    std::size_t boxes = 0;
    // Counts the current box among the preview's subviews, so adding it twice or not at all would
    // fail.
    for (const auto& view : scanner->viewPreview()->subviews()) boxes += view == scanner->boxView() ? 1 : 0;
    EXPECT_EQ(boxes, 1u);
}

TEST_F(LifeWalletScanner, WithoutACameraOrItsPermissionNothingStarts) {
    // The first pass has permission but no camera; the second has the cameras and is denied.
    for (bool permission : {true, false}) {
        // Brings back the cameras the first pass removed, so that only the permission differs in
        // the second.
        platform::CameraHardware::reset();
        if (permission) {
            // Both positions are removed, leaving no other camera to fall back on.
            platform::CameraHardware::setCameraAvailable(platform::CameraPosition::Back, false);
            platform::CameraHardware::setCameraAvailable(platform::CameraPosition::Front, false);
        } else {
            platform::CameraHardware::setAuthorization(platform::CameraAuthorization::Denied);
        }
        auto scanner = open();
        EXPECT_FALSE(scanner->captureSession());
        CameraScene::showCode("M001,S001,C01,1");
        runUntilIdle();
        EXPECT_TRUE(recorder->codes.empty());
        // The next pass then opens its scanner on the bare root again.
        nav->popToRootViewController(false);
        runUntilIdle();
    }
}

}  // namespace
