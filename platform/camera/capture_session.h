#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/camera/callback_queue.h"
#include "platform/camera/capture_device.h"
#include "platform/camera/metadata_object.h"
#include "platform/image/bitmap.h"
#include "platform/runtime/clock.h"

namespace platform {

class CaptureSession;
class MetadataOutput;
class VideoDataOutput;

inline constexpr const char* kCapturePresetHigh = "high";
inline constexpr const char* kCapturePresetMedium = "medium";
inline constexpr const char* kCapturePresetLow = "low";
inline constexpr const char* kCapturePreset352x288 = "352x288";
inline constexpr const char* kCapturePreset640x480 = "640x480";

// A camera as a session input.
class CaptureDeviceInput {
public:
    // nullptr (with the reason) without a device, when the camera is gone,
    // or when the user refused camera access.
    static std::shared_ptr<CaptureDeviceInput> create(std::shared_ptr<CaptureDevice> device, std::string* error = nullptr);
    const std::shared_ptr<CaptureDevice>& device() const { return device_; }

    explicit CaptureDeviceInput(std::shared_ptr<CaptureDevice> device) : device_(std::move(device)) {}

private:
    std::shared_ptr<CaptureDevice> device_;
};

// Something a session feeds: codes (MetadataOutput) or frames (VideoDataOutput).
class CaptureOutput {
public:
    virtual ~CaptureOutput() = default;
    std::shared_ptr<CaptureSession> session() const { return session_.lock(); }

private:
    friend class CaptureSession;
    std::weak_ptr<CaptureSession> session_;
};

class MetadataOutputDelegate {
public:
    virtual ~MetadataOutputDelegate() = default;
    virtual void metadataOutputDidOutput(MetadataOutput&, const std::vector<MetadataObject>& objects) = 0;
};

// Reports the codes the camera sees, of the types asked for, whose centre
// lies in the rectangle of interest, to its delegate on the queue given.
class MetadataOutput : public CaptureOutput, public std::enable_shared_from_this<MetadataOutput> {
public:
    static std::shared_ptr<MetadataOutput> create();

    void setDelegate(std::weak_ptr<MetadataOutputDelegate> delegate, CallbackQueue queue = {});
    // Every type while the output belongs to a session with a camera input;
    // none otherwise (types must be set after the output was added).
    std::vector<MetadataObjectType> availableMetadataObjectTypes() const;
    // False (nothing changed) when a type is not available now.
    bool setMetadataObjectTypes(std::vector<MetadataObjectType> types);
    const std::vector<MetadataObjectType>& metadataObjectTypes() const { return types_; }
    void setRectOfInterest(const NormalizedRect& rect) { rectOfInterest_ = rect; }
    const NormalizedRect& rectOfInterest() const { return rectOfInterest_; }

    // Filters and delivers one camera report; true when one was delivered.
    // `always` delivers even when nothing is left after filtering.
    bool deliver(const std::vector<MetadataObject>& seen, bool always = false);

private:
    MetadataOutput() = default;

    std::weak_ptr<MetadataOutputDelegate> delegate_;
    CallbackQueue queue_;
    std::vector<MetadataObjectType> types_;
    NormalizedRect rectOfInterest_;
};

// A camera frame in the bi-planar 4:2:0 video-range layout: a luma plane and
// an interleaved Cb/Cr plane of half the width and height, each row
// possibly padded (bytes per row ≥ the row's bytes).
struct VideoFrame {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> luma;
    std::size_t lumaBytesPerRow = 0;
    std::vector<std::uint8_t> chroma;  // Cb, Cr, Cb, Cr...
    std::size_t chromaBytesPerRow = 0;
    TimeInterval timestamp = 0;  // presentation time in seconds

    // BT.601 video range from an RGBA picture (even sizes; odd ones lose the
    // last column or row), rows padded by `rowPadding` bytes.
    static std::optional<VideoFrame> fromBitmap(const Bitmap& picture, std::size_t rowPadding = 0);
};

inline constexpr std::uint32_t fourCharCode(char a, char b, char c, char d) {
    return (std::uint32_t(std::uint8_t(a)) << 24) | (std::uint32_t(std::uint8_t(b)) << 16) |
           (std::uint32_t(std::uint8_t(c)) << 8) | std::uint32_t(std::uint8_t(d));
}
inline constexpr std::uint32_t kPixelFormat420VideoRange = fourCharCode('4', '2', '0', 'v');

class VideoDataOutputDelegate {
public:
    virtual ~VideoDataOutputDelegate() = default;
    virtual void videoDataOutputDidOutputFrame(VideoDataOutput&, const VideoFrame& frame) = 0;
    virtual void videoDataOutputDidDropFrame(VideoDataOutput&) {}
};

// Hands camera frames to its delegate on the queue given. A frame closer to
// the last delivered one than the device's minimum frame duration is
// dropped; with "discard late frames" (the default) so is a frame that comes
// while the delegate is still busy with the previous one.
class VideoDataOutput : public CaptureOutput, public std::enable_shared_from_this<VideoDataOutput> {
public:
    static std::shared_ptr<VideoDataOutput> create();

    void setSampleBufferDelegate(std::weak_ptr<VideoDataOutputDelegate> delegate, CallbackQueue queue = {});
    // Only kPixelFormat420VideoRange is produced.
    bool setPixelFormat(std::uint32_t fourcc);
    std::uint32_t pixelFormat() const { return pixelFormat_; }
    void setAlwaysDiscardsLateFrames(bool discard) { discardLate_ = discard; }
    bool alwaysDiscardsLateFrames() const { return discardLate_; }

    // True when the frame was handed to the queue.
    bool deliver(const VideoFrame& frame, TimeInterval minFrameDuration);
    std::size_t droppedFrames() const { return dropped_; }

private:
    VideoDataOutput() = default;

    std::weak_ptr<VideoDataOutputDelegate> delegate_;
    CallbackQueue queue_;
    std::uint32_t pixelFormat_ = kPixelFormat420VideoRange;
    bool discardLate_ = true;
    std::shared_ptr<std::atomic<bool>> busy_ = std::make_shared<std::atomic<bool>>(false);
    std::optional<TimeInterval> lastTimestamp_;
    std::size_t dropped_ = 0;
};

// Joins a camera input to outputs. Only a running session sees what the
// camera sees. Main loop only.
class CaptureSession : public std::enable_shared_from_this<CaptureSession> {
public:
    static std::shared_ptr<CaptureSession> create();
    ~CaptureSession();

    bool setSessionPreset(const std::string& preset);
    const std::string& sessionPreset() const { return preset_; }

    // One camera input per session.
    bool canAddInput(const std::shared_ptr<CaptureDeviceInput>& input) const;
    bool addInput(std::shared_ptr<CaptureDeviceInput> input);
    void removeInput(const std::shared_ptr<CaptureDeviceInput>& input);
    const std::vector<std::shared_ptr<CaptureDeviceInput>>& inputs() const { return inputs_; }
    // An output belongs to one session at a time.
    bool canAddOutput(const std::shared_ptr<CaptureOutput>& output) const;
    bool addOutput(std::shared_ptr<CaptureOutput> output);
    void removeOutput(const std::shared_ptr<CaptureOutput>& output);
    const std::vector<std::shared_ptr<CaptureOutput>>& outputs() const { return outputs_; }

    void startRunning();
    void stopRunning();
    bool isRunning() const { return running_; }
    // The camera of the input, or nullptr.
    std::shared_ptr<CaptureDevice> camera() const;

    // Running sessions (the camera scene feeds these).
    static std::vector<std::shared_ptr<CaptureSession>> runningSessions();

private:
    CaptureSession() = default;

    std::string preset_ = kCapturePresetHigh;
    std::vector<std::shared_ptr<CaptureDeviceInput>> inputs_;
    std::vector<std::shared_ptr<CaptureOutput>> outputs_;
    bool running_ = false;
};

}  // namespace platform
