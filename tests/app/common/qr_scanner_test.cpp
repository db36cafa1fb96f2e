/*
 * Drives the QR scan page against a simulated camera. A test pushes the page, holds codes or
 * pictures up to it through CameraScene, then checks what the page's block received and which
 * controller is on top. The fixture builds the stack root, opener, scan page, and collects the
 * block's calls in results. Results travel through the main queue, so runUntilIdle has to run
 * before they can be checked, while advance plays out the push and pop animations. Camera settings
 * are static and shared between tests, hence the resets around each one. The console tests at the
 * end reach the same page through typed commands.
 */
#include "app/common/kq_qr_view_controller.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/common/qr_console_commands.h"
#include "platform/camera/camera_scene.h"
#include "platform/camera/capture_device.h"
#include "platform/camera/qr_code.h"
#include "platform/image/png_codec.h"
#include "platform/store/atomic_file.h"
#include "platform/ui/console/console.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/painter.h"
#include "platform/ui/render/view_renderer.h"
#include "tests/app/common/screen_fixture.h"
#include "tests/support/sandbox_home.h"

using platform::CameraScene;
using platform::MetadataObjectType;

namespace {

class Opener : public KQ_BaseViewController {};

// One call of the page's block, with the circumstances sampled inside the call, since both can
// have changed by the time a test looks.
struct Result {
    // Empty when the camera reported without any code, which differs from a code with empty text.
    std::optional<std::string> text;
    bool onMainLoop = false;
    // True when the pop had already replaced the top controller as the block ran, even if its
    // animation was still under way.
    bool pageGoneFromTop = false;
};

class QRScanner : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        platform::CameraHardware::reset();
        // Two plain pages lie under the scanner so that a pop too many shows: it would leave root
        // on top, where the tests expect opener.
        root = std::make_shared<Opener>();
        opener = std::make_shared<Opener>();
        nav = std::make_shared<ui::NavigationController>(root);
        nav->pushViewController(opener, false);
        window->setRootViewController(nav);
        driver.runLayout();
    }
    void TearDown() override {
        // The test's own references go before the base fixture is torn down, and the camera is
        // reset last, once no page from this test is needed any more.
        scanner.reset();
        opener.reset();
        root.reset();
        nav.reset();
        ScreenFixture::TearDown();
        platform::CameraHardware::reset();
    }

    // Pushes a fresh scan page whose block records what it hands over.
    void openScanner() {
        scanner = std::make_shared<KQ_QRViewController>();
        // The page stores the block, so a strong capture of the page inside it would be a cycle
        // and the page could never expire.
        std::weak_ptr<KQ_QRViewController> weak = scanner;
        scanner->setQRUrlBlock([this, weak](const std::optional<std::string>& text) {
            // If the page were already destroyed, lock() would give null, which also differs from
            // the top controller, so the flag still reads as gone.
            results.push_back({text, platform::RunLoop::main().isLoopThread(),
                               nav->topViewController() != weak.lock()});
        });
        nav->pushViewController(scanner, true);
        // Lets the animated push finish before the layout pass, so frames are checked and taps
        // land on a settled page.
        advance(0.4);
        driver.runLayout();
    }
    // Renders the text as a QR code, stores it as a PNG in the sandbox and returns the path. The
    // file name is fixed, so a second call in one test replaces the first picture. EXPECT is used
    // because gtest's ASSERT macros need a function returning void.
    std::string writeQRPicture(const std::string& text) {
        const auto qr = platform::renderQRCode(text, 6, 4);
        EXPECT_TRUE(qr);
        const auto png = platform::encodePNG(*qr);
        const std::string path = home.file("tmp/code.png");
        EXPECT_TRUE(platform::writeFileAtomically(path, *png));
        return path;
    }

    SandboxHome home;
    std::shared_ptr<Opener> root, opener;
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<KQ_QRViewController> scanner;
    std::vector<Result> results;
};

}  // namespace

TEST_F(QRScanner, PageSetsUpTheCameraOverlayAndBackButton) {
    openScanner();
    EXPECT_TRUE(nav->isNavigationBarHidden());
    EXPECT_EQ(scanner->pageName(), "扫一扫");

    ASSERT_TRUE(scanner->input());
    EXPECT_EQ(scanner->device()->position(), platform::CameraPosition::Back);
    EXPECT_TRUE(scanner->session()->isRunning());
    EXPECT_EQ(scanner->session()->sessionPreset(), platform::kCapturePresetHigh);
    EXPECT_EQ(scanner->output()->metadataObjectTypes(), std::vector<MetadataObjectType>{MetadataObjectType::QRCode});

    // The order is checked as well as the count: the preview comes first, the overlay follows, and
    // the back button is last, so neither of the others covers it.
    const auto& subviews = scanner->view()->subviews();
    ASSERT_EQ(subviews.size(), 3u);
    EXPECT_EQ(subviews[0], scanner->preview());
    EXPECT_EQ(scanner->preview()->frame(), scanner->view()->bounds());
    EXPECT_EQ(scanner->preview()->videoGravity(), CaptureVideoPreviewView::VideoGravity::Resize);
    EXPECT_EQ(subviews[1], scanner->qrView());
    EXPECT_EQ(scanner->qrView()->frame(), ui::Rect(0, 0, 320, 568));
    EXPECT_EQ(scanner->qrView()->transparentArea(), ui::Size(200, 200));
    EXPECT_EQ(scanner->qrView()->backgroundColor(), ui::Color::clear());
    EXPECT_EQ(subviews[2], scanner->backButton());
    EXPECT_EQ(scanner->backButton()->frame(), ui::Rect(20, 20, 50, 50));
    EXPECT_EQ(scanner->backButton()->titleForState(ui::ControlState::Normal), "返回");

    // The area is a fraction of the view with its axes swapped, x running along the screen's
    // height. For the 200 by 200 window on a 320 by 568 view, x is 184/568 = 0.3239 and width
    // 200/568 = 0.3521, while y is 60/320 = 0.1875 and height 200/320 = 0.625.
    const platform::NormalizedRect area = scanner->output()->rectOfInterest();
    EXPECT_NEAR(area.x, 0.3239, 5e-5);
    EXPECT_NEAR(area.y, 0.1875, 5e-5);
    EXPECT_NEAR(area.width, 0.3521, 5e-5);
    EXPECT_NEAR(area.height, 0.625, 5e-5);
}

TEST_F(QRScanner, ScannedCodeReachesTheBlockOnceOnTheMainQueueAfterThePop) {
    openScanner();
    // showCode returns how many scanners the code reached. Here it is one, yet the block has not
    // run because the result is still queued.
    EXPECT_EQ(CameraScene::showCode("id=12345678"), 1u);
    EXPECT_TRUE(results.empty());  // delivered through the main queue
    runUntilIdle();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].text, "id=12345678");
    EXPECT_TRUE(results[0].onMainLoop);
    EXPECT_TRUE(results[0].pageGoneFromTop);
    EXPECT_FALSE(scanner->session()->isRunning());

    advance(0.4);
    EXPECT_EQ(nav->topViewController(), opener);
    // The session stopped when the first code was read, so this code reaches no scanner. Opener
    // must stay on top, which shows that no second pop was queued.
    EXPECT_EQ(CameraScene::showCode("id=87654321"), 0u);
    runUntilIdle();
    EXPECT_EQ(results.size(), 1u);
    EXPECT_EQ(nav->topViewController(), opener);

    // Nothing keeps the page alive once it has gone.
    std::weak_ptr<KQ_QRViewController> gone = scanner;
    // The overlay is watched separately because it could outlive the page, for example if
    // something that moves its scan line held on to it.
    std::weak_ptr<ui::View> overlay = scanner->qrView();
    scanner.reset();
    // Moves the clock a little before the check, so a reference that is dropped within this 0.1
    // seconds does not count as a leak.
    advance(0.1);
    EXPECT_TRUE(gone.expired());
    EXPECT_TRUE(overlay.expired());
}

// Both codes are shown before the queue is drained, so stopping the session when a result is
// handled would come too late by itself. The first code must win, and opener on top proves there
// was a single pop.
TEST_F(QRScanner, TwoReportsInOneTurnGiveOneResultAndOnePop) {
    openScanner();
    CameraScene::showCode("first");
    CameraScene::showCode("second");
    runUntilIdle();
    advance(0.4);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].text, "first");
    EXPECT_EQ(nav->topViewController(), opener);
}

TEST_F(QRScanner, PictureOfAQRCodeIsDecodedAndHandedOver) {
    openScanner();
    const std::string path = writeQRPicture("http://city.example/card?id=A1B2C3D4");
    std::string error;
    std::size_t codes = 0;
    // The return value counts the scanners reached and is empty on failure, when error holds the
    // reason. The last argument receives the number of codes found in the picture, so decoding and
    // delivery are checked apart.
    const auto reached = CameraScene::showPictureFile(path, &error, &codes);
    ASSERT_TRUE(reached) << error;
    EXPECT_EQ(codes, 1u);
    EXPECT_EQ(*reached, 1u);
    runUntilIdle();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].text, "http://city.example/card?id=A1B2C3D4");
}

TEST_F(QRScanner, CodesOutsideTheWindowOrOfOtherKindsAreNotRead) {
    openScanner();
    // This region spans 0.02 to 0.12 on both axes, clear of the area of interest, which starts at
    // 0.3239 and 0.1875. The two codes after it use the default region and are refused for their
    // kind instead.
    CameraScene::showCode("corner", MetadataObjectType::QRCode, {0.02, 0.02, 0.1, 0.1});
    CameraScene::showCode("6901234567892", MetadataObjectType::EAN13);
    CameraScene::showCode("CODE128", MetadataObjectType::Code128);
    runUntilIdle();
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(scanner->session()->isRunning());
    EXPECT_EQ(nav->topViewController(), scanner);
}

// An empty report pops the page and calls the block without text but, unlike a real code, leaves
// the session running. The page therefore cannot rely on a stopped session to keep later reports
// out.
TEST_F(QRScanner, ReportWithoutCodesPopsWithNoTextAndLaterReportsAreIgnored) {
    openScanner();
    CameraScene::showEmptyReport();
    runUntilIdle();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].text);
    EXPECT_TRUE(scanner->session()->isRunning());
    advance(0.4);
    EXPECT_EQ(nav->topViewController(), opener);

    // The camera still runs, but the page has left: no second result, and
    // the opener is not popped with it.
    CameraScene::showCode("late");
    runUntilIdle();
    advance(0.4);
    EXPECT_EQ(results.size(), 1u);
    EXPECT_EQ(nav->topViewController(), opener);
}

TEST_F(QRScanner, BackButtonLeavesWithoutAResult) {
    openScanner();
    ASSERT_TRUE(driver.tap("返回").ok());
    advance(0.4);
    EXPECT_EQ(nav->topViewController(), opener);
    CameraScene::showCode("after leaving");
    runUntilIdle();
    EXPECT_TRUE(results.empty());
}

// Runs the same checks for two causes: no camera on either side, and a camera whose use is denied.
// In both the session runs without an input, so codes reach nobody.
TEST_F(QRScanner, WithoutACameraNothingIsReadAndBackStillWorks) {
    for (int variant = 0; variant < 2; ++variant) {
        // Undoes the previous variant, so the second pass has its cameras back and tests the
        // denied permission alone.
        platform::CameraHardware::reset();
        if (variant == 0) {
            platform::CameraHardware::setCameraAvailable(platform::CameraPosition::Back, false);
            platform::CameraHardware::setCameraAvailable(platform::CameraPosition::Front, false);
        } else {
            platform::CameraHardware::setAuthorization(platform::CameraAuthorization::Denied);
        }
        openScanner();
        EXPECT_FALSE(scanner->input()) << variant;
        EXPECT_TRUE(scanner->session()->inputs().empty());
        EXPECT_TRUE(scanner->session()->isRunning());
        EXPECT_EQ(CameraScene::showCode("unseen"), 0u);
        runUntilIdle();
        EXPECT_TRUE(results.empty());
        ASSERT_TRUE(driver.tap("返回").ok());
        advance(0.4);
        // Being back on opener also gives the next pass the same starting stack.
        EXPECT_EQ(nav->topViewController(), opener);
    }
}

TEST_F(QRScanner, ScanLineRunsDownTheWindowAndStartsAgain) {
    openScanner();
    auto overlay = scanner->qrView();
    ASSERT_TRUE(overlay->qrLine());
    const double top = 568 / 2.0 - 100;  // 184
    EXPECT_EQ(overlay->qrLine()->frame(), ui::Rect(60, top, 200, 2));
    EXPECT_EQ(overlay->qrLine()->contentMode(), ui::ContentMode::ScaleAspectFill);
    EXPECT_TRUE(overlay->qrLine()->image());

    std::vector<double> ys;
    // The line's offset repeats every 197 steps, from 1 to 197, so 450 steps cover more than two
    // full runs and at least one restart, wherever the line begins.
    for (int i = 0; i < 450; ++i) {
        advance(QRView::kLineInterval);
        ys.push_back(overlay->qrLine()->frame().origin.y - top);
    }
    double lowest = 1e9, highest = -1e9;
    // Starts at 2 because each sample is compared with the one before, and the first two samples
    // are left out of both the range and the step check.
    for (std::size_t i = 2; i < ys.size(); ++i) {
        lowest = std::min(lowest, ys[i]);
        highest = std::max(highest, ys[i]);
        // One point a step, or back to the start.
        EXPECT_TRUE(ys[i] == ys[i - 1] + 1 || (ys[i - 1] == 197 && ys[i] == 1)) << i << ": " << ys[i - 1] << " → " << ys[i];
    }
    EXPECT_EQ(lowest, 1);
    EXPECT_EQ(highest, 197);
}

TEST_F(QRScanner, OverlayDimsAroundAClearWindowWithGreenCorners) {
    openScanner();
    auto overlay = scanner->qrView();
    // At scale 1 one point is one pixel, so view coordinates can index the bitmap directly.
    // Calling draw() on the overlay puts just its own drawing on the canvas, without the camera
    // preview behind it.
    ui::Painter painter(overlay->frame().size, 1);
    ui::Canvas canvas;
    overlay->draw(canvas, overlay->bounds());
    painter.paint(canvas);
    const auto bitmap = painter.bitmap();
    auto px = [&](int x, int y) {
        const std::uint8_t* p = bitmap->pixel(x, y);
        return ui::Color::rgb(p[0], p[1], p[2], p[3] / 255.0);
    };
    EXPECT_NEAR(px(10, 10).a, 0.5, 0.01);
    EXPECT_NEAR(px(10, 10).r, 40 / 255.0, 0.01);
    EXPECT_EQ(px(160, 284).a, 0);   // the window's middle
    // A point straight above the window, which begins at y = 184, must be dimmed as strongly as
    // the screen's corner.
    EXPECT_EQ(px(160, 100).a, px(10, 10).a);
    // The window covers x 60 to 260 and y 184 to 384. This point lies on its left edge 8 points
    // below the top; the next is 2 points in from the right and 1 up from the bottom.
    EXPECT_EQ(px(60, 192).rgba32(), ui::Color::rgb(83, 239, 111).rgba32());   // top-left corner
    EXPECT_EQ(px(258, 383).rgba32(), ui::Color::rgb(83, 239, 111).rgba32());  // bottom-right corner
}

TEST_F(QRScanner, MenuSwitchesBetweenQRCodesAndBarCodes) {
    openScanner();
    auto overlay = scanner->qrView();
    // The page does not build the menu when it loads; it must be asked for before the items can be
    // found and tapped.
    overlay->initQrMenu();
    auto menu = overlay->qrMenu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->frame(), ui::Rect(0, 468, 320, 100));
    EXPECT_EQ(menu->backgroundColor(), ui::Color::gray());
    EXPECT_EQ(menu->qrItem()->frame(), ui::Rect(0, 0, 160, 100));
    EXPECT_EQ(menu->qrItem()->type(), 0u);
    EXPECT_EQ(menu->barItem()->frame(), ui::Rect(160, 0, 160, 100));
    EXPECT_EQ(menu->barItem()->type(), 1u);
    EXPECT_EQ(menu->barItem()->buttonType(), ui::ButtonType::System);

    // Tapping an item changes the kinds the camera output looks for. Bar code mode adds three
    // kinds and keeps QR codes.
    ASSERT_TRUE(driver.tap("条形码扫描").ok());
    EXPECT_EQ(scanner->output()->metadataObjectTypes(),
              (std::vector<MetadataObjectType>{MetadataObjectType::EAN13, MetadataObjectType::EAN8,
                                               MetadataObjectType::Code128, MetadataObjectType::QRCode}));
    QRItem other;
    // A type other than 0 or 1 leaves the current list alone, so the four bar code kinds stay.
    other.setType(5);
    scanner->scanTypeConfig(other);
    EXPECT_EQ(scanner->output()->metadataObjectTypes().size(), 4u);
    ASSERT_TRUE(driver.tap("二维码扫描").ok());
    EXPECT_EQ(scanner->output()->metadataObjectTypes(), std::vector<MetadataObjectType>{MetadataObjectType::QRCode});

    // The same EAN13 code is ignored in QR mode, so receiving it here shows that the switch
    // reaches the camera and not just the menu.
    ASSERT_TRUE(driver.tap("条形码扫描").ok());
    CameraScene::showCode("6901234567892", MetadataObjectType::EAN13);
    runUntilIdle();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].text, "6901234567892");
}

// The two setters differ only in the case of two letters. setQRUrlBlock ignores an empty block and
// keeps the old one, while setQrUrlBlock stores what it is given. Without a block, a scanned code
// still closes the page.
TEST_F(QRScanner, EmptyBlockDoesNotReplaceTheResultBlock) {
    openScanner();
    scanner->setQRUrlBlock({});
    EXPECT_TRUE(scanner->qrUrlBlock());
    scanner->setQrUrlBlock({});
    EXPECT_FALSE(scanner->qrUrlBlock());
    CameraScene::showCode("nobody listens");
    runUntilIdle();
    advance(0.4);
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(nav->topViewController(), opener);
}

TEST_F(QRScanner, ConsoleOpensTheScannerAndHoldsAPictureUpToIt) {
    std::string output;
    // Held by pointer so that the test can destroy the console while a scan page it opened is
    // still up.
    auto console = std::make_unique<ui::Console>([&output](const std::string& text) { output += text; });
    registerQRConsoleCommands(*console);
    ASSERT_TRUE(console->hasCommand("scan-qr"));
    ASSERT_TRUE(console->hasCommand("scan-picture"));

    console->execute("scan-qr");
    EXPECT_FALSE(console->lastCommandFailed()) << output;
    // No time has passed since the command, so the page becomes the top controller as soon as it
    // is pushed, before its animation ends.
    auto page = std::dynamic_pointer_cast<KQ_QRViewController>(nav->topViewController());
    ASSERT_TRUE(page);

    const std::string path = writeQRPicture("id=CONSOLE1");
    console->execute("scan-picture " + path);
    EXPECT_FALSE(console->lastCommandFailed()) << output;
    runUntilIdle();
    EXPECT_NE(output.find("codes read: 1, scanners reached: 1"), std::string::npos) << output;
    EXPECT_NE(output.find("scanned: id=CONSOLE1"), std::string::npos) << output;
    advance(0.4);
    EXPECT_EQ(nav->topViewController(), opener);

    // Opening on a picture in one go.
    output.clear();
    console->execute("scan-qr " + path);
    runUntilIdle();
    EXPECT_NE(output.find("scanned: id=CONSOLE1"), std::string::npos) << output;

    // Nothing was written to this path, so the command must fail, as must the next one, which has
    // no path at all.
    console->execute("scan-picture " + home.file("tmp/missing.png"));
    EXPECT_TRUE(console->lastCommandFailed());
    console->execute("scan-picture");
    EXPECT_TRUE(console->lastCommandFailed());

    // A result that comes after the console has gone prints nowhere.
    advance(0.4);
    console->execute("scan-qr");
    // The console goes while the page is still waiting for a code, so the callback that would
    // print the result must cope without it.
    console.reset();
    CameraScene::showCode("orphan");
    runUntilIdle();
}

TEST_F(QRScanner, ConsoleNeedsANavigationControllerOnScreen) {
    // Replaces the fixture's navigation controller with a plain page, leaving the command nothing
    // to push onto. It must report an error instead of opening a page.
    window->setRootViewController(std::make_shared<Opener>());
    std::string output;
    ui::Console console([&output](const std::string& text) { output += text; });
    registerQRConsoleCommands(console);
    console.execute("scan-qr");
    EXPECT_TRUE(console.lastCommandFailed());
    EXPECT_NE(output.find("error:"), std::string::npos);
}
