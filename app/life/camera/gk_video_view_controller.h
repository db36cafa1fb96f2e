#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>
#include <optional>
#include <string>

#include "app/common/kq_base_view_controller.h"
#include "app/life/camera/gk_dvr_obj.h"
#include "platform/net/tcp_stream.h"

namespace ui {
class Button;
class ProgressHUD;
class RemoteVideoView;
}
class GKSocket;
class VideoFrameDecoder;

// The live picture of one recorder channel, full screen in landscape, over
// the connection the camera page opened and checked: it asks for the
// channel's stream, acknowledges it and decodes every frame on the socket's
// read queue into the video view. Leaving (either back button) closes the
// connection; a broken connection pops the screen.
class GKVideoViewController : public KQ_BaseViewController {
public:
    static constexpr const char* kLoadingNote = "正在加载...";
    static constexpr const char* kBackPicture = "backBtnDefault_3.0.png";
    static constexpr const char* kBackPressedPicture = "backBtnSel_3.0.png";
    static constexpr int kNominalWidth = 352;
    static constexpr int kNominalHeight = 288;

    GKVideoViewController();
    ~GKVideoViewController() override;

    const std::shared_ptr<GKSocket>& socket() const { return socket_; }
    void setSocket(std::shared_ptr<GKSocket> socket) { socket_ = std::move(socket); }
    const GKDvrObj& dvrObj() const { return dvrObj_; }
    void setDvrObj(GKDvrObj dvr) { dvrObj_ = std::move(dvr); }

    const std::shared_ptr<ui::RemoteVideoView>& videoView() const { return videoView_; }
    const std::shared_ptr<ui::Button>& backButton() const { return backButton_; }
    // The decoder the frames go through (shared with the read queue).
    const std::shared_ptr<VideoFrameDecoder>& decoder() const { return decoder_; }
    bool isLoadingNoteShown() const;

    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;
    bool prefersStatusBarHidden() const override { return true; }
    void back() override;

    void loadVideo();
    void leftButtonClick();

private:
    static void streamReply(GKSocket& socket, const std::optional<std::string>& text,
                            const std::weak_ptr<GKVideoViewController>& weak,
                            const std::shared_ptr<VideoFrameDecoder>& decoder,
                            const std::function<void(const std::vector<std::uint8_t>&, int, int)>& sink);
    void frameArrived(bool broken);
    void hideLoadingNote();

    std::shared_ptr<GKSocket> socket_;
    GKDvrObj dvrObj_;
    std::shared_ptr<ui::RemoteVideoView> videoView_;
    std::shared_ptr<ui::Button> backButton_;
    std::shared_ptr<ui::ProgressHUD> loadingNote_;
    std::shared_ptr<VideoFrameDecoder> decoder_;
    bool ios7_ = true;
};
