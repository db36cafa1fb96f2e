#pragma once

#include <functional>
#include <memory>

#include "app/account/profile/vp_image_cropper_view_controller.h"
#include "platform/camera/image_picker.h"

namespace ui {
class ViewController;
}

// The avatar road shared by the profile and the older registration: the
// system picker (the front camera when it has one), the picture scaled down
// and offered to the square cropper over the host screen. Owned by its host;
// it holds the host weakly, so nothing runs once the host is gone. Main
// thread only.
class AvatarPicker : public platform::ImagePickerDelegate,
                     public VPImageCropperDelegate,
                     public std::enable_shared_from_this<AvatarPicker> {
public:
    struct Hooks {
        // The cropped picture, at once, before the cropper leaves.
        std::function<void(const ui::ImagePtr&)> cropped;
        // The same picture once the cropper has left.
        std::function<void(const ui::ImagePtr&)> chosen;
    };

    static std::shared_ptr<AvatarPicker> create(const std::shared_ptr<ui::ViewController>& host, Hooks hooks);

    // Does nothing when the source is missing or offers no pictures.
    void present(platform::ImagePickerSource source);

    void imagePickerDidFinishPicking(platform::ImagePicker& picker, const platform::PickedMedia& media) override;
    void imagePickerDidCancel(platform::ImagePicker& picker) override;
    void imageCropperDidFinished(VPImageCropperViewController& cropper, const ui::ImagePtr& editedImage) override;
    void imageCropperDidCancel(VPImageCropperViewController& cropper) override;

private:
    AvatarPicker(const std::shared_ptr<ui::ViewController>& host, Hooks hooks);

    std::weak_ptr<ui::ViewController> host_;
    Hooks hooks_;
    std::shared_ptr<platform::ImagePicker> picker_;
};
