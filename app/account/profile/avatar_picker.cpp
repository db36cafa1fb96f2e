/*
 * Leads the user from a picture source to a square-cropped picture. present opens the system
 * picker, whose result is scaled down and handed to a cropper shown on the host, and the cropper's
 * result reaches the caller through the two hooks. Each screen is opened or reported on only after
 * the one before it has been dismissed, apart from the early `cropped` hook. Cancelling at either
 * stage ends the run without calling a hook.
 */
#include "app/account/profile/avatar_picker.h"

#include <algorithm>

#include "app/account/profile/profile_values.h"
#include "platform/ui/view.h"
#include "platform/ui/view_controller.h"

std::shared_ptr<AvatarPicker> AvatarPicker::create(const std::shared_ptr<ui::ViewController>& host, Hooks hooks) {
    // The constructor is private, so std::make_shared cannot reach it. Shared ownership is
    // required, because present and the callbacks call shared_from_this().
    return std::shared_ptr<AvatarPicker>(new AvatarPicker(host, std::move(hooks)));
}

AvatarPicker::AvatarPicker(const std::shared_ptr<ui::ViewController>& host, Hooks hooks)
    : host_(host), hooks_(std::move(hooks)) {}

void AvatarPicker::present(platform::ImagePickerSource source) {
    using platform::ImagePicker;
    if (!ImagePicker::isSourceTypeAvailable(source)) return;
    const auto types = ImagePicker::availableMediaTypes(source);
    if (std::find(types.begin(), types.end(), platform::kMediaTypeImage) == types.end()) return;
    picker_ = ImagePicker::create();
    picker_->setSourceType(source);
    // The camera device is set for the camera source alone; without a front camera the picker
    // keeps its default.
    if (source == platform::ImagePickerSource::Camera &&
        ImagePicker::isCameraDeviceAvailable(platform::CameraPosition::Front))
        picker_->setCameraDevice(platform::CameraPosition::Front);
    picker_->setMediaTypes({platform::kMediaTypeImage});
    picker_->setDelegate(std::static_pointer_cast<platform::ImagePickerDelegate>(shared_from_this()));
    picker_->present();
}

void AvatarPicker::imagePickerDidCancel(platform::ImagePicker& picker) {
    picker.dismiss();
    picker_.reset();
}

void AvatarPicker::imagePickerDidFinishPicking(platform::ImagePicker& picker, const platform::PickedMedia& media) {
    // Converted now, because `media` is only a reference and the completion below may run after
    // this call has returned.
    ui::ImagePtr original = media.originalImage ? ui::Image::fromBitmap(*media.originalImage) : nullptr;
    std::weak_ptr<AvatarPicker> weak = shared_from_this();
    // The cropper is presented from the completion, so that the host is not asked to present while
    // the picker is still leaving.
    picker.dismiss([weak, original] {
        auto self = weak.lock();
        auto host = self ? self->host_.lock() : nullptr;
        if (!host || !original) return;
        auto scaled = imageByScalingToMaxSize(original);
        if (!scaled) return;
        // The crop square spans the host's width: at 320 points it is 320 by 320, starting 100
        // points from the top.
        const ui::Float width = host->view()->bounds().width();
        auto cropper = std::make_shared<VPImageCropperViewController>(scaled, ui::Rect(0, 100, width, width), 3);
        cropper->setDelegate(std::static_pointer_cast<VPImageCropperDelegate>(self));
        host->presentViewController(cropper, true);
    });
    picker_.reset();
}

void AvatarPicker::imageCropperDidCancel(VPImageCropperViewController& cropper) {
    cropper.dismissViewController(true);
}

void AvatarPicker::imageCropperDidFinished(VPImageCropperViewController& cropper, const ui::ImagePtr& editedImage) {
    if (hooks_.cropped) hooks_.cropped(editedImage);
    std::weak_ptr<AvatarPicker> weak = shared_from_this();
    cropper.dismissViewController(true, [weak, editedImage] {
        // A picker released during the dismissal, or a host already gone, means `chosen` is not
        // called.
        auto self = weak.lock();
        if (self && !self->host_.expired() && self->hooks_.chosen) self->hooks_.chosen(editedImage);
    });
}
