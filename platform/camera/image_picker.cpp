/*
 * Answers requests for pictures and movies: present() checks the request against what the source
 * offers, and a later pick or cancel call plays the user's part and calls the delegate directly.
 * Availability is process-wide; the library and album flags and the media type lists sit here
 * behind a mutex, while the cameras' state lives in CameraHardware. Picks and cancel() work only
 * between present() and dismiss() and don't end the presentation themselves, so somebody must
 * still call dismiss().
 */
#include "platform/camera/image_picker.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>

#include "platform/image/image_codec.h"
#include "platform/media/movie_file.h"
#include "platform/runtime/run_loop.h"
#include "platform/store/atomic_file.h"
#include "platform/store/sandbox.h"
#include "platform/text/uuid.h"

namespace platform {

namespace {

// A source missing from types offers both images and movies. A stored empty list offers nothing,
// which makes present() fail for that source.
struct Availability {
    bool library = true;
    bool album = true;
    std::map<ImagePickerSource, std::vector<std::string>> types;
};

std::mutex g_mutex;
Availability g_availability;
// Weak, so it never keeps a picker alive, and it holds only the latest one presented.
std::weak_ptr<ImagePicker> g_presented;

bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

bool ImagePicker::isSourceTypeAvailable(ImagePickerSource source) {
    switch (source) {
    case ImagePickerSource::Camera:
        return CameraHardware::isCameraAvailable(CameraPosition::Back) ||
               CameraHardware::isCameraAvailable(CameraPosition::Front);
    case ImagePickerSource::PhotoLibrary: {
        std::lock_guard lock(g_mutex);
        return g_availability.library;
    }
    case ImagePickerSource::SavedPhotosAlbum: {
        std::lock_guard lock(g_mutex);
        return g_availability.album;
    }
    }
    return false;
}

std::vector<std::string> ImagePicker::availableMediaTypes(ImagePickerSource source) {
    // Asked before locking: isSourceTypeAvailable() takes g_mutex itself for the library and the
    // album, and one thread can't lock a std::mutex twice.
    if (!isSourceTypeAvailable(source)) return {};
    std::lock_guard lock(g_mutex);
    auto it = g_availability.types.find(source);
    if (it != g_availability.types.end()) return it->second;
    return {kMediaTypeImage, kMediaTypeMovie};
}

bool ImagePicker::isCameraDeviceAvailable(CameraPosition position) { return CameraHardware::isCameraAvailable(position); }

void ImagePicker::setSourceAvailable(ImagePickerSource source, bool available) {
    switch (source) {
    case ImagePickerSource::Camera:
        CameraHardware::setCameraAvailable(CameraPosition::Back, available);
        CameraHardware::setCameraAvailable(CameraPosition::Front, available);
        break;
    case ImagePickerSource::PhotoLibrary: {
        std::lock_guard lock(g_mutex);
        g_availability.library = available;
        break;
    }
    case ImagePickerSource::SavedPhotosAlbum: {
        std::lock_guard lock(g_mutex);
        g_availability.album = available;
        break;
    }
    }
}

void ImagePicker::setAvailableMediaTypes(ImagePickerSource source, std::vector<std::string> types) {
    std::lock_guard lock(g_mutex);
    g_availability.types[source] = std::move(types);
}

void ImagePicker::resetAvailability() {
    // setSourceAvailable(Camera, …) switched the cameras themselves: switch them back too.
    CameraHardware::setCameraAvailable(CameraPosition::Back, true);
    CameraHardware::setCameraAvailable(CameraPosition::Front, true);
    std::lock_guard lock(g_mutex);
    g_availability = Availability{};
    g_presented.reset();
}

std::shared_ptr<ImagePicker> ImagePicker::create() { return std::shared_ptr<ImagePicker>(new ImagePicker()); }

std::shared_ptr<ImagePicker> ImagePicker::presented() {
    std::lock_guard lock(g_mutex);
    auto picker = g_presented.lock();
    // dismiss() leaves g_presented as it is, so presented_ has to be checked as well.
    return picker && picker->presented_ ? picker : nullptr;
}

bool ImagePicker::present() {
    if (!isSourceTypeAvailable(source_) || mediaTypes_.empty()) return false;
    // The source counts as available with either camera, so the chosen one needs its own check:
    // with only the back camera on, a request for the front one fails here.
    if (source_ == ImagePickerSource::Camera && !isCameraDeviceAvailable(cameraDevice_)) return false;
    const auto offered = availableMediaTypes(source_);
    for (const auto& t : mediaTypes_)
        if (!contains(offered, t)) return false;
    presented_ = true;
    std::lock_guard lock(g_mutex);
    g_presented = weak_from_this();
    return true;
}

void ImagePicker::dismiss(std::function<void()> completion) {
    // The flag drops at once, so a pick made before the completion runs is already refused.
    presented_ = false;
    if (completion) RunLoop::main().post(std::move(completion));
}

bool ImagePicker::pickImage(Bitmap original, std::optional<Bitmap> edited) {
    if (!presented_ || !contains(mediaTypes_, kMediaTypeImage) || !original.isValid()) return false;
    PickedMedia media;
    media.mediaType = kMediaTypeImage;
    media.originalImage = std::move(original);
    // Without a separate edit the original is copied, so a delegate finds a picture in editedImage
    // whenever editing is allowed. With editing off, edited is ignored.
    if (allowsEditing_) media.editedImage = edited ? std::move(edited) : media.originalImage;
    auto self = shared_from_this();  // the delegate may drop its reference
    if (auto d = delegate_.lock()) d->imagePickerDidFinishPicking(*this, media);
    return true;
}

bool ImagePicker::pickImageFile(const std::string& path) {
    auto bytes = readFile(path);
    if (!bytes) return false;
    auto picture = decodeImage({reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()});
    // Whether the picker is presented and wants images is checked only in pickImage(), after the
    // file has been read and decoded.
    return picture && pickImage(std::move(*picture));
}

bool ImagePicker::pickMovie(const std::string& path) {
    if (!presented_ || !contains(mediaTypes_, kMediaTypeMovie) || !inspectMovieFile(path)) return false;
    const std::string tmp = Sandbox::tmpPath();
    if (tmp.empty()) return false;
    std::string ext = std::filesystem::path(path).extension().string();
    if (ext.empty()) ext = ".MOV";
    // A file clip.mp4 becomes picked-, a UUID and .mp4. The UUID keeps repeated picks of one file
    // apart, as copy_file doesn't overwrite by default.
    const std::string copy = tmp + "/picked-" + uuidString() + ext;
    std::error_code ec;
    if (!std::filesystem::copy_file(path, copy, ec)) return false;
    PickedMedia media;
    media.mediaType = kMediaTypeMovie;
    media.mediaURL = copy;
    auto self = shared_from_this();
    if (auto d = delegate_.lock()) d->imagePickerDidFinishPicking(*this, media);
    return true;
}

bool ImagePicker::cancel() {
    if (!presented_) return false;
    auto self = shared_from_this();
    if (auto d = delegate_.lock()) d->imagePickerDidCancel(*this);
    return true;
}

}  // namespace platform
