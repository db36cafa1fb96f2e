// View's animation calls. There is no render server to interpolate frames:
// the end state is applied at once and the completion runs after the
// animation's time on the main loop, so code that waits for an animation
// sees the same order of events as on the phone.

#include <algorithm>
#include <cmath>

#include "platform/runtime/run_loop.h"
#include "platform/ui/view.h"

namespace ui {

namespace {

// Read both when an animation starts and after its block returns, so a block that changes the flag
// affects its own completion's delay but not the listener call already made.
bool gAnimationsEnabled = true;
// A count rather than a flag, so the end of a nested block leaves the outer one still reported as
// running.
int gAnimationDepth = 0;
View::AnimationListener& listener() {
    static View::AnimationListener l;
    return l;
}

// NaN, infinite and negative times become 0, so the listener and the run loop get only finite,
// non-negative seconds.
double sanitize(double seconds) { return std::isfinite(seconds) && seconds > 0 ? seconds : 0; }

void run(double duration, double delay, const View::AnimationBlock& animations, View::CompletionBlock completion) {
    // Told before the block runs, so an outer animation is reported ahead of those nested in it.
    if (listener() && gAnimationsEnabled) listener()(sanitize(duration), sanitize(delay));
    if (animations) {
        ++gAnimationDepth;
        animations();
        --gAnimationDepth;
    }
    if (!completion) return;
    // A delay of 0.1 and a duration of 0.3 give 0.4 seconds. With animations disabled the wait is
    // 0, but the completion still goes through the run loop.
    const double after = gAnimationsEnabled ? sanitize(delay) + sanitize(duration) : 0;
    platform::RunLoop::main().postAfter(after, [completion = std::move(completion)] { completion(true); });
}

}  // namespace

void View::animate(double duration, const AnimationBlock& animations, CompletionBlock completion) {
    run(duration, 0, animations, std::move(completion));
}

void View::animate(double duration, double delay, AnimationOptions, const AnimationBlock& animations,
                   CompletionBlock completion) {
    run(duration, delay, animations, std::move(completion));
}

void View::animate(double duration, double delay, Float, Float, AnimationOptions, const AnimationBlock& animations,
                   CompletionBlock completion) {
    run(duration, delay, animations, std::move(completion));
}

void View::transition(const std::shared_ptr<View>& view, double duration, AnimationOptions,
                      const AnimationBlock& animations, CompletionBlock completion) {
    // A null view skips only this mark; the block and completion still run.
    if (view) view->setNeedsDisplay();
    run(duration, 0, animations, std::move(completion));
}

void View::transitionFromView(const std::shared_ptr<View>& from, const std::shared_ptr<View>& to, double duration,
                              AnimationOptions options, CompletionBlock completion) {
    auto swap = [from, to, options] {
        if (hasAny(options, AnimationOptions::ShowHideTransitionViews)) {
            if (from) from->setHidden(true);
            if (to) to->setHidden(false);
            return;
        }
        if (!from) return;
        auto parent = from->superview();
        // Insert before removing: `from` must still be a subview to mark the place, otherwise `to`
        // would land at the front.
        if (parent && to) parent->insertSubviewAboveSubview(to, from);
        from->removeFromSuperview();
    };
    run(duration, 0, swap, std::move(completion));
}

void View::performWithoutAnimation(const AnimationBlock& actions) {
    // Restoring the saved value, not true, keeps animations off after a nested call.
    const bool was = gAnimationsEnabled;
    gAnimationsEnabled = false;
    if (actions) actions();
    gAnimationsEnabled = was;
}

bool View::areAnimationsEnabled() { return gAnimationsEnabled; }

void View::setAnimationListener(AnimationListener l) { listener() = std::move(l); }

void View::setAnimationsEnabled(bool enabled) { gAnimationsEnabled = enabled; }

bool View::isInAnimationBlock() { return gAnimationDepth > 0; }

}  // namespace ui
