#pragma once

#include <memory>

#include "app/common/kq_base_view_controller.h"
#include "platform/ui/geometry.h"
#include "platform/ui/image.h"

namespace ui {
class ImageView;
class GestureRecognizer;
}
class VPImageCropperViewController;

class VPImageCropperDelegate {
public:
    virtual ~VPImageCropperDelegate() = default;
    virtual void imageCropperDidFinished(VPImageCropperViewController& cropper, const ui::ImagePtr& editedImage) = 0;
    virtual void imageCropperDidCancel(VPImageCropperViewController& cropper) = 0;
};

// A full-screen cropper: the picture under a fixed square frame, moved with
// one finger and zoomed with two (between its starting size and limitRatio
// times it), corrected when the fingers lift so the frame stays covered; "确定"
// hands the part under the frame to the delegate, "取消" reports a cancel.
// The cropper never dismisses itself. Main thread only.
class VPImageCropperViewController : public KQ_BaseViewController {
public:
    static constexpr double kSettleDuration = 0.3;

    VPImageCropperViewController(ui::ImagePtr originalImage, ui::Rect cropFrame, int limitScaleRatio);

    void setDelegate(std::weak_ptr<VPImageCropperDelegate> delegate) { delegate_ = std::move(delegate); }

    void viewDidLoad() override;

    void cancel();
    void confirm();
    // The square of the picture under the frame, from where it rests now.
    ui::ImagePtr getSubImage() const;

    const ui::Rect& cropFrame() const { return cropFrame_; }
    const ui::Rect& oldFrame() const { return oldFrame_; }
    const ui::Rect& latestFrame() const { return latestFrame_; }
    const std::shared_ptr<ui::ImageView>& showImgView() const { return showImgView_; }
    const std::shared_ptr<ui::View>& overlayView() const { return overlayView_; }

    // The corrections applied when a gesture ends.
    ui::Rect handleScaleOverflow(ui::Rect rect) const;
    ui::Rect handleBorderOverflow(ui::Rect rect) const;

private:
    void pinchView(ui::GestureRecognizer& recognizer);
    void panView(ui::GestureRecognizer& recognizer);
    void settle(ui::Rect frame);

    ui::ImagePtr originalImage_;
    ui::Rect cropFrame_;
    double limitRatio_;
    ui::Rect oldFrame_;
    ui::Rect largeFrame_;
    ui::Rect latestFrame_;
    std::shared_ptr<ui::ImageView> showImgView_;
    std::shared_ptr<ui::View> overlayView_;
    std::shared_ptr<ui::View> ratioView_;
    std::weak_ptr<VPImageCropperDelegate> delegate_;
};
