#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "platform/ui/image.h"
#include "platform/ui/view.h"

namespace ui {

// Shows the latest picture of a video stream that arrives as I420 frames
// (the far side of a video call), scaled to fill its bounds and clipped to
// them. Before the first frame and after clear() it shows only its
// background. Frames may come on any thread through frameSink(): they are
// converted there and shown on the main loop, the latest one winning when
// several come before the loop gets to them. A frame whose bytes do not
// match its size is dropped (and counted). Takes no touches.
class RemoteVideoView : public View {
public:
    using FrameSink = std::function<void(const std::vector<std::uint8_t>& i420, int width, int height)>;

    explicit RemoteVideoView(const Rect& frame = Rect::zero());
    ~RemoteVideoView() override;

    // Feeds this view; it holds the view weakly, so frames that come after
    // the view went are dropped.
    FrameSink frameSink();

    // Main thread: shows one frame now; false (nothing changes) when the
    // bytes do not fit the size.
    bool showFrame(std::span<const std::uint8_t> i420, int width, int height);
    void clear();

    // The picture shown (its pixel size is the frame's), or nullptr.
    const ImagePtr& picture() const { return picture_; }
    long long shownFrames() const { return shown_; }
    // Frames refused, through the sink or showFrame.
    long long droppedFrames() const;

    void draw(Canvas& canvas, const Rect& rect) override;

private:
    struct Inbox;
    void show(ImagePtr picture);

    std::shared_ptr<Inbox> inbox_;
    ImagePtr picture_;
    long long shown_ = 0;
};

}  // namespace ui
