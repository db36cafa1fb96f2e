/*
 * Carries what a camera sees to delegates: an input wraps a permitted device, a session joins it
 * to outputs, and each output filters or throttles what it is given before queueing a callback. A
 * session owns its input and outputs, while outputs point back at the session and at their
 * delegates only weakly. Starting a session puts it in a process-wide list, from which
 * runningSessions() takes a snapshot. Add the input and the output before choosing code types,
 * because the types on offer depend on both.
 */
#include "platform/camera/capture_session.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace platform {

namespace {

std::mutex g_mutex;
// Weak entries, so being listed never keeps a session alive. g_mutex guards the list, and the
// entry of a destroyed session stays until the next sweep in stopRunning() or runningSessions().
std::vector<std::weak_ptr<CaptureSession>> g_running;

const std::vector<MetadataObjectType> kAllTypes = {
    MetadataObjectType::QRCode,  MetadataObjectType::EAN13,  MetadataObjectType::EAN8,
    MetadataObjectType::UPCE,    MetadataObjectType::Code128, MetadataObjectType::Code39,
    MetadataObjectType::Code93,  MetadataObjectType::Interleaved2of5, MetadataObjectType::PDF417};

std::uint8_t clampByte(double v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

}  // namespace

// ---- input ----

std::shared_ptr<CaptureDeviceInput> CaptureDeviceInput::create(std::shared_ptr<CaptureDevice> device, std::string* error) {
    // Must come first, because the next check dereferences the device.
    if (!device) {
        if (error) *error = "no camera";
        return nullptr;
    }
    if (!CameraHardware::isCameraAvailable(device->position())) {
        if (error) *error = "the camera is not available";
        return nullptr;
    }
    if (CameraHardware::authorization() != CameraAuthorization::Authorized) {
        if (error) *error = "camera access is not allowed";
        return nullptr;
    }
    return std::make_shared<CaptureDeviceInput>(std::move(device));
}

// ---- metadata ----

std::shared_ptr<MetadataOutput> MetadataOutput::create() { return std::shared_ptr<MetadataOutput>(new MetadataOutput()); }

void MetadataOutput::setDelegate(std::weak_ptr<MetadataOutputDelegate> delegate, CallbackQueue queue) {
    delegate_ = std::move(delegate);
    queue_ = std::move(queue);
}

std::vector<MetadataObjectType> MetadataOutput::availableMetadataObjectTypes() const {
    auto s = session();
    return s && s->camera() ? kAllTypes : std::vector<MetadataObjectType>{};
}

// Checks the whole list before storing it. An empty list passes, and deliver() then filters out
// every code. The check is made only here, so types_ survives a later removal from the session.
bool MetadataOutput::setMetadataObjectTypes(std::vector<MetadataObjectType> types) {
    const auto available = availableMetadataObjectTypes();
    for (auto t : types)
        if (std::find(available.begin(), available.end(), t) == available.end()) return false;
    types_ = std::move(types);
    return true;
}

bool MetadataOutput::deliver(const std::vector<MetadataObject>& seen, bool always) {
    std::vector<MetadataObject> objects;
    for (const auto& o : seen) {
        if (std::find(types_.begin(), types_.end(), o.type) == types_.end()) continue;
        // The centre decides, edges included: bounds of 0.4, 0.4, 0.2, 0.2 have theirs at 0.5,
        // 0.5, so a code may stick out of the rectangle and still count.
        if (!rectOfInterest_.contains(o.bounds.x + o.bounds.width / 2, o.bounds.y + o.bounds.height / 2)) continue;
        objects.push_back(o);
    }
    if (objects.empty() && !always) return false;
    if (delegate_.expired()) return false;
    std::weak_ptr<MetadataOutput> weak = weak_from_this();
    // The callback may run after this call has returned, so it owns its objects and locks output
    // and delegate again, doing nothing if either has gone.
    queue_.dispatch([weak, delegate = delegate_, objects = std::move(objects)] {
        auto self = weak.lock();
        auto d = delegate.lock();
        if (self && d) d->metadataOutputDidOutput(*self, objects);
    });
    return true;
}

// ---- video frames ----

std::optional<VideoFrame> VideoFrame::fromBitmap(const Bitmap& picture, std::size_t rowPadding) {
    // A side below 2 would round down to 0 below, where 641 becomes 640, and leave no 2x2 block
    // for chroma.
    if (!picture.isValid() || picture.width < 2 || picture.height < 2) return std::nullopt;
    VideoFrame f;
    f.width = picture.width & ~1;
    f.height = picture.height & ~1;
    f.lumaBytesPerRow = static_cast<std::size_t>(f.width) + rowPadding;
    // Same as luma: half as many samples across, but two bytes each.
    f.chromaBytesPerRow = static_cast<std::size_t>(f.width) + rowPadding;
    f.luma.assign(f.lumaBytesPerRow * static_cast<std::size_t>(f.height), 0);
    f.chroma.assign(f.chromaBytesPerRow * static_cast<std::size_t>(f.height / 2), 0);
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            const std::uint8_t* p = picture.pixel(x, y);
            // Black gives 16 and white 16 + 0.859 * 255 = 235.045, rounded to 235, the ends of the
            // video range.
            f.luma[static_cast<std::size_t>(y) * f.lumaBytesPerRow + static_cast<std::size_t>(x)] =
                clampByte(16 + 0.257 * p[0] + 0.504 * p[1] + 0.098 * p[2]);
        }
    for (int y = 0; y < f.height / 2; ++y)
        for (int x = 0; x < f.width / 2; ++x) {
            double r = 0, g = 0, b = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const std::uint8_t* p = picture.pixel(2 * x + dx, 2 * y + dy);
                    r += p[0] / 4.0;
                    g += p[1] / 4.0;
                    b += p[2] / 4.0;
                }
            std::uint8_t* c = &f.chroma[static_cast<std::size_t>(y) * f.chromaBytesPerRow + 2 * static_cast<std::size_t>(x)];
            // Cb, then Cr. The weights in each line add up to 0, so any grey gives 128 in both;
            // pure red gives 90 and 240.
            c[0] = clampByte(128 - 0.148 * r - 0.291 * g + 0.439 * b);
            c[1] = clampByte(128 + 0.439 * r - 0.368 * g - 0.071 * b);
        }
    return f;
}

std::shared_ptr<VideoDataOutput> VideoDataOutput::create() { return std::shared_ptr<VideoDataOutput>(new VideoDataOutput()); }

void VideoDataOutput::setSampleBufferDelegate(std::weak_ptr<VideoDataOutputDelegate> delegate, CallbackQueue queue) {
    delegate_ = std::move(delegate);
    queue_ = std::move(queue);
}

bool VideoDataOutput::setPixelFormat(std::uint32_t fourcc) {
    if (fourcc != kPixelFormat420VideoRange) return false;
    pixelFormat_ = fourcc;
    return true;
}

bool VideoDataOutput::deliver(const VideoFrame& frame, TimeInterval minFrameDuration) {
    auto delegate = delegate_.lock();
    if (!delegate) return false;
    // Measured from the last frame handed over, since dropped ones don't move lastTimestamp_. With
    // a minimum of 0.1 and a last frame at 1.00, one at 1.05 is dropped and one at 1.10 passes.
    // The 1e-9 absorbs floating-point error in frames spaced exactly at the minimum.
    const bool tooSoon = lastTimestamp_ && minFrameDuration > 0 && frame.timestamp - *lastTimestamp_ < minFrameDuration - 1e-9;
    if (tooSoon || (discardLate_ && busy_->load())) {
        ++dropped_;
        delegate->videoDataOutputDidDropFrame(*this);
        return false;
    }
    lastTimestamp_ = frame.timestamp;
    // Set before the dispatch, so that it can't overwrite the callback's clearing of the flag.
    busy_->store(true);
    std::weak_ptr<VideoDataOutput> weak = weak_from_this();
    // The lambda shares ownership of the flag, so it can clear it even when the output is gone. It
    // does so whether or not the delegate was still there; otherwise later frames would be dropped
    // as late.
    queue_.dispatch([weak, delegate = delegate_, busy = busy_, frame] {
        auto self = weak.lock();
        auto d = delegate.lock();
        if (self && d) d->videoDataOutputDidOutputFrame(*self, frame);
        busy->store(false);
    });
    return true;
}

// ---- session ----

std::shared_ptr<CaptureSession> CaptureSession::create() { return std::shared_ptr<CaptureSession>(new CaptureSession()); }

CaptureSession::~CaptureSession() = default;

bool CaptureSession::setSessionPreset(const std::string& preset) {
    for (const char* known : {kCapturePresetHigh, kCapturePresetMedium, kCapturePresetLow, kCapturePreset352x288,
                              kCapturePreset640x480})
        if (preset == known) {
            preset_ = preset;
            return true;
        }
    return false;
}

bool CaptureSession::canAddInput(const std::shared_ptr<CaptureDeviceInput>& input) const {
    return input && inputs_.empty();
}

bool CaptureSession::addInput(std::shared_ptr<CaptureDeviceInput> input) {
    if (!canAddInput(input)) return false;
    inputs_.push_back(std::move(input));
    return true;
}

void CaptureSession::removeInput(const std::shared_ptr<CaptureDeviceInput>& input) { std::erase(inputs_, input); }

// An output whose former session was destroyed counts as free, because session() then locks to
// null.
bool CaptureSession::canAddOutput(const std::shared_ptr<CaptureOutput>& output) const {
    return output && !output->session() &&
           std::find(outputs_.begin(), outputs_.end(), output) == outputs_.end();
}

bool CaptureSession::addOutput(std::shared_ptr<CaptureOutput> output) {
    if (!canAddOutput(output)) return false;
    // Done before the move below empties the pointer.
    output->session_ = weak_from_this();
    outputs_.push_back(std::move(output));
    return true;
}

void CaptureSession::removeOutput(const std::shared_ptr<CaptureOutput>& output) {
    if (!output) return;
    // Keeps an output that belongs to another session from losing its link to that one.
    if (std::find(outputs_.begin(), outputs_.end(), output) == outputs_.end()) return;
    output->session_.reset();
    std::erase(outputs_, output);
}

std::shared_ptr<CaptureDevice> CaptureSession::camera() const {
    return inputs_.empty() ? nullptr : inputs_.front()->device();
}

void CaptureSession::startRunning() {
    if (running_) return;
    running_ = true;
    std::lock_guard lock(g_mutex);
    g_running.push_back(weak_from_this());
}

void CaptureSession::stopRunning() {
    if (!running_) return;
    running_ = false;
    std::lock_guard lock(g_mutex);
    std::erase_if(g_running, [this](const std::weak_ptr<CaptureSession>& w) {
        auto s = w.lock();
        return !s || s.get() == this;
    });
}

// Returns owning pointers, so the sessions stay alive while the caller feeds them, even if a
// callback lets go of one. A session stopped in the meantime is still in the returned list.
std::vector<std::shared_ptr<CaptureSession>> CaptureSession::runningSessions() {
    std::lock_guard lock(g_mutex);
    std::vector<std::shared_ptr<CaptureSession>> live;
    std::erase_if(g_running, [&](const std::weak_ptr<CaptureSession>& w) {
        auto s = w.lock();
        if (!s || !s->running_) return true;
        live.push_back(std::move(s));
        return false;
    });
    return live;
}

}  // namespace platform
