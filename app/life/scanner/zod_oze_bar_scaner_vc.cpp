/*
 * Runs the camera behind a framed box and hands the text of a read QR code to a delegate. Loading
 * the view makes only the black container; each appearance then builds session, preview, overlay
 * and line timer, and disappearing takes them down. A read ends the capture first and tells the
 * delegate afterwards. The box on the screen and the area the output searches are computed
 * separately from the same fractions, so drawOverlay and rectOfInterest must change together.
 */
#include "app/life/scanner/zod_oze_bar_scaner_vc.h"

#include "app/common/kq_qr_view_controller.h"
#include "app/common/navigation_item_ex.h"
#include "app/common/ui_image_ex.h"
#include "platform/log/log.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"

namespace {

constexpr ui::Color kBarColour = ui::Color::rgb(71, 201, 188);
constexpr ui::Color kBoxBorder = ui::Color::rgb(230, 230, 230);

}  // namespace

// Covers a screen destroyed without viewDidDisappear having run. The timer's callback holds the
// screen weakly, so a running timer does not keep it from getting here.
ZodOze_BarScanerVC::~ZodOze_BarScanerVC() {
    if (timer_) timer_->invalidate();
    if (captureSession_) captureSession_->stopRunning();
}

void ZodOze_BarScanerVC::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    setTitle(titleName_);
    auto me = sharedAs<ZodOze_BarScanerVC>();
    std::weak_ptr<ZodOze_BarScanerVC> weak = me;
    UINavigationItemEx::setBackButtonOn(*this, me, [weak] {
        if (auto screen = weak.lock()) screen->back();
    });
    viewPreview_ = std::make_shared<ui::View>(ui::Screen::main().bounds());
    viewPreview_->setBackgroundColor(ui::Color::black());
    view()->addSubview(viewPreview_);
}

void ZodOze_BarScanerVC::viewWillAppear(bool animated) {
    KQ_BaseViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(false, false);
        navigation->navigationBar()->setBackgroundImage(UIImageEx::imageFromColor(kBarColour), ui::BarMetrics::Default);
    }
    // The order of the test matters: with another type the camera is not touched at all, and when
    // setup fails nothing is started.
    if (type_ == 0 && setupCapture()) startScanning();
}

void ZodOze_BarScanerVC::viewDidDisappear(bool animated) {
    KQ_BaseViewController::viewDidDisappear(animated);
    stopScanning();
    if (timer_) timer_->invalidate();
    timer_.reset();
}

// The axes are swapped against the screen: the first and third values run along the height, the
// second and fourth along the width. A preview of 300 by 500 has A = 100 and D = 200, so the
// result is 0.2, 1/6, 0.4, 2/3, which matches the box drawn at (50, 100) with 200 by 200.
platform::NormalizedRect ZodOze_BarScanerVC::rectOfInterest() const {
    const auto bounds = viewPreview_->bounds().size;
    const auto frame = viewPreview_->frame().size;
    const double P = static_cast<float>(bounds.width);
    const double Q = static_cast<float>(bounds.height);
    // Keeps the divisions below from a zero size; written as a negated comparison, it also catches
    // NaN.
    if (!(frame.width > 0) || !(frame.height > 0)) return {};
    const double A = (Q - 100) / 4;
    const double D = (Q - 100) / 2;
    return {A / frame.height, (P / 6) / frame.width, D / frame.height, (2 * P / 3) / frame.width};
}

// Returns false before any member is replaced, so a missing camera leaves the earlier state as it
// was.
bool ZodOze_BarScanerVC::setupCapture() {
    std::string error;
    auto input = platform::CaptureDeviceInput::create(platform::CaptureDevice::defaultVideoDevice(), &error);
    if (!input) {
        platform::logWarning("scanner: " + error);
        return false;
    }
    output_ = platform::MetadataOutput::create();
    output_->setDelegate(std::weak_ptr<platform::MetadataOutputDelegate>(sharedAs<ZodOze_BarScanerVC>()),
                         platform::CallbackQueue::main());
    captureSession_ = platform::CaptureSession::create();
    if (captureSession_->canAddInput(input)) captureSession_->addInput(input);
    if (captureSession_->canAddOutput(output_)) captureSession_->addOutput(output_);
    output_->setMetadataObjectTypes({platform::MetadataObjectType::QRCode});

    if (videoPreviewLayer_) videoPreviewLayer_->removeFromSuperview();
    videoPreviewLayer_ = std::make_shared<CaptureVideoPreviewView>(captureSession_, viewPreview_->bounds());
    videoPreviewLayer_->setVideoGravity(CaptureVideoPreviewView::VideoGravity::ResizeAspectFill);
    viewPreview_->addSubview(videoPreviewLayer_);
    output_->setRectOfInterest(rectOfInterest());
    // Drawn after the preview has been added, so that the box and the dimmed strips lie above the
    // camera picture.
    drawOverlay();

    std::weak_ptr<ZodOze_BarScanerVC> weak = sharedAs<ZodOze_BarScanerVC>();
    // Without this a second setup would leave two timers running, and the line would move at
    // double speed.
    if (timer_) timer_->invalidate();
    timer_ = platform::Timer::scheduled(static_cast<float>(kLineStep), true, [weak](platform::Timer&) {
        if (auto screen = weak.lock()) screen->moveScanLayer();
    });
    return true;
}

// The line is a subview of the box and leaves the screen with it, so only its pointer is dropped.
void ZodOze_BarScanerVC::removeOverlay() {
    for (const auto& dim : dimViews_) dim->removeFromSuperview();
    dimViews_.clear();
    if (boxView_) boxView_->removeFromSuperview();
    boxView_.reset();
    scanLayer_.reset();
}

void ZodOze_BarScanerVC::drawOverlay() {
    removeOverlay();
    const auto bounds = viewPreview_->bounds().size;
    const ui::Float P = bounds.width;
    const ui::Float Q = bounds.height;
    const ui::Float A = (Q - 100) / 4;
    const ui::Float D = (Q - 100) / 2;
    boxView_ = std::make_shared<ui::View>(ui::Rect(P / 6, A, 2 * P / 3, D));
    boxView_->setBackgroundColor(ui::Color::clear());
    boxView_->layer().setBorderWidth(1);
    boxView_->layer().setBorderColor(kBoxBorder);
    viewPreview_->addSubview(boxView_);
    scanLayer_ = std::make_shared<ui::View>(ui::Rect(0, 0, boxView_->frame().width(), 1));
    scanLayer_->setBackgroundColor(ui::Color::green());
    boxView_->addSubview(scanLayer_);
    // The strips above, left, right and below leave just the box clear. For 300 by 500 the lowest
    // starts at 300 and is A + 100 = 200 high, so it ends exactly at the bottom edge.
    for (const ui::Rect& frame : {ui::Rect(0, 0, P, A), ui::Rect(0, A, P / 6, D), ui::Rect(5 * P / 6, A, P / 6, D),
                                  ui::Rect(0, 3 * (Q - 100) / 4, P, A + 100)}) {
        auto dim = std::make_shared<ui::View>(frame);
        dim->setBackgroundColor(ui::Color::black().withAlpha(0.5));
        viewPreview_->addSubview(dim);
        dimViews_.push_back(dim);
    }
}

void ZodOze_BarScanerVC::startScanning() {
    if (timer_) timer_->fire();
    if (captureSession_) captureSession_->startRunning();
}

// May run twice for one opening, after a read and again on disappearing; the session pointer is
// reset, so the second call has none to stop. The timer is left to viewDidDisappear.
void ZodOze_BarScanerVC::stopScanning() {
    if (captureSession_) captureSession_->stopRunning();
    captureSession_.reset();
    if (scanLayer_) scanLayer_->removeFromSuperview();
    if (videoPreviewLayer_) videoPreviewLayer_->removeFromSuperview();
}

void ZodOze_BarScanerVC::moveScanLayer() {
    if (!scanLayer_ || !boxView_) return;
    auto frame = scanLayer_->frame();
    // In a box 200 high the line steps by 5 up to 205, the first value beyond the height, and the
    // next tick puts it back to 0.
    if (boxView_->frame().height() < frame.y()) {
        frame.origin.y = 0;
    } else {
        frame.origin.y += kLineAdvance;
    }
    scanLayer_->setFrame(frame);
}

void ZodOze_BarScanerVC::metadataOutputDidOutput(platform::MetadataOutput&,
                                                 const std::vector<platform::MetadataObject>& objects) {
    // One code an opening: reads that follow the first are dropped.
    if (handled_ || objects.empty() || objects.front().type != platform::MetadataObjectType::QRCode) return;
    // Set before the delegate is told, so a further read arriving meanwhile is already refused.
    handled_ = true;
    const std::string text = objects.front().stringValue;
    stopScanning();
    // Holds the screen through the call, since the delegate may remove it and release the last
    // other reference.
    auto keep = sharedAs<ZodOze_BarScanerVC>();
    if (auto receiver = delegate()) receiver->YPQRCodeFinishWithViewController(keep, text);
}
