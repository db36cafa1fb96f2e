/*
 * Asks a recorder for one channel's video and draws the decoded frames in a rotated, full-screen
 * view. viewDidLoad builds the views and the decoder, and loadVideo then shows the note and sends
 * the stream request. A granting reply makes streamReply send the acknowledgement, whose stream
 * callback decodes each frame into the video view's sink. Arriving data is handled on the socket's
 * read queue, and the screen itself is touched only through frameArrived, posted to the main loop.
 * The socket and the channel must be set before the view loads.
 */
#include "app/life/camera/gk_video_view_controller.h"

#include <algorithm>
#include <cmath>

#include "app/common/navigation_item_ex.h"
#include "app/life/camera/gk_socket.h"
#include "app/life/camera/recorder_packets.h"
#include "app/life/camera/recorder_replies.h"
#include "app/life/camera/video_decoder.h"
#include "platform/log/log.h"
#include "platform/runtime/run_loop.h"
#include "platform/text/gb18030.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/remote_video_view.h"

GKVideoViewController::GKVideoViewController() = default;
GKVideoViewController::~GKVideoViewController() = default;

void GKVideoViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    auto me = sharedAs<GKVideoViewController>();
    std::weak_ptr<GKVideoViewController> weak = me;
    view()->setBackgroundColor(ui::Color::black());
    setTitle(std::string("Pommet"));
    UINavigationItemEx::setBackButtonOn(*this, me, [weak] {
        if (auto screen = weak.lock()) screen->back();
    });

    // Both settings belong to the whole application and outlast this screen. leftButtonClick and
    // viewDidDisappear each restore them, so a pop that does not come from a button is covered
    // too.
    ui::Application::shared().setIdleTimerDisabled(true);
    ui::Application::shared().setStatusBarHidden(true);

    // The picture is laid out landscape (the view's height wide) around the
    // view's centre; the quarter turn of the whole view then makes it fill
    // the view for a device held sideways.
    const ui::Rect bounds = view()->bounds();
    // In a view of 320 by 480 this gives x -80, y 80, width 480 and height 320. The centre is then
    // 160, 240, the same as the view's, so the quarter turn keeps the picture in place.
    const ui::Rect videoFrame((bounds.width() - bounds.height()) / 2, (bounds.height() - bounds.width()) / 2,
                              bounds.height(), bounds.width());
    videoView_ = std::make_shared<ui::RemoteVideoView>(videoFrame);
    videoView_->setBackgroundColor(ui::Color::black());
    view()->addSubview(videoView_);
    view()->setTransform(ui::AffineTransform::makeRotation(M_PI / 2));

    // The custom back button near the picture's top left corner, within the
    // view's bounds (where touches reach it).
    backButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    backButton_->setFrame(ui::Rect(300, 10, 50, 35));
    // Setting the centre replaces the origin given above, and only the size of 50 by 35 remains.
    // For the 320 by 480 view the centre is 27, 100: the x of -80 is raised to 0 so that the
    // button stays within the bounds.
    backButton_->setCenter(ui::Point(std::max<ui::Float>(videoFrame.x(), 0) + 27,
                                     std::max<ui::Float>(videoFrame.y(), 0) + (ios7_ ? 20 : 0)));
    backButton_->setImage(ui::Image::named(kBackPicture), ui::ControlState::Normal);
    backButton_->setImage(ui::Image::named(kBackPressedPicture), ui::ControlState::Highlighted);
    backButton_->setAccessibilityLabel(std::string("返回"));
    backButton_->addTarget(me, [weak](ui::Control&) {
        if (auto screen = weak.lock()) screen->leftButtonClick();
    }, ui::ControlEvents::TouchUpInside);
    view()->addSubview(backButton_);

    // loadVideo copies the decoder pointer and the view's sink into its callback, so both objects
    // must exist before it runs.
    decoder_ = std::make_shared<VideoFrameDecoder>();
    loadVideo();
}

bool GKVideoViewController::isLoadingNoteShown() const { return loadingNote_ && loadingNote_->isShown(); }

void GKVideoViewController::hideLoadingNote() {
    // Called for each frame; after the first one the pointer is empty and nothing is left to do.
    if (!loadingNote_) return;
    loadingNote_->hideAnimated(false);
    loadingNote_->removeFromSuperview();
    loadingNote_.reset();
}

void GKVideoViewController::loadVideo() {
    // A repeated call keeps the note already on screen but sends the request again.
    if (!loadingNote_) {
        loadingNote_ = ui::ProgressHUD::showHUDAddedTo(view(), true);
        loadingNote_->setMode(ui::ProgressHUDMode::Text);
        loadingNote_->setLabelText(std::string(kLoadingNote));
        // The back buttons stay usable while the stream is awaited.
        loadingNote_->setUserInteractionEnabled(false);
        view()->bringSubviewToFront(backButton_);
    }
    if (!socket_) return;
    const auto request = RecorderMessages::streamRequest(dvrObj_.dvr_name, dvrObj_.channelid);
    // Without a usable recorder name and channel number nothing is sent, and the note stays up.
    if (!request) return;
    // The conversion to UTF-8 is for the log only; the bytes sent stay in GB18030.
    platform::logInfo("response=" + platform::utf8FromGB18030(*request).value_or(""));
    // The callbacks hold what they use and the screen weakly.
    std::weak_ptr<GKVideoViewController> weak = sharedAs<GKVideoViewController>();
    // The socket stores the callback, so a strong pointer to the socket inside it would form a
    // cycle and neither would be freed.
    std::weak_ptr<GKSocket> socket = socket_;
    socket_->sendData(request->data(), static_cast<std::int32_t>(request->size()), RecorderPackets::kStreamText, true,
                      [weak, socket, decoder = decoder_, sink = videoView_->frameSink()](
                          bool, const std::optional<std::string>& text) {
                          if (auto connection = socket.lock()) streamReply(*connection, text, weak, decoder, sink);
                      },
                      [](const std::uint8_t*, std::size_t, const std::optional<platform::TcpStreamError>&) {});
}

// On the read queue.
void GKVideoViewController::streamReply(GKSocket& socket, const std::optional<std::string>& text,
                                        const std::weak_ptr<GKVideoViewController>& weak,
                                        const std::shared_ptr<VideoFrameDecoder>& decoder,
                                        const std::function<void(const std::vector<std::uint8_t>&, int, int)>& sink) {
    if (!RecorderReplies::streamGranted(text)) return;  // the loading note stays
    const auto ack = RecorderMessages::kAcknowledgement;
    // This send replaces the callback that is running now. The socket runs a copy of it, so the
    // weak, decoder and sink references into its captures stay valid until it returns.
    socket.sendData(reinterpret_cast<const std::uint8_t*>(ack.data()), static_cast<std::int32_t>(ack.size()),
                      RecorderPackets::kStreamText, true,
                      [](bool, const std::optional<std::string>& reply) {
                          platform::logInfo(reply.value_or("(null)"));
                      },
                      [weak, decoder, sink](const std::uint8_t* bytes, std::size_t length,
                                            const std::optional<platform::TcpStreamError>& error) {
                          // Posted before decoding and for each call, so the note disappears with
                          // the first frame even if that frame yields no picture.
                          platform::RunLoop::main().post([weak, broken = error.has_value()] {
                              if (auto screen = weak.lock()) screen->frameArrived(broken);
                          });
                          // A failure comes with no bytes, and for it the step posted above is all
                          // that is needed.
                          if (!bytes || length == 0) return;
                          if (auto picture = decoder->decode(std::span<const std::uint8_t>(bytes, length)))
                              sink(picture->i420, picture->width, picture->height);
                      });
}

void GKVideoViewController::frameArrived(bool broken) {
    hideLoadingNote();
    if (!broken) return;
    auto navigation = navigationController();
    // A pop removes whichever screen is on top. The comparison keeps a late failure from removing
    // another one when this screen is covered or already gone.
    if (navigation && navigation->topViewController().get() == this) navigation->popViewController(true);
}

void GKVideoViewController::leftButtonClick() {
    // After the clean-up the socket ignores further events from this stream, so leaving is not
    // reported as a broken connection.
    if (socket_) socket_->cleanUpStream();
    ui::Application::shared().setIdleTimerDisabled(false);
    ui::Application::shared().setStatusBarHidden(false);
    if (auto navigation = navigationController()) navigation->popViewController(true);
}

void GKVideoViewController::back() { leftButtonClick(); }

void GKVideoViewController::viewDidDisappear(bool animated) {
    KQ_BaseViewController::viewDidDisappear(animated);
    ui::Application::shared().setStatusBarHidden(false);
    ui::Application::shared().setIdleTimerDisabled(false);
}
