#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/common/kq_base_view_controller.h"
#include "app/wallet/yp_qr_code_delegate.h"
#include "platform/camera/capture_device.h"
#include "platform/camera/capture_session.h"
#include "platform/runtime/timer.h"

class CaptureVideoPreviewView;

// The wallet's general scanner ("扫一扫"): the camera over the whole screen,
// a box over the middle third with a moving green line, and the rest dimmed.
// It reads QR codes only; the first code of an opening stops the camera and
// goes to the delegate, later reads are dropped. The delegate takes the
// scanner away. Each appearance builds the capture afresh and takes the
// overlays of the earlier one away. Without a camera it logs and shows the
// empty camera area. Only the scanning mode (type 0) is built here.
// Main thread only.
class ZodOze_BarScanerVC : public KQ_BaseViewController, public platform::MetadataOutputDelegate {
public:
    static constexpr double kLineStep = 0.1;
    static constexpr ui::Float kLineAdvance = 5;

    ~ZodOze_BarScanerVC() override;

    const std::string& titleName() const { return titleName_; }
    void setTitleName(std::string title) { titleName_ = std::move(title); }
    std::shared_ptr<YPQRCodeDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<YPQRCodeDelegate> delegate) { delegate_ = std::move(delegate); }
    int type() const { return type_; }
    void setType(int type) { type_ = type; }

    const std::shared_ptr<ui::View>& viewPreview() const { return viewPreview_; }
    const std::shared_ptr<ui::View>& boxView() const { return boxView_; }
    const std::shared_ptr<ui::View>& scanLayer() const { return scanLayer_; }
    const std::shared_ptr<platform::CaptureSession>& captureSession() const { return captureSession_; }
    // The detection area, normalised as the output takes it.
    platform::NormalizedRect rectOfInterest() const;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void startScanning();
    void stopScanning();
    void moveScanLayer();

    void metadataOutputDidOutput(platform::MetadataOutput& output,
                                 const std::vector<platform::MetadataObject>& objects) override;

private:
    bool setupCapture();
    void drawOverlay();
    void removeOverlay();

    std::string titleName_;
    std::weak_ptr<YPQRCodeDelegate> delegate_;
    int type_ = 0;
    bool handled_ = false;
    std::shared_ptr<ui::View> viewPreview_;
    std::shared_ptr<ui::View> boxView_;
    std::shared_ptr<ui::View> scanLayer_;
    std::vector<std::shared_ptr<ui::View>> dimViews_;
    std::shared_ptr<platform::Timer> timer_;
    std::shared_ptr<platform::CaptureSession> captureSession_;
    std::shared_ptr<platform::MetadataOutput> output_;
    std::shared_ptr<CaptureVideoPreviewView> videoPreviewLayer_;
};
