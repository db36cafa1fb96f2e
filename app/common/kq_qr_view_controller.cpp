/*
 * A full-screen camera page that reads one code and hands its text to whoever opened it.
 * viewDidLoad wires the capture chain first (device, input, output, session), then stacks the
 * preview, the overlay and the back button on the root view. Reports arrive at
 * metadataOutputDidOutput, which leaves through pop and then calls the result block. The finished_
 * flag, set in pop, is what makes every later report a no-op.
 */
#include "app/common/kq_qr_view_controller.h"

#include "platform/log/log.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"

// ---- CaptureVideoPreviewView ----

CaptureVideoPreviewView::CaptureVideoPreviewView(std::shared_ptr<platform::CaptureSession> session,
                                                 const ui::Rect& frame)
    : ui::View(frame), session_(std::move(session)) {
    setBackgroundColor(ui::Color::black());
    setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth | ui::AutoresizingMask::FlexibleHeight);
    // Touches must fall through to the page, as the preview is only a picture.
    setUserInteractionEnabled(false);
}

// ---- KQ_QRViewController ----

KQ_QRViewController::KQ_QRViewController() = default;

// The session is null when the view was never loaded, so the page can be destroyed without having
// been shown.
KQ_QRViewController::~KQ_QRViewController() {
    if (session_) session_->stopRunning();
}

// An empty block leaves the earlier one in place; to clear it, call setQrUrlBlock.
void KQ_QRViewController::setQRUrlBlock(QRUrlBlock block) {
    if (block) qrUrlBlock_ = std::move(block);
}

platform::NormalizedRect KQ_QRViewController::rectOfInterestFor(ui::Size viewSize, ui::Size windowSize) {
    const double H = viewSize.height, W = viewSize.width, h = windowSize.height, w = windowSize.width;
    // Written as a negated comparison so that NaN is refused together with zero and negative
    // sides, before they become divisors.
    if (!(H > 0) || !(W > 0)) return {};
    // The vertical share comes first because the camera's x runs down the screen. A 320 × 480 view
    // with a 200 × 200 window gives 140/480 = 0.292, 60/320 = 0.1875, 200/480 = 0.417 and 200/320
    // = 0.625.
    return {((H - h) / 2) / H, ((W - w) / 2) / W, h / H, w / W};
}

void KQ_QRViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    if (auto nav = navigationController()) nav->setNavigationBarHidden(true, false);

    // The local variable hides the method of the same name, so the call needs "this->".
    auto self = std::static_pointer_cast<KQ_QRViewController>(this->self());
    const std::shared_ptr<ui::View> root = view();

    device_ = platform::CaptureDevice::defaultVideoDevice();
    std::string error;
    input_ = platform::CaptureDeviceInput::create(device_, &error);

    output_ = platform::MetadataOutput::create();
    output_->setDelegate(std::weak_ptr<platform::MetadataOutputDelegate>(self), platform::CallbackQueue::main());

    session_ = platform::CaptureSession::create();
    session_->setSessionPreset(platform::kCapturePresetHigh);
    // The input is null when there is no camera; the page then still builds, with a black preview.
    if (input_ && session_->canAddInput(input_)) session_->addInput(input_);
    if (session_->canAddOutput(output_)) session_->addOutput(output_);
    // Without a camera no type is available and the output stays blind.
    output_->setMetadataObjectTypes({platform::MetadataObjectType::QRCode});

    preview_ = std::make_shared<CaptureVideoPreviewView>(session_, root->bounds());
    // Stretching makes a fraction of the view equal the same fraction of the picture, which
    // rectOfInterestFor relies on.
    preview_->setVideoGravity(CaptureVideoPreviewView::VideoGravity::Resize);
    root->insertSubview(preview_, 0);

    session_->startRunning();

    qrView_ = std::make_shared<QRView>(ui::Screen::main().bounds());
    qrView_->setTransparentArea({kWindowSide, kWindowSide});
    qrView_->setBackgroundColor(ui::Color::clear());
    qrView_->setCenter({root->frame().size.width / 2, root->frame().size.height / 2});
    qrView_->setDelegate(std::weak_ptr<QRViewDelegate>(self));
    root->addSubview(qrView_);

    backButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, kBackButtonFrame);
    backButton_->setTitle(std::string(kBackTitle), ui::ControlState::Normal);
    // The page owns the button and the button owns its action, so a strong pointer in the action
    // would keep the page alive for good.
    std::weak_ptr<KQ_QRViewController> weak = self;
    backButton_->addTarget(self, ui::Control::PlainAction([weak] {
                               if (auto s = weak.lock()) s->pop();
                           }),
                           ui::ControlEvents::TouchUpInside);
    root->addSubview(backButton_);

    // This comes last because it reads the window size from the overlay. The formula assumes a
    // centred window, so it must change if the overlay's centre does.
    output_->setRectOfInterest(rectOfInterestFor(root->frame().size, qrView_->transparentArea()));
}

void KQ_QRViewController::pop() {
    // Set even without a navigation controller, so reports stop counting once leaving was asked
    // for.
    finished_ = true;
    auto nav = navigationController();
    // Only this page leaves: a second pop must not take the opener with it.
    if (nav && nav->topViewController().get() == this) nav->popViewController(true);
}

void KQ_QRViewController::metadataOutputDidOutput(platform::MetadataOutput&,
                                                  const std::vector<platform::MetadataObject>& objects) {
    if (finished_) return;
    std::optional<std::string> text;
    if (!objects.empty()) {
        if (session_) session_->stopRunning();
        text = objects.front().stringValue;
    }
    platform::logInfo(" " + text.value_or("(null)"));
    // Keep the page and the block alive through the pop.
    auto keep = self();
    // The block runs after the pop, so it can push another page from the opener without that page
    // being popped.
    QRUrlBlock block = qrUrlBlock_;
    pop();
    if (block) block(text);
}

void KQ_QRViewController::scanTypeConfig(QRItem& item) {
    // The output exists only after viewDidLoad has run.
    if (!output_) return;
    using platform::MetadataObjectType;
    switch (item.type()) {
        case 0:
            output_->setMetadataObjectTypes({MetadataObjectType::QRCode});
            break;
        case 1:
            output_->setMetadataObjectTypes({MetadataObjectType::EAN13, MetadataObjectType::EAN8,
                                             MetadataObjectType::Code128, MetadataObjectType::QRCode});
            break;
        default:
            break;
    }
}
