/*
 * Runs the image picker and the video frame output on simulated cameras and scripted media. Picked
 * media reaches the delegate during the call itself, while the completion of a dismissal waits for
 * the main loop. Frames go from the scene through a running session to a delegate on its own
 * serial queue, and those that come late or too soon are dropped. The availability switches are
 * process-wide, so the fixture resets them before and after a test.
 */
#include <atomic>
#include <filesystem>
#include <future>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "platform/camera/camera_scene.h"
#include "platform/camera/capture_session.h"
#include "platform/camera/image_picker.h"
#include "platform/image/png_codec.h"
#include "platform/store/atomic_file.h"
#include "tests/support/main_loop_fixture.h"
#include "tests/support/sandbox_home.h"

using namespace platform;

namespace {

// Keeps what a picker hands over. It dismisses the picker inside the callback, so a pick leaves
// nothing on screen, but a cancel only counts and leaves dismissal to the test.
struct PickLog : ImagePickerDelegate {
    std::vector<PickedMedia> picked;
    int cancelled = 0;
    void imagePickerDidFinishPicking(ImagePicker& picker, const PickedMedia& media) override {
        picked.push_back(media);
        picker.dismiss();
    }
    void imagePickerDidCancel(ImagePicker&) override { ++cancelled; }
};

class PickerAndFramesTest : public MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        CameraHardware::reset();
        ImagePicker::resetAvailability();
    }
    void TearDown() override {
        CameraHardware::reset();
        ImagePicker::resetAvailability();
        MainLoopTest::TearDown();
    }
    SandboxHome home;
};

// Makes an opaque picture of one colour. The size must be one that Bitmap::create accepts, because
// the result is dereferenced unchecked.
Bitmap solid(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    Bitmap bitmap = *Bitmap::create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto* p = bitmap.pixel(x, y);
            p[0] = r;
            p[1] = g;
            p[2] = b;
            p[3] = 255;
        }
    return bitmap;
}

TEST_F(PickerAndFramesTest, SourcesFollowTheCamerasAndTheSettings) {
    EXPECT_TRUE(ImagePicker::isSourceTypeAvailable(ImagePickerSource::Camera));
    EXPECT_EQ(ImagePicker::availableMediaTypes(ImagePickerSource::Camera),
              (std::vector<std::string>{kMediaTypeImage, kMediaTypeMovie}));
    CameraHardware::setCameraAvailable(CameraPosition::Front, false);
    // The camera source needs just one camera: with the front one gone the back one still carries
    // it.
    EXPECT_TRUE(ImagePicker::isSourceTypeAvailable(ImagePickerSource::Camera));
    EXPECT_FALSE(ImagePicker::isCameraDeviceAvailable(CameraPosition::Front));

    auto picker = ImagePicker::create();
    picker->setSourceType(ImagePickerSource::Camera);
    picker->setCameraDevice(CameraPosition::Front);
    EXPECT_FALSE(picker->present()) << "no front camera";
    picker->setCameraDevice(CameraPosition::Back);
    EXPECT_TRUE(picker->present());
    // Taken off the screen again, so the refusal below stems from the source being switched off.
    picker->dismiss();

    ImagePicker::setSourceAvailable(ImagePickerSource::Camera, false);
    EXPECT_FALSE(ImagePicker::isSourceTypeAvailable(ImagePickerSource::Camera));
    EXPECT_TRUE(ImagePicker::availableMediaTypes(ImagePickerSource::Camera).empty());
    EXPECT_FALSE(picker->present());

    ImagePicker::setAvailableMediaTypes(ImagePickerSource::PhotoLibrary, {kMediaTypeImage});
    // No source is set, so this picker uses the photo library; that is why it can still be shown
    // while the camera source is off.
    auto library = ImagePicker::create();
    library->setMediaTypes({kMediaTypeMovie});
    EXPECT_FALSE(library->present()) << "the library offers no movies now";
    library->setMediaTypes({kMediaTypeImage});
    EXPECT_TRUE(library->present());
    ImagePicker::setSourceAvailable(ImagePickerSource::PhotoLibrary, false);
    EXPECT_FALSE(ImagePicker::create()->present());

    // A reset undoes every switch, the cameras' too.
    ImagePicker::resetAvailability();
    EXPECT_TRUE(ImagePicker::isSourceTypeAvailable(ImagePickerSource::Camera));
    EXPECT_TRUE(ImagePicker::isCameraDeviceAvailable(CameraPosition::Front));
    EXPECT_TRUE(ImagePicker::create()->present());
}

TEST_F(PickerAndFramesTest, ThePickerHandsOverTheScriptedPictureOrMovie) {
    auto log = std::make_shared<PickLog>();
    auto picker = ImagePicker::create();
    picker->setDelegate(log);
    EXPECT_FALSE(picker->pickImage(solid(4, 4, 255, 0, 0))) << "not on screen";
    ASSERT_TRUE(picker->present());
    EXPECT_EQ(ImagePicker::presented(), picker);
    // The file goes through the PNG encoder and is decoded again by the picker; the width of 8
    // checked below comes from this picture.
    ASSERT_TRUE(writeFileAtomically(home.file("tmp/photo.png"), *encodePNG(solid(8, 6, 0, 0, 255))));
    EXPECT_TRUE(picker->pickImageFile(home.file("tmp/photo.png")));
    ASSERT_EQ(log->picked.size(), 1u);
    EXPECT_EQ(log->picked[0].mediaType, kMediaTypeImage);
    ASSERT_TRUE(log->picked[0].originalImage);
    EXPECT_EQ(log->picked[0].originalImage->width, 8);
    EXPECT_FALSE(log->picked[0].editedImage);
    // The delegate dismissed the picker from within its callback, so none is presented by the time
    // the pick returns.
    EXPECT_FALSE(ImagePicker::presented());

    // A movie, from a picker asked for movies: the delegate gets a copy of its own.
    Bytes mov = {0, 0, 0, 16, 'f', 't', 'y', 'p', 'q', 't', ' ', ' ', 0, 0, 0, 0,
                 0, 0, 0, 8, 'm', 'd', 'a', 't'};
    ASSERT_TRUE(writeFileAtomically(home.file("Documents/clip.MOV"), mov));
    auto camera = ImagePicker::create();
    camera->setDelegate(log);
    camera->setSourceType(ImagePickerSource::Camera);
    ASSERT_TRUE(camera->present());
    EXPECT_FALSE(camera->pickMovie(home.file("Documents/clip.MOV"))) << "images only were asked for";
    // The change takes effect on a picker already on screen.
    camera->setMediaTypes({kMediaTypeMovie});
    EXPECT_FALSE(camera->pickMovie(home.file("tmp/photo.png"))) << "not a movie";
    EXPECT_TRUE(camera->pickMovie(home.file("Documents/clip.MOV")));
    ASSERT_EQ(log->picked.size(), 2u);
    ASSERT_TRUE(log->picked[1].mediaURL);
    const std::string copy = *log->picked[1].mediaURL;
    // The delegate gets a path in the sandbox's tmp folder, so it may move or delete that file
    // without touching the user's clip.
    EXPECT_EQ(std::filesystem::path(copy).parent_path(), std::filesystem::path(home.file("tmp")));
    EXPECT_EQ(readFile(copy), std::string(mov.begin(), mov.end()));
    EXPECT_TRUE(std::filesystem::exists(home.file("Documents/clip.MOV"))) << "the original stays";

    auto cancelling = ImagePicker::create();
    cancelling->setDelegate(log);
    ASSERT_TRUE(cancelling->present());
    EXPECT_TRUE(cancelling->cancel());
    EXPECT_EQ(log->cancelled, 1);
    bool dismissed = false;
    cancelling->dismiss([&] { dismissed = true; });
    // The completion is queued and not called inside dismiss; it needs a turn of the main loop.
    EXPECT_FALSE(dismissed);
    runUntilIdle();
    EXPECT_TRUE(dismissed);
}

// Counts frames and drops, and can block in its first frame to play a slow delegate. The counters
// are atomic because the test reads them from another thread. The queue, release and hold must be
// set before the session starts, as the callback uses them unguarded.
struct FrameLog : VideoDataOutputDelegate {
    std::shared_ptr<DispatchQueue> queue;
    std::atomic<int> frames{0};
    std::atomic<int> dropped{0};
    std::atomic<int> offQueue{0};
    std::promise<void> entered;
    std::shared_future<void> release;
    bool hold = false;
    void videoDataOutputDidOutputFrame(VideoDataOutput&, const VideoFrame& f) override {
        if (!queue->isCurrent()) ++offQueue;
        EXPECT_EQ(f.width, 352);
        // The count rises only after the wait, so zero marks the first frame. Later frames must
        // skip this, because setting a promise twice throws.
        if (hold && frames == 0) {
            entered.set_value();
            release.wait();
        }
        ++frames;
    }
    void videoDataOutputDidDropFrame(VideoDataOutput&) override { ++dropped; }
};

TEST_F(PickerAndFramesTest, FramesComeOnTheOutputsQueueAtTheDevicesRateAndLateOnesAreDropped) {
    auto device = CaptureDevice::device(CameraPosition::Front);
    // The frame duration is changed under the device's configuration lock, and the rate is then
    // fixed at no more than 15 frames a second.
    ASSERT_TRUE(device->lockForConfiguration());
    ASSERT_TRUE(device->setActiveVideoMinFrameDuration(1.0 / 15));
    device->unlockForConfiguration();
    auto session = CaptureSession::create();
    ASSERT_TRUE(session->setSessionPreset(kCapturePreset352x288));
    ASSERT_TRUE(session->addInput(CaptureDeviceInput::create(device)));
    auto output = VideoDataOutput::create();
    // BGRA is refused; the frames carry a luma and a chroma plane instead.
    EXPECT_FALSE(output->setPixelFormat(fourCharCode('B', 'G', 'R', 'A')));
    auto log = std::make_shared<FrameLog>();
    log->queue = DispatchQueue::serial("camera");
    std::promise<void> gate;
    log->release = gate.get_future().share();
    log->hold = true;
    output->setSampleBufferDelegate(log, log->queue);
    ASSERT_TRUE(session->addOutput(output));
    session->startRunning();

    // The 16 adds padding to a row: 352 + 16 = 368 bytes. Chroma has the same row length but half
    // the rows, 288 / 2 = 144, so code that takes the width for the row length would read wrong
    // pixels.
    auto frame = VideoFrame::fromBitmap(solid(352, 288, 200, 30, 30), 16);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->lumaBytesPerRow, 368u);
    EXPECT_EQ(frame->chroma.size(), 368u * 144u);
    frame->timestamp = 0;
    EXPECT_EQ(CameraScene::showFrame(*frame), 1u);
    // Without this wait the second frame might be shown before the delegate has started on the
    // first, and the result would depend on timing.
    log->entered.get_future().wait();  // the delegate is busy with frame 0
    frame->timestamp = 0.1;
    EXPECT_EQ(CameraScene::showFrame(*frame), 0u) << "late: the delegate has not finished";
    gate.set_value();
    // The queue is serial, so an empty block returns only after the frame before it is done. From
    // then on the output can take a new one.
    log->queue->sync([] {});
    frame->timestamp = 0.15;
    // This is only 0.05 s after the dropped frame, less than 1/15 = 0.067 s, yet it is delivered:
    // the spacing counts from the last delivered frame, at 0.
    EXPECT_EQ(CameraScene::showFrame(*frame), 1u);
    log->queue->sync([] {});
    frame->timestamp = 0.18;  // closer than 1/15 s to the last one
    EXPECT_EQ(CameraScene::showFrame(*frame), 0u);
    log->queue->sync([] {});
    EXPECT_EQ(log->frames, 2);
    // One was late at 0.1 and one too close at 0.18, 0.03 s after its predecessor; the delegate
    // hears of both kinds.
    EXPECT_EQ(log->dropped, 2);
    EXPECT_EQ(log->offQueue, 0);
    EXPECT_EQ(output->droppedFrames(), 2u);
}

TEST(VideoFrameTest, ColoursBecomeVideoRangeLumaAndChroma) {
    Bitmap white = solid(4, 2, 255, 255, 255);
    auto f = VideoFrame::fromBitmap(white);
    ASSERT_TRUE(f);
    // Video range keeps luma between 16 and 235, so white is not 255. A grey tone has both chroma
    // values at the middle, 128.
    EXPECT_EQ(f->luma[0], 235);
    EXPECT_EQ(f->chroma[0], 128);
    EXPECT_EQ(f->chroma[1], 128);
    auto red = VideoFrame::fromBitmap(solid(2, 2, 255, 0, 0));
    // Red weighs 0.299 in luma: 16 + 219 × 0.299 is about 81.5, expected here as 82.
    EXPECT_EQ(red->luma[0], 82);
    // Cr follows Cb in the pair, and pure red drives it to its upper limit, 128 + 112 = 240.
    EXPECT_EQ(red->chroma[1], 240) << "Cr of pure red";
    EXPECT_FALSE(VideoFrame::fromBitmap(Bitmap{}));
}

}  // namespace
