/*
 * Feeds simulated camera input to the outputs of running capture sessions. Codes, pictures and
 * picture files all end up in showCodes(), while empty reports and frames have their own entry
 * points. Each path goes through forEachOutput(), which picks the outputs of one type and counts
 * those that accept.
 */
#include "platform/camera/camera_scene.h"

#include "platform/camera/qr_code.h"
#include "platform/image/image_codec.h"
#include "platform/store/atomic_file.h"

namespace platform {

namespace {

// Output selects the kind of output and feed does the delivery. Only a true answer from feed
// counts, so with two matching outputs of which one declines, the result is 1.
template <typename Output, typename Feed>
std::size_t forEachOutput(Feed feed) {
    std::size_t fed = 0;
    for (const auto& session : CaptureSession::runningSessions()) {
        auto camera = session->camera();
        // A running session is passed over when it has no camera, or when its camera has been made
        // unavailable since.
        if (!camera || !CameraHardware::isCameraAvailable(camera->position())) continue;
        // A copy: a delegate on the main loop cannot change the list under us,
        // but one called at once might.
        const auto outputs = session->outputs();
        for (const auto& output : outputs)
            if (auto typed = std::dynamic_pointer_cast<Output>(output))
                if (feed(*typed, *camera)) ++fed;
    }
    return fed;
}

}  // namespace

std::size_t CameraScene::showCode(const std::string& text, MetadataObjectType type, NormalizedRect bounds) {
    return showCodes({MetadataObject{type, text, bounds}});
}

std::size_t CameraScene::showCodes(const std::vector<MetadataObject>& codes) {
    // No codes means no delivery at all, so a picture without codes answers 0 and sends no report.
    // showEmptyReport() is the way to send an empty one.
    if (codes.empty()) return 0;
    return forEachOutput<MetadataOutput>([&](MetadataOutput& o, CaptureDevice&) { return o.deliver(codes); });
}

std::size_t CameraScene::showPicture(const Bitmap& picture, std::size_t* codesRead) {
    const auto codes = readCodes(picture);
    if (codesRead) *codesRead = codes.size();
    return showCodes(codes);
}

std::optional<std::size_t> CameraScene::showPictureFile(const std::string& path, std::string* error,
                                                        std::size_t* codesRead) {
    auto bytes = readFile(path);
    if (!bytes) {
        if (error) *error = "cannot read " + path;
        return std::nullopt;
    }
    auto picture = decodeImage({reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()});
    if (!picture) {
        if (error) *error = path + " is not a PNG or JPEG picture";
        return std::nullopt;
    }
    return showPicture(*picture, codesRead);
}

std::size_t CameraScene::showEmptyReport() {
    return forEachOutput<MetadataOutput>([](MetadataOutput& o, CaptureDevice&) { return o.deliver({}, true); });
}

std::size_t CameraScene::showFrame(const VideoFrame& frame) {
    // The frame limit belongs to the camera, so it is passed along with each frame for the output
    // to apply.
    return forEachOutput<VideoDataOutput>(
        [&](VideoDataOutput& o, CaptureDevice& camera) { return o.deliver(frame, camera.activeVideoMinFrameDuration()); });
}

}  // namespace platform
