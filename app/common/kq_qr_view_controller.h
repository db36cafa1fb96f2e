#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/common/kq_base_view_controller.h"
#include "app/common/qr_view.h"
#include "platform/camera/capture_device.h"
#include "platform/camera/capture_session.h"
#include "platform/camera/metadata_object.h"
#include "platform/ui/button.h"
#include "platform/ui/view.h"

// Shows what a capture session's camera sees, stretched over its bounds.
// Headless, the picture itself is not available, so it stays black.
class CaptureVideoPreviewView : public ui::View {
public:
    enum class VideoGravity { Resize, ResizeAspect, ResizeAspectFill };

    CaptureVideoPreviewView(std::shared_ptr<platform::CaptureSession> session, const ui::Rect& frame);

    const std::shared_ptr<platform::CaptureSession>& session() const { return session_; }
    VideoGravity videoGravity() const { return gravity_; }
    void setVideoGravity(VideoGravity gravity) { gravity_ = gravity; }

private:
    std::shared_ptr<platform::CaptureSession> session_;
    VideoGravity gravity_ = VideoGravity::ResizeAspect;
};

// The general scan page: the back camera's picture under a dimmed overlay
// with a clear 200 × 200 window, and a "返回" button. The first camera
// report (delivered on the main queue) stops the camera, pops the page and
// hands the first code's text to the result block (no text for a report
// without codes). Only QR codes whose centre lies in the window are read.
// The page reads each result once: reports that come after the first one,
// or after the page has left, are ignored.
class KQ_QRViewController : public KQ_BaseViewController,
                            public platform::MetadataOutputDelegate,
                            public QRViewDelegate {
public:
    using QRUrlBlock = std::function<void(const std::optional<std::string>& text)>;

    static constexpr ui::Float kWindowSide = 200;
    static constexpr ui::Rect kBackButtonFrame{20, 20, 50, 50};
    static constexpr const char* kBackTitle = "返回";

    KQ_QRViewController();
    ~KQ_QRViewController() override;

    // Keeps the block only when there is one.
    void setQRUrlBlock(QRUrlBlock block);
    // The plain setter.
    void setQrUrlBlock(QRUrlBlock block) { qrUrlBlock_ = std::move(block); }
    const QRUrlBlock& qrUrlBlock() const { return qrUrlBlock_; }

    const std::shared_ptr<platform::CaptureDevice>& device() const { return device_; }
    const std::shared_ptr<platform::CaptureDeviceInput>& input() const { return input_; }
    const std::shared_ptr<platform::MetadataOutput>& output() const { return output_; }
    const std::shared_ptr<platform::CaptureSession>& session() const { return session_; }
    const std::shared_ptr<CaptureVideoPreviewView>& preview() const { return preview_; }
    const std::shared_ptr<QRView>& qrView() const { return qrView_; }
    const std::shared_ptr<ui::Button>& backButton() const { return backButton_; }

    // The rectangle of interest for a view of `viewSize` and a window of
    // `windowSize`, in the camera's coordinates (its picture lies on its
    // side: x runs down the screen, y across it).
    static platform::NormalizedRect rectOfInterestFor(ui::Size viewSize, ui::Size windowSize);

    void viewDidLoad() override;

    // Pops the page (animated) when it is the top of its navigation stack.
    void pop();

    // Camera reports.
    void metadataOutputDidOutput(platform::MetadataOutput& output,
                                 const std::vector<platform::MetadataObject>& objects) override;
    // 0: QR codes only; 1: EAN-13, EAN-8, Code 128 and QR codes; other
    // types change nothing.
    void scanTypeConfig(QRItem& item) override;

private:
    QRUrlBlock qrUrlBlock_;
    std::shared_ptr<platform::CaptureDevice> device_;
    std::shared_ptr<platform::CaptureDeviceInput> input_;
    std::shared_ptr<platform::MetadataOutput> output_;
    std::shared_ptr<platform::CaptureSession> session_;
    std::shared_ptr<CaptureVideoPreviewView> preview_;
    std::shared_ptr<QRView> qrView_;
    std::shared_ptr<ui::Button> backButton_;
    // A result was handed over, or the page was left.
    bool finished_ = false;
};
