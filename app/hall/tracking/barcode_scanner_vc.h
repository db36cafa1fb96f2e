#pragma once

#include <memory>
#include <vector>

#include "app/common/kq_base_view_controller.h"

namespace platform {
class CaptureSession;
class MetadataOutput;
class Timer;
}  // namespace platform
namespace ui {
class Label;
}
class CaptureVideoPreviewView;

// "二维码查询": reads one QR code with the camera and opens the handling
// record of the number it holds (the text as read). The capture and its
// overlay are built at every appearance (an earlier overlay removed first)
// and stopped at every disappearance, the sweep timer with them. Detections
// arrive on the serial queue "myQueue"; the first QR code of a scan session
// is handed to the main thread, which stops the scan and pushes one record;
// later reports of that session are dropped. Main thread only, except the
// detections.
class BarcodeScannerVC : public KQ_BaseViewController {
public:
    static constexpr const char* kTitle = "二维码查询";
    static constexpr const char* kTips = "将二维码放入框内，即可自动扫描";
    static constexpr const char* kQueueLabel = "myQueue";
    static constexpr double kSweepInterval = 0.1;
    static constexpr ui::Float kSweepStep = 5;
    static constexpr ui::Color kBoxBorder = ui::Color::rgb(230, 230, 230);

    BarcodeScannerVC();
    ~BarcodeScannerVC() override;

    const std::shared_ptr<ui::View>& viewPreview() const { return viewPreview_; }
    const std::shared_ptr<CaptureVideoPreviewView>& videoPreviewLayer() const { return videoPreviewLayer_; }
    const std::shared_ptr<platform::CaptureSession>& captureSession() const { return captureSession_; }
    const std::shared_ptr<platform::MetadataOutput>& output() const { return output_; }
    const std::shared_ptr<ui::Label>& tipsLabel() const { return tipsLabel_; }
    const std::shared_ptr<ui::View>& boxView() const { return boxView_; }
    const std::shared_ptr<ui::View>& scanLayer() const { return scanLayer_; }
    const std::shared_ptr<platform::Timer>& timer() const { return timer_; }
    // The four dimming views around the box: top, left, bottom, right.
    const std::vector<std::shared_ptr<ui::View>>& dimmingViews() const { return dimmingViews_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // Builds the capture and the overlay; false (logged) when the camera
    // cannot be opened, leaving an empty preview area.
    bool initScanning();
    bool startScanning();
    void stopScanning();
    bool isScanning() const;
    void moveScanLayer();

private:
    class Receiver;
    void detected(const std::shared_ptr<Receiver>& receiver, const std::string& text);
    void removeOverlay();

    std::shared_ptr<ui::View> viewPreview_;
    std::shared_ptr<CaptureVideoPreviewView> videoPreviewLayer_;
    std::shared_ptr<platform::CaptureSession> captureSession_;
    std::shared_ptr<platform::MetadataOutput> output_;
    std::shared_ptr<Receiver> receiver_;
    std::shared_ptr<ui::Label> tipsLabel_;
    std::shared_ptr<ui::View> boxView_;
    std::shared_ptr<ui::View> scanLayer_;
    std::vector<std::shared_ptr<ui::View>> dimmingViews_;
    std::shared_ptr<platform::Timer> timer_;
};
