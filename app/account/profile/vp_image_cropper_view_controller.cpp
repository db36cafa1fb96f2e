/*
 * Lets the user move and zoom a picture behind a fixed crop frame and cuts out the part inside it.
 * viewDidLoad fits the picture to the frame's width; gestures then move the image view freely, and
 * at their end the overflow handlers correct its frame and settle records it in latestFrame_.
 * confirm maps that frame back to picture coordinates through getSubImage and hands the cut to the
 * delegate, which is held weakly.
 */
#include "app/account/profile/vp_image_cropper_view_controller.h"

#include <cmath>

#include "app/common/sl_custom_button.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"

VPImageCropperViewController::VPImageCropperViewController(ui::ImagePtr originalImage, ui::Rect cropFrame,
                                                           int limitScaleRatio)
    : originalImage_(std::move(originalImage)), cropFrame_(cropFrame), limitRatio_(limitScaleRatio) {}

void VPImageCropperViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white());
    auto me = sharedAs<VPImageCropperViewController>();
    std::weak_ptr<VPImageCropperViewController> weak = me;

    showImgView_ = std::make_shared<ui::ImageView>(ui::Rect(0, 0, 0, 0));
    showImgView_->setImage(originalImage_);
    showImgView_->setUserInteractionEnabled(true);
    showImgView_->setMultipleTouchEnabled(true);
    const ui::Size picture = originalImage_ ? originalImage_->size() : ui::Size{1, 1};
    const ui::Float width = cropFrame_.width();
    const ui::Float height = picture.width > 0 ? picture.height * width / picture.width : width;
    oldFrame_ = ui::Rect(cropFrame_.x(), cropFrame_.y() + (cropFrame_.height() - height) / 2, width, height);
    // getSubImage reads this frame, so confirming before any gesture cuts from the fitted
    // position.
    latestFrame_ = oldFrame_;
    showImgView_->setFrame(oldFrame_);
    // Only its size matters, as the upper limit of the zoom.
    largeFrame_ = ui::Rect(0, 0, limitRatio_ * oldFrame_.width(), limitRatio_ * oldFrame_.height());

    auto pinch = std::make_shared<ui::PinchGestureRecognizer>();
    pinch->addTarget(me, [weak](ui::GestureRecognizer& r) {
        if (auto self = weak.lock()) self->pinchView(r);
    });
    // Both recognisers sit on the page's view, so a gesture may also start beside the picture.
    view()->addGestureRecognizer(pinch);
    auto pan = std::make_shared<ui::PanGestureRecognizer>();
    pan->addTarget(me, [weak](ui::GestureRecognizer& r) {
        if (auto self = weak.lock()) self->panView(r);
    });
    view()->addGestureRecognizer(pan);

    view()->addSubview(showImgView_);
    overlayView_ = std::make_shared<ui::View>(view()->bounds());
    overlayView_->setAlpha(0.5);
    overlayView_->setBackgroundColor(ui::Color::rgb(69, 77, 84));
    // The overlay covers the whole page, so touches have to pass through it.
    overlayView_->setUserInteractionEnabled(false);
    overlayView_->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth | ui::AutoresizingMask::FlexibleHeight);
    view()->addSubview(overlayView_);
    ratioView_ = std::make_shared<ui::View>(cropFrame_);
    ratioView_->layer().setBorderColor(ui::Color::lightGray());
    ratioView_->layer().setBorderWidth(1);
    view()->addSubview(ratioView_);

    // The overlay dims only what lies outside the frame.
    const ui::Float w = overlayView_->bounds().width();
    const ui::Float h = overlayView_->bounds().height();
    // The side bands run the full height and the top and bottom bands the full width, so they
    // overlap in the corners and leave just the crop frame uncovered.
    overlayView_->layer().setMaskRects({
        ui::Rect(0, 0, cropFrame_.x(), h),
        ui::Rect(cropFrame_.maxX(), 0, w - cropFrame_.maxX(), h),
        ui::Rect(0, 0, w, cropFrame_.y()),
        ui::Rect(0, cropFrame_.maxY(), w, h - cropFrame_.maxY()),
    });

    // The 60 points are three gaps of 20: on a 320-point screen each button is 130 wide, at 20 and
    // at 170.
    const ui::Float buttonWidth = (ui::Screen::main().bounds().width() - 60) / 2;
    const ui::Float y = view()->bounds().height() - 50;
    auto makeButton = [&](const char* title, ui::Float x, void (VPImageCropperViewController::*action)()) {
        auto button = SLCustomButton::buttonWithDefultColor(ui::Color::rgb(71, 202, 189), ui::Color::rgb(16, 179, 158));
        button->setFrame(ui::Rect(x, y, buttonWidth, 44));
        button->setTitle(title, ui::ControlState::Normal);
        button->titleLabel()->setFont(ui::Font::boldSystemFont(18));
        button->layer().setCornerRadius(5);
        button->setClipsToBounds(true);
        button->addTarget(me, [weak, action] {
            if (auto self = weak.lock()) ((*self).*action)();
        }, ui::ControlEvents::TouchUpInside);
        view()->addSubview(button);
    };
    makeButton("取消", 20, &VPImageCropperViewController::cancel);
    makeButton("确定", 20 + buttonWidth + 20, &VPImageCropperViewController::confirm);
}

void VPImageCropperViewController::cancel() {
    if (auto delegate = delegate_.lock()) delegate->imageCropperDidCancel(*this);
}

void VPImageCropperViewController::confirm() {
    auto delegate = delegate_.lock();
    // Without a delegate nobody would take the picture, so the cut is not made.
    if (!delegate) return;
    delegate->imageCropperDidFinished(*this, getSubImage());
}

void VPImageCropperViewController::pinchView(ui::GestureRecognizer& recognizer) {
    auto& pinch = static_cast<ui::PinchGestureRecognizer&>(recognizer);
    switch (pinch.state()) {
        case ui::GestureRecognizerState::Began:
        case ui::GestureRecognizerState::Changed:
            showImgView_->setTransform(showImgView_->transform().scaled(pinch.scale(), pinch.scale()));
            // The recogniser's scale adds up over the gesture; resetting it makes each event a
            // step relative to the last. No limit applies until the fingers lift.
            pinch.setScale(1);
            break;
        case ui::GestureRecognizerState::Ended:
            // Size first, then position: the border check needs the final width and height.
            settle(handleBorderOverflow(handleScaleOverflow(showImgView_->frame())));
            break;
        default: break;
    }
}

void VPImageCropperViewController::panView(ui::GestureRecognizer& recognizer) {
    auto& pan = static_cast<ui::PanGestureRecognizer&>(recognizer);
    switch (pan.state()) {
        case ui::GestureRecognizerState::Began:
        case ui::GestureRecognizerState::Changed: {
            const ui::Float cx = cropFrame_.midX();
            const ui::Float cy = cropFrame_.midY();
            const ui::Float s = showImgView_->frame().width() / cropFrame_.width();
            const ui::Point centre = showImgView_->center();
            const ui::Point t = pan.translationInView(view().get());
            // Drag weakens with distance from the frame's centre, and less so for an enlarged
            // picture. With cx 160 and the picture 80 off centre, a 10-point drag moves it 5
            // points at s = 1 and 7.5 at s = 2. The frame's width and midpoint are divisors and
            // must not be zero.
            const ui::Float dampX = 1 - std::abs(cx - centre.x) / (s * cx);
            const ui::Float dampY = 1 - std::abs(cy - centre.y) / (s * cy);
            showImgView_->setCenter({centre.x + t.x * dampX, centre.y + t.y * dampY});
            pan.setTranslation({0, 0}, view().get());
            break;
        }
        case ui::GestureRecognizerState::Ended:
            settle(handleBorderOverflow(showImgView_->frame()));
            break;
        default: break;
    }
}

void VPImageCropperViewController::settle(ui::Rect frame) {
    // Set before the animation ends, so a confirm during it already cuts from the final place.
    latestFrame_ = frame;
    auto imageView = showImgView_;
    ui::View::animate(kSettleDuration, [imageView, frame] {
        // The scale is folded into the frame, so the next gesture starts from it.
        imageView->setTransform(ui::AffineTransform());
        imageView->setFrame(frame);
    });
}

// Brings the size back between the fitted one and the limit, around the same centre. Testing the
// width is enough, as pinching keeps the aspect. With a fitted 320 x 480, a rect 200 wide returns
// to 320 x 480.
ui::Rect VPImageCropperViewController::handleScaleOverflow(ui::Rect rect) const {
    ui::Size size = rect.size;
    if (size.width < oldFrame_.width()) size = oldFrame_.size;
    if (size.width > largeFrame_.width()) size = largeFrame_.size;
    return ui::Rect(rect.midX() - size.width / 2, rect.midY() - size.height / 2, size.width, size.height);
}

// Pulls each edge back so that no gap opens inside the frame. For a frame from 0 to 320 and a
// picture 480 wide, x = 20 becomes 0, and x = -200, which ends at 280, becomes -160.
ui::Rect VPImageCropperViewController::handleBorderOverflow(ui::Rect rect) const {
    ui::Float x = rect.x();
    ui::Float y = rect.y();
    const ui::Float w = rect.width();
    const ui::Float h = rect.height();
    if (x > cropFrame_.x()) x = cropFrame_.x();
    if (x + w < cropFrame_.maxX()) x = cropFrame_.maxX() - w;
    if (y > cropFrame_.y()) y = cropFrame_.y();
    if (y + h < cropFrame_.maxY()) y = cropFrame_.maxY() - h;
    const ui::Rect current = showImgView_->frame();
    // A wide picture no taller than the frame cannot cover it, so it is centred vertically,
    // replacing the y found above.
    if (current.width() > current.height() && h <= cropFrame_.height())
        y = cropFrame_.y() + (cropFrame_.height() - h) / 2;
    return ui::Rect(x, y, w, h);
}

ui::ImagePtr VPImageCropperViewController::getSubImage() const {
    if (!originalImage_) return nullptr;
    const ui::Size picture = originalImage_->size();
    // Screen points per picture unit; dividing by it turns distances on screen into picture ones.
    // A picture 1280 wide shown at 640 gives 0.5, so a 320-point frame 100 points inside its left
    // edge starts at 200 and spans 640.
    const ui::Float k = latestFrame_.width() / picture.width;
    ui::Float x = (cropFrame_.x() - latestFrame_.x()) / k;
    ui::Float y = (cropFrame_.y() - latestFrame_.y()) / k;
    ui::Float side = cropFrame_.width() / k;
    if (latestFrame_.width() < cropFrame_.width()) {
        const ui::Float newSide = picture.width * cropFrame_.height() / cropFrame_.width();
        x = 0;
        y = y + (side - newSide) / 2;
        side = newSide;
    }
    // The shown picture is lower than the frame, so its full height becomes the side and x moves
    // to keep the cut centred. With a 320-point square frame, 1280 x 640 shown at 320 x 160 first
    // gives side 1280, then x = 320 and side 640.
    if (latestFrame_.height() < cropFrame_.height()) {
        x = x + (side - picture.height * cropFrame_.width() / cropFrame_.height()) / 2;
        y = 0;
        side = picture.height;
    }
    // The cut is a square whose side comes from the frame's width, so it matches what the frame
    // shows when the frame is square too.
    return originalImage_->cropped(ui::Rect(x, y, side, side));
}
