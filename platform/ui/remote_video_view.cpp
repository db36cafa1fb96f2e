/*
 * Converts I420 frames on the thread that delivers them, parks the newest picture in a
 * mutex-guarded inbox, and lets a block on the main run loop move it into the view for drawing.
 * The sink shares ownership of the inbox but holds the view weakly, so a late frame still has
 * somewhere to go once the view is gone. Direct showing skips the queue and uses the inbox only to
 * count drops.
 */
#include "platform/ui/remote_video_view.h"

#include <atomic>
#include <mutex>

#include "platform/image/i420.h"
#include "platform/runtime/run_loop.h"
#include "platform/ui/canvas.h"

namespace ui {

// What the sink's thread hands to the main loop: the latest converted
// picture, and whether a block to show it is already on its way.
struct RemoteVideoView::Inbox {
    std::mutex mutex;
    ImagePtr pending;
    bool posted = false;
    std::atomic<long long> dropped{0};
};

RemoteVideoView::RemoteVideoView(const Rect& frame) : View(frame), inbox_(std::make_shared<Inbox>()) {
    setUserInteractionEnabled(false);
}

RemoteVideoView::~RemoteVideoView() = default;

RemoteVideoView::FrameSink RemoteVideoView::frameSink() {
    std::weak_ptr<RemoteVideoView> weak = sharedAs<RemoteVideoView>();
    std::shared_ptr<Inbox> inbox = inbox_;
    return [weak, inbox](const std::vector<std::uint8_t>& i420, int width, int height) {
        auto bitmap = platform::I420::toBitmap(i420, width, height);
        if (!bitmap) {
            ++inbox->dropped;
            return;
        }
        auto picture = Image::fromBitmap(std::move(*bitmap));
        {
            std::lock_guard lock(inbox->mutex);
            inbox->pending = std::move(picture);
            // The block already queued will take this picture: three frames arriving before the
            // loop runs leave one block, which shows the third.
            if (inbox->posted) return;
            inbox->posted = true;
        }
        platform::RunLoop::main().post([weak, inbox] {
            ImagePtr latest;
            {
                // Taking the picture and lowering the flag under one lock means a frame that
                // arrives later posts a new block instead of being stranded.
                std::lock_guard lock(inbox->mutex);
                latest = std::move(inbox->pending);
                inbox->posted = false;
            }
            if (auto view = weak.lock(); view && latest) view->show(std::move(latest));
        });
    };
}

bool RemoteVideoView::showFrame(std::span<const std::uint8_t> i420, int width, int height) {
    auto bitmap = platform::I420::toBitmap(i420, width, height);
    if (!bitmap) {
        ++inbox_->dropped;
        return false;
    }
    show(Image::fromBitmap(std::move(*bitmap)));
    return true;
}

void RemoteVideoView::show(ImagePtr picture) {
    picture_ = std::move(picture);
    ++shown_;
    setNeedsDisplay();
}

void RemoteVideoView::clear() {
    {
        std::lock_guard lock(inbox_->mutex);
        // Without this, a block already queued would bring a picture back right after the view was
        // emptied.
        inbox_->pending.reset();
    }
    picture_.reset();
    setNeedsDisplay();
}

long long RemoteVideoView::droppedFrames() const { return inbox_->dropped.load(); }

void RemoteVideoView::draw(Canvas& canvas, const Rect&) {
    if (!picture_) return;
    canvas.save();
    canvas.clipToRect(bounds());
    canvas.drawImage(picture_, rectForContentMode(ContentMode::ScaleAspectFill, picture_->size(), bounds()));
    canvas.restore();
}

}  // namespace ui
