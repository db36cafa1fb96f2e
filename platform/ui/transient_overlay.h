#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/runtime/run_loop.h"
#include "platform/ui/application.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"

namespace ui {

// What toasts and banners share: shown over a view (the frontmost window
// when none is given; with no window only listed), each kept alive in the
// list of those shown until it hides, and hidden by itself after its
// duration on the main loop's clock (a duration that is not positive keeps
// it until hide()). Main thread only.
//
// Each kind defines its list once, in its own source file, so there is one
// list per kind in the process:
//   template <> std::vector<std::shared_ptr<Kind>>& TransientOverlay<Kind>::shownList() { ... }
template <class Overlay>
class TransientOverlay : public View {
public:
    double duration() const { return duration_; }
    bool isShown() const { return shown_; }

    void hide() {
        if (!shown_) return;
        auto keep = sharedAs<Overlay>();
        shown_ = false;
        removeFromSuperview();
        std::erase_if(shownList(), [this](const auto& shown) { return shown.get() == this; });
        didHide();
    }

    // Those on screen, oldest first.
    static std::vector<std::shared_ptr<Overlay>> visible() { return shownList(); }
    static void hideAll() {
        auto all = shownList();
        for (auto& overlay : all) overlay->hide();
    }

protected:
    static void present(const std::shared_ptr<Overlay>& overlay, const std::shared_ptr<View>& view, double duration) {
        TransientOverlay& base = *overlay;  // placeIn may be private in the kind
        base.duration_ = duration;
        std::shared_ptr<View> parent = view ? view : Application::shared().frontmostNormalWindow();
        if (parent) {
            base.placeIn(*parent);
            parent->addSubview(overlay);
        }
        base.shown_ = true;
        shownList().push_back(overlay);
        if (duration > 0) {
            std::weak_ptr<Overlay> weak = overlay;
            platform::RunLoop::main().postAfter(duration, [weak]() {
                if (auto shown = weak.lock()) shown->hide();
            });
        }
    }

    // Frames the overlay in its parent, before it is added there.
    virtual void placeIn(const View& parent) = 0;
    virtual void didHide() {}

private:
    static std::vector<std::shared_ptr<Overlay>>& shownList();

    double duration_ = 0;
    bool shown_ = false;
};

}  // namespace ui
