#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/camera/capture_device.h"
#include "platform/image/bitmap.h"

namespace platform {

class ImagePicker;

enum class ImagePickerSource { PhotoLibrary, Camera, SavedPhotosAlbum };

inline constexpr const char* kMediaTypeImage = "image";
inline constexpr const char* kMediaTypeMovie = "movie";

// What the user picked.
struct PickedMedia {
    std::string mediaType;               // kMediaTypeImage or kMediaTypeMovie
    std::optional<Bitmap> originalImage;  // images
    std::optional<Bitmap> editedImage;    // images, when editing was allowed and done
    std::optional<std::string> mediaURL;  // movies: a file of its own in tmp/, the caller's to remove
};

class ImagePickerDelegate {
public:
    virtual ~ImagePickerDelegate() = default;
    virtual void imagePickerDidFinishPicking(ImagePicker&, const PickedMedia&) {}
    virtual void imagePickerDidCancel(ImagePicker&) {}
};

// The system picture and movie picker as a service: present() records the
// request when its source can serve it; a test or the device console answers
// with pickImage(), pickMovie() or cancel(), which call the delegate at once
// on the calling thread (the main loop's). Whoever presented it dismisses
// it. Main loop only.
//
// Sources: the camera is there while a camera exists (CameraHardware); the
// library and the album by default, changeable with setSourceAvailable().
// Each available source offers images and movies unless
// setAvailableMediaTypes() says otherwise.
class ImagePicker : public std::enable_shared_from_this<ImagePicker> {
public:
    static bool isSourceTypeAvailable(ImagePickerSource source);
    static std::vector<std::string> availableMediaTypes(ImagePickerSource source);
    static bool isCameraDeviceAvailable(CameraPosition position);
    // Camera: switches both cameras (CameraHardware) on or off.
    static void setSourceAvailable(ImagePickerSource source, bool available);
    static void setAvailableMediaTypes(ImagePickerSource source, std::vector<std::string> types);
    // Every source available again (both cameras on), nothing presented.
    static void resetAvailability();

    static std::shared_ptr<ImagePicker> create();
    static std::shared_ptr<ImagePicker> presented();

    void setSourceType(ImagePickerSource source) { source_ = source; }
    ImagePickerSource sourceType() const { return source_; }
    // Default: images only.
    void setMediaTypes(std::vector<std::string> types) { mediaTypes_ = std::move(types); }
    const std::vector<std::string>& mediaTypes() const { return mediaTypes_; }
    void setCameraDevice(CameraPosition position) { cameraDevice_ = position; }
    CameraPosition cameraDevice() const { return cameraDevice_; }
    void setAllowsEditing(bool allows) { allowsEditing_ = allows; }
    bool allowsEditing() const { return allowsEditing_; }
    void setDelegate(std::weak_ptr<ImagePickerDelegate> delegate) { delegate_ = std::move(delegate); }

    // False (nothing shown) when the source, its camera or one of the media
    // types is not available.
    bool present();
    // The completion runs on a later turn of the main loop.
    void dismiss(std::function<void()> completion = {});
    bool isPresented() const { return presented_; }

    // --- the user's answer ---
    // False when not on screen or images were not asked for.
    bool pickImage(Bitmap original, std::optional<Bitmap> edited = std::nullopt);
    // A PNG or JPEG file; false also when it cannot be read.
    bool pickImageFile(const std::string& path);
    // Copies the movie into tmp/ and hands over the copy. False when not on
    // screen, movies were not asked for, or the file is not a movie.
    bool pickMovie(const std::string& path);
    bool cancel();

private:
    ImagePicker() = default;

    ImagePickerSource source_ = ImagePickerSource::PhotoLibrary;
    std::vector<std::string> mediaTypes_{kMediaTypeImage};
    CameraPosition cameraDevice_ = CameraPosition::Back;
    bool allowsEditing_ = false;
    std::weak_ptr<ImagePickerDelegate> delegate_;
    bool presented_ = false;
};

}  // namespace platform
