/*
 * Runs one camera scan session per appearance and turns the first QR code into a pushed record
 * page. viewWillAppear builds capture, overlay and sweep timer through initScanning and starts
 * them only if the camera opened; viewDidDisappear and a detection both end in stopScanning. The
 * Receiver works on the capture queue and posts to the main loop, where detected does the rest.
 * receiver_ identifies the current session: a report whose receiver is no longer stored there is
 * dropped.
 */
#include "app/hall/tracking/barcode_scanner_vc.h"

#include <atomic>

#include "app/common/kq_qr_view_controller.h"
#include "app/common/navigation_item_ex.h"
#include "app/hall/tracking/query_detail_vc.h"
#include "platform/camera/capture_session.h"
#include "platform/log/log.h"
#include "platform/runtime/dispatch_queue.h"
#include "platform/runtime/run_loop.h"
#include "platform/runtime/timer.h"
#include "platform/ui/font.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"

// The capture output's delegate for one scan session: it runs on the
// capture queue, keeps only whether it already took a code, and hands the
// first QR code to the screen on the main loop.
class BarcodeScannerVC::Receiver : public platform::MetadataOutputDelegate,
                                   public std::enable_shared_from_this<Receiver> {
public:
    explicit Receiver(std::weak_ptr<BarcodeScannerVC> screen) : screen_(std::move(screen)) {}

    // Looks at the first object alone; when that is not a QR code the report is ignored and the
    // session stays open for the next one.
    void metadataOutputDidOutput(platform::MetadataOutput&, const std::vector<platform::MetadataObject>& objects) override {
        if (objects.empty() || objects.front().type != platform::MetadataObjectType::QRCode) return;
        // exchange returns the earlier value: the first QR report gets false and goes on, the
        // second gets true and ends here. The test comes after the type check, so another kind of
        // code does not use up the session's one result.
        if (taken_.exchange(true)) return;
        const std::string text = objects.front().stringValue;
        platform::logInfo("result==============>" + text);
        // The task holds the receiver itself, so it outlives a stopScanning that runs before the
        // task does. The screen is locked only inside the task, which keeps its use and a possible
        // last release off the capture queue.
        platform::RunLoop::main().post([self = shared_from_this(), text] {
            if (auto screen = self->screen_.lock()) screen->detected(self, text);
        });
    }

private:
    std::weak_ptr<BarcodeScannerVC> screen_;
    std::atomic<bool> taken_{false};
};

BarcodeScannerVC::BarcodeScannerVC() = default;

// The timer's callback holds the screen weakly, so destruction can come while the timer is still
// scheduled; it is stopped here. Both members are null after stopScanning.
BarcodeScannerVC::~BarcodeScannerVC() {
    if (timer_) timer_->invalidate();
    if (captureSession_) captureSession_->stopRunning();
}

void BarcodeScannerVC::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    setTitle(std::string(kTitle));
    auto me = sharedAs<BarcodeScannerVC>();
    std::weak_ptr<BarcodeScannerVC> weak = me;
    UINavigationItemEx::setBackButtonOn(*this, me, [weak] { if (auto screen = weak.lock()) screen->back(); });
    const ui::Rect screen = ui::Screen::main().bounds();
    // Built once and kept across appearances; each scan session puts its picture and overlay into
    // this view, so it must exist before initScanning runs.
    viewPreview_ = std::make_shared<ui::View>(ui::Rect(0, 0, screen.width(), screen.height() - 64));
    view()->addSubview(viewPreview_);
}

void BarcodeScannerVC::viewWillAppear(bool animated) {
    KQ_BaseViewController::viewWillAppear(animated);
    if (initScanning()) startScanning();
}

void BarcodeScannerVC::viewDidDisappear(bool animated) {
    KQ_BaseViewController::viewDidDisappear(animated);
    stopScanning();
}

// Takes down what an earlier initScanning built. The single views may stay in their members, as
// the next build overwrites them, but the dimming list is filled by push_back and would grow by
// four per appearance if it were not cleared.
void BarcodeScannerVC::removeOverlay() {
    if (tipsLabel_) tipsLabel_->removeFromSuperview();
    if (boxView_) boxView_->removeFromSuperview();
    if (scanLayer_) scanLayer_->removeFromSuperview();
    for (const auto& dimming : dimmingViews_) dimming->removeFromSuperview();
    dimmingViews_.clear();
    if (videoPreviewLayer_) videoPreviewLayer_->removeFromSuperview();
}

bool BarcodeScannerVC::initScanning() {
    // Ending the old session first means that a second call without a disappearance between leaves
    // no timer or capture running beside the new one.
    stopScanning();
    removeOverlay();
    std::string error;
    auto input = platform::CaptureDeviceInput::create(platform::CaptureDevice::defaultVideoDevice(), &error);
    // Leaves before a session or timer is made, so captureSession_ and timer_ stay null and
    // isScanning reports false.
    if (!input) {
        platform::logInfo(error);
        return false;
    }
    output_ = platform::MetadataOutput::create();
    captureSession_ = platform::CaptureSession::create();
    captureSession_->addInput(input);
    captureSession_->addOutput(output_);
    // A new receiver per session brings a fresh taken_ flag. The output gets it as a weak pointer,
    // so receiver_ is what keeps it alive between reports.
    receiver_ = std::make_shared<Receiver>(sharedAs<BarcodeScannerVC>());
    output_->setDelegate(std::weak_ptr<platform::MetadataOutputDelegate>(receiver_),
                         platform::DispatchQueue::serial(kQueueLabel));
    output_->setMetadataObjectTypes({platform::MetadataObjectType::QRCode});

    videoPreviewLayer_ = std::make_shared<CaptureVideoPreviewView>(captureSession_, viewPreview_->bounds());
    videoPreviewLayer_->setVideoGravity(CaptureVideoPreviewView::VideoGravity::ResizeAspectFill);
    viewPreview_->addSubview(videoPreviewLayer_);

    const ui::Float W = viewPreview_->frame().width();
    const ui::Float H = viewPreview_->frame().height();
    const ui::Float A = H - 100;
    // The box is centred in the height left above the bottom 100 points. With W = 300 and H = 700,
    // A is 600 and the box starts at (50, 100) and measures 200 by 400.
    const ui::Rect box(W / 6, A / 6, 2 * W / 3, 2 * A / 3);
    // The camera's picture lies on its side: x runs down the screen.
    output_->setRectOfInterest({(W / 6) / H, (A / 6) / W, (2 * W / 3) / H, (2 * A / 3) / W});

    tipsLabel_ = std::make_shared<ui::Label>(ui::Rect(0, H - 100, ui::Screen::main().bounds().width(), 30));
    tipsLabel_->setTextAlignment(ui::TextAlignment::Center);
    tipsLabel_->setTextColor(ui::Color::white());
    tipsLabel_->setFont(ui::Font::systemFont(14));
    tipsLabel_->setText(std::string(kTips));
    viewPreview_->addSubview(tipsLabel_);

    boxView_ = std::make_shared<ui::View>(box);
    boxView_->layer().setBorderWidth(1);
    boxView_->layer().setBorderColor(kBoxBorder);
    viewPreview_->addSubview(boxView_);
    // A child of the box, so its y counts from the box's top edge, which moveScanLayer relies on.
    scanLayer_ = std::make_shared<ui::View>(ui::Rect(0, 0, box.width(), 1));
    scanLayer_->setBackgroundColor(ui::Color::green());
    boxView_->addSubview(scanLayer_);

    // The four frames leave exactly the box open. For W = 300 and H = 700: top 0 to 100, left 50
    // wide from 100 to 500, bottom from 500 with height 200 down to 700, right 50 wide from x =
    // 250. A change to the box's fractions must be made here too.
    for (const ui::Rect& frame : {ui::Rect(0, 0, W, A / 6), ui::Rect(0, A / 6, W / 6, 2 * A / 3),
                                  ui::Rect(0, 5 * A / 6, W, A / 6 + 100), ui::Rect(5 * W / 6, A / 6, W / 6, 2 * A / 3)}) {
        auto dimming = std::make_shared<ui::View>(frame);
        dimming->setBackgroundColor(ui::Color::black().withAlpha(0.5));
        viewPreview_->addSubview(dimming);
        dimmingViews_.push_back(std::move(dimming));
    }

    std::weak_ptr<BarcodeScannerVC> weak = sharedAs<BarcodeScannerVC>();
    timer_ = platform::Timer::scheduled(kSweepInterval, true, [weak](platform::Timer&) {
        if (auto screen = weak.lock()) screen->moveScanLayer();
    });
    return true;
}

bool BarcodeScannerVC::startScanning() {
    // Fires one tick at once, so the line moves without waiting for the first interval.
    if (timer_) timer_->fire();
    if (captureSession_) captureSession_->startRunning();
    return true;
}

// Can be called repeatedly and before any session was built, since each member is tested and then
// cleared. The box, tips and dimming views stay until removeOverlay.
void BarcodeScannerVC::stopScanning() {
    if (timer_) timer_->invalidate();
    timer_.reset();
    if (captureSession_) captureSession_->stopRunning();
    captureSession_.reset();
    // A report still on its way belongs to the session that ended.
    receiver_.reset();
    if (scanLayer_) scanLayer_->removeFromSuperview();
    if (videoPreviewLayer_) videoPreviewLayer_->removeFromSuperview();
}

bool BarcodeScannerVC::isScanning() const { return captureSession_ && captureSession_->isRunning(); }

// One timer tick: 5 points down, animated over the tick's own length so the steps join into a
// steady movement. In a box 400 high the line at 400 still moves to 405; the next tick finds 405 >
// 400 and puts it back to 0 without animation.
void BarcodeScannerVC::moveScanLayer() {
    if (!scanLayer_ || !boxView_) return;
    ui::Rect frame = scanLayer_->frame();
    if (frame.minY() > boxView_->frame().height()) {
        frame.origin.y = 0;
        scanLayer_->setFrame(frame);
        return;
    }
    frame.origin.y += kSweepStep;
    auto line = scanLayer_;
    ui::View::animate(kSweepInterval, [line, frame] { line->setFrame(frame); });
}

void BarcodeScannerVC::detected(const std::shared_ptr<Receiver>& receiver, const std::string& text) {
    // The comparison by address is reliable because the posted task still owns its receiver, so a
    // newer one cannot have the same address. After stopScanning receiver_ is null and matches no
    // report.
    if (receiver != receiver_) return;
    // Stops before the push, so the camera does not run on during the transition. The receiver
    // argument refers to the task's own pointer and remains valid when receiver_ is cleared.
    // Without a navigation controller scanning stays stopped until the next appearance.
    stopScanning();
    auto navigation = navigationController();
    if (!navigation) return;
    auto record = std::make_shared<QueryDetailVC>();
    record->setCode(text);
    navigation->pushViewController(record, true);
}
