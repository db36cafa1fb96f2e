/*
 * Shows codes to a simulated camera and checks what reaches the delegate of a scanning session. A
 * picture or a scripted code passes through the scene to the output of a running session, is
 * filtered by code type and by the window of interest, and is queued as a report on the delegate's
 * queue. The scene returns its count at once, so a test drains that queue before reading the log.
 * The camera switches are process-wide and reset around the camera tests; the last two tests only
 * render and read QR codes.
 */
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

#include "platform/camera/camera_scene.h"
#include "platform/camera/capture_session.h"
#include "platform/camera/qr_code.h"
#include "platform/image/png_codec.h"
#include "platform/runtime/dispatch_queue.h"
#include "platform/store/atomic_file.h"
#include "tests/support/main_loop_fixture.h"
#include "tests/support/sandbox_home.h"

using namespace platform;

namespace {

// Collects reports and counts those that arrive on the wrong queue. The mutex guards the list
// because a report may be added on a queue's thread while the test asks for the count.
struct CodeLog : MetadataOutputDelegate {
    std::shared_ptr<DispatchQueue> expectedQueue;  // null: the main loop
    std::mutex mutex;
    std::vector<std::vector<MetadataObject>> reports;
    std::atomic<int> wrongThread{0};
    void metadataOutputDidOutput(MetadataOutput&, const std::vector<MetadataObject>& objects) override {
        const bool right = expectedQueue ? expectedQueue->isCurrent() : RunLoop::main().isLoopThread();
        if (!right) ++wrongThread;
        std::lock_guard lock(mutex);
        reports.push_back(objects);
    }
    size_t count() {
        std::lock_guard lock(mutex);
        return reports.size();
    }
};

class ScannerTest : public MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        CameraHardware::reset();
    }
    void TearDown() override {
        CameraHardware::reset();
        MainLoopTest::TearDown();
    }

    // The scan page's set-up: default camera, metadata output, QR codes only.
    std::shared_ptr<CaptureSession> scanner(std::shared_ptr<MetadataOutput>& output, std::shared_ptr<CodeLog> log,
                                            CallbackQueue queue) {
        // The expectations in here do not stop the helper, so a failing step is reported and the
        // remaining ones still run.
        auto session = CaptureSession::create();
        auto input = CaptureDeviceInput::create(CaptureDevice::defaultVideoDevice());
        EXPECT_TRUE(input);
        EXPECT_TRUE(session->addInput(input));
        output = MetadataOutput::create();
        output->setDelegate(log, std::move(queue));
        EXPECT_TRUE(session->addOutput(output));
        // The types are set after the output has joined the session, because an output outside a
        // session refuses them.
        EXPECT_TRUE(output->setMetadataObjectTypes({MetadataObjectType::QRCode}));
        session->startRunning();
        return session;
    }
    SandboxHome home;
};

TEST_F(ScannerTest, APngOfAQrCodeIsDecodedAndDeliveredOnTheNamedQueue) {
    const std::string text = "vimbo:user:张三:13800138000";
    auto picture = renderQRCode(text, 6, 4);
    ASSERT_TRUE(picture);
    auto png = encodePNG(*picture);
    ASSERT_TRUE(png);
    ASSERT_TRUE(writeFileAtomically(home.file("tmp/code.png"), *png));

    auto queue = DispatchQueue::serial("myQueue");
    auto log = std::make_shared<CodeLog>();
    log->expectedQueue = queue;
    std::shared_ptr<MetadataOutput> output;
    auto session = scanner(output, log, queue);

    std::string error;
    size_t read = 0;
    // The result has two levels: empty when the picture could not be used, otherwise the number of
    // reports handed out. The number of codes found in the picture comes back separately in read.
    auto delivered = CameraScene::showPictureFile(home.file("tmp/code.png"), &error, &read);
    ASSERT_TRUE(delivered) << error;
    EXPECT_EQ(read, 1u);
    EXPECT_EQ(*delivered, 1u);
    queue->sync([] {});  // the report was queued before this
    // The count is asserted before the reports are indexed; with an empty log the lines below
    // would read past its end.
    ASSERT_EQ(log->count(), 1u);
    EXPECT_EQ(log->wrongThread, 0);
    ASSERT_EQ(log->reports[0].size(), 1u);
    EXPECT_EQ(log->reports[0][0].type, MetadataObjectType::QRCode);
    EXPECT_EQ(log->reports[0][0].stringValue, text);
    const auto& b = log->reports[0][0].bounds;
    // Bounds are fractions of the picture. Dividing the width by 6 pixels gives its modules, of
    // which the first 4 are quiet: a symbol of 29 modules makes a picture of 37, and the code
    // starts at 4/37, about 0.11.
    EXPECT_NEAR(b.x, 4.0 / (picture->width / 6), 0.05) << "the code starts after its quiet zone";
    EXPECT_GT(b.width, 0.5);
}

TEST_F(ScannerTest, OnTheMainQueueTheReportWaitsForTheLoop) {
    auto log = std::make_shared<CodeLog>();
    std::shared_ptr<MetadataOutput> output;
    auto session = scanner(output, log, CallbackQueue::main());
    EXPECT_EQ(CameraScene::showCode("ACCOUNT-1"), 1u);
    // The report is accepted but not yet delivered; calling the delegate from inside showCode
    // would break this.
    EXPECT_EQ(log->count(), 0u);
    runUntilIdle();
    ASSERT_EQ(log->count(), 1u);
    EXPECT_EQ(log->wrongThread, 0);
    EXPECT_EQ(log->reports[0][0].stringValue, "ACCOUNT-1");

    // An empty report counts as 1, so the result is the number of reports and not of codes.
    EXPECT_EQ(CameraScene::showEmptyReport(), 1u);
    runUntilIdle();
    ASSERT_EQ(log->count(), 2u);
    EXPECT_TRUE(log->reports[1].empty());
}

TEST_F(ScannerTest, OnlyTheAskedTypesInsideTheWindowOfARunningSessionAreReported) {
    auto log = std::make_shared<CodeLog>();
    std::shared_ptr<MetadataOutput> output;
    auto session = scanner(output, log, CallbackQueue::main());
    // The window spans 0.3 to 0.7 across and 0.2 to 0.8 down. The code at 0.0 to 0.2 misses it,
    // and those at 0.4 to 0.6 lie within.
    output->setRectOfInterest({0.3, 0.2, 0.4, 0.6});
    EXPECT_EQ(CameraScene::showCode("6901234567892", MetadataObjectType::EAN13), 0u) << "QR codes only";
    EXPECT_EQ(CameraScene::showCode("outside", MetadataObjectType::QRCode, {0.0, 0.0, 0.2, 0.2}), 0u);
    EXPECT_EQ(CameraScene::showCodes({{MetadataObjectType::EAN13, "6901234567892", {0.4, 0.4, 0.2, 0.2}},
                                      {MetadataObjectType::QRCode, "inside", {0.4, 0.4, 0.2, 0.2}}}),
              1u);
    runUntilIdle();
    // The two refused codes queued nothing, not even an empty report.
    ASSERT_EQ(log->count(), 1u);
    ASSERT_EQ(log->reports[0].size(), 1u) << "the bar code is left out of the report";
    EXPECT_EQ(log->reports[0][0].stringValue, "inside");

    ASSERT_TRUE(output->setMetadataObjectTypes({MetadataObjectType::EAN13, MetadataObjectType::EAN8,
                                                MetadataObjectType::Code128, MetadataObjectType::QRCode}));
    // The same call gave 0 above, so the type list was the reason and not the position.
    EXPECT_EQ(CameraScene::showCode("6901234567892", MetadataObjectType::EAN13), 1u);

    session->stopRunning();
    EXPECT_EQ(CameraScene::showCode("after stop"), 0u);
    runUntilIdle();
    // The second report is the bar code's; the code shown after the stop added none.
    EXPECT_EQ(log->count(), 2u);
}

TEST_F(ScannerTest, ABarCodePictureIsReadForRealToo) {
    // An EAN-8 drawn by hand: 3 + 4×7 + 5 + 4×7 + 3 modules, 3 pixels each.
    const char* left[] = {"0001101", "0011001", "0010011", "0111101", "0100011", "0110001", "0101111", "0111011", "0110111", "0001011"};
    // Digits in the right half use the left patterns with bars and spaces swapped: 5 is "0110001"
    // on the left and "1001110" on the right.
    auto right = [&](int d) {
        std::string r = left[d];
        for (auto& c : r) c = c == '0' ? '1' : '0';
        return r;
    };
    // Weighting the first seven digits 3, 1, 3, 1 and so on gives 27 + 6 + 9 + 8 + 15 + 0 + 21 =
    // 86, and 4 more reach the next multiple of ten. A wrong last digit would make the symbol
    // invalid.
    const std::string digits = "96385074";  // check digit 4
    std::string modules = "101";
    for (int i = 0; i < 4; ++i) modules += left[digits[i] - '0'];
    modules += "01010";
    for (int i = 4; i < 8; ++i) modules += right(digits[i] - '0');
    modules += "101";
    const int scale = 3, quiet = 10 * scale;
    // The 67 modules take 201 pixels, and 30 pixels of margin on both sides make the width 261.
    auto bitmap = Bitmap::create(static_cast<int>(modules.size()) * scale + 2 * quiet, 60);
    ASSERT_TRUE(bitmap);
    // White and opaque throughout, alpha included. The bars then clear only the three colour bytes
    // and stay opaque.
    std::fill(bitmap->pixels.begin(), bitmap->pixels.end(), std::uint8_t{255});
    for (int y = 0; y < bitmap->height; ++y)
        for (size_t m = 0; m < modules.size(); ++m)
            if (modules[m] == '1')
                for (int dx = 0; dx < scale; ++dx) {
                    // Module 0 starts at x = 30 and the last, 66, at 30 + 198 = 228, so the right
                    // margin stays white.
                    auto* p = bitmap->pixel(quiet + static_cast<int>(m) * scale + dx, y);
                    p[0] = p[1] = p[2] = 0;
                }
    const auto codes = readCodes(*bitmap);
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_EQ(codes[0].type, MetadataObjectType::EAN8);
    EXPECT_EQ(codes[0].stringValue, digits);
    auto blank = Bitmap::create(50, 50);
    EXPECT_TRUE(readCodes(*blank).empty()) << "a transparent picture holds no code";
}

TEST_F(ScannerTest, WithoutCameraOrPermissionThereIsNoInput) {
    std::string error;
    CameraHardware::setAuthorization(CameraAuthorization::Denied);
    // With permission denied the device still exists, but no input can be made from it and the
    // reason is put into error.
    EXPECT_FALSE(CaptureDeviceInput::create(CaptureDevice::defaultVideoDevice(), &error));
    EXPECT_FALSE(error.empty());
    CameraHardware::setAuthorization(CameraAuthorization::Authorized);
    CameraHardware::setCameraAvailable(CameraPosition::Back, false);
    // The default is the back camera where there is one; with that gone the front one takes its
    // place.
    auto front = CaptureDevice::defaultVideoDevice();
    ASSERT_TRUE(front);
    EXPECT_EQ(front->position(), CameraPosition::Front);
    CameraHardware::setCameraAvailable(CameraPosition::Front, false);
    EXPECT_FALSE(CaptureDevice::defaultVideoDevice());
    // The null device from the line above may be passed on: it gives no input and does not crash.
    EXPECT_FALSE(CaptureDeviceInput::create(nullptr, &error));

    // A session without a camera offers no code types.
    auto session = CaptureSession::create();
    auto output = MetadataOutput::create();
    EXPECT_FALSE(output->setMetadataObjectTypes({MetadataObjectType::QRCode})) << "not in a session yet";
    ASSERT_TRUE(session->addOutput(output));
    // Joining a session is not enough for code types; the session also needs a camera input.
    EXPECT_TRUE(output->availableMetadataObjectTypes().empty());
    auto other = CaptureSession::create();
    EXPECT_FALSE(other->addOutput(output)) << "an output belongs to one session";
}

TEST_F(ScannerTest, TheTorchNeedsATorchAndTheConfigurationLock) {
    auto back = CaptureDevice::device(CameraPosition::Back);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->hasTorch());
    EXPECT_FALSE(back->setTorchMode(TorchMode::On)) << "not locked";
    ASSERT_TRUE(back->lockForConfiguration());
    EXPECT_TRUE(back->setTorchMode(TorchMode::On));
    EXPECT_EQ(back->torchMode(), TorchMode::On);
    back->unlockForConfiguration();
    auto front = CaptureDevice::device(CameraPosition::Front);
    ASSERT_TRUE(front->lockForConfiguration());
    EXPECT_FALSE(front->hasTorch());
    // The lock is held here, so the refusal is due to the missing torch. Off is accepted, since it
    // asks for nothing the device lacks.
    EXPECT_FALSE(front->setTorchMode(TorchMode::On));
    EXPECT_TRUE(front->setTorchMode(TorchMode::Off));
}

TEST(QRCodeTest, RenderingRefusesWhatDoesNotFit) {
    EXPECT_FALSE(renderQRCode(""));
    EXPECT_FALSE(renderQRCode("x", 0));
    // Lower-case letters need byte mode, where the largest symbol holds 2953 bytes.
    EXPECT_FALSE(renderQRCode(std::string(8000, 'a')));  // beyond the largest symbol
    auto code = renderQRCode("12345", 2, 0);
    ASSERT_TRUE(code);
    // Version 1 is 21 modules wide, drawn here at 2 pixels each.
    EXPECT_EQ(code->width, 21 * 2) << "version 1 without a quiet zone";
}

// zbar guesses an encoding for these 8-bit bytes and loses three small
// blocks inside its scan on the way; tests/leak_suppressions.cpp names it, so
// the leak check of this process passes while every other leak still fails.
TEST(QRCodeTest, EightBitBytesAreReadWithoutFailingTheLeakCheck) {
    // The length is given because the second byte is zero and would otherwise end the text after
    // one byte.
    auto code = renderQRCode(std::string("\xB3\x00", 2), 4, 4);
    ASSERT_TRUE(code);
    const auto codes = readCodes(*code);
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_EQ(codes[0].type, MetadataObjectType::QRCode);
    // Only presence is checked, as the text depends on the encoding the reader guesses.
    EXPECT_FALSE(codes[0].stringValue.empty());
}

}  // namespace
