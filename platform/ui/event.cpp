/*
 * Answers queries about touches: where one lies in a given view, and which touches of an event
 * belong to a view or recogniser. Locations are converted on each call, so the result follows the
 * view's current position.
 */
#include "platform/ui/event.h"

#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/view.h"

namespace ui {

Point Touch::convert(Point rootPoint, const View* view) const {
    if (!view) return rootPoint;
    auto root = root_.lock();
    return view->convertPointFromView(rootPoint, root.get());
}

Point Touch::locationInView(const View* view) const { return convert(location_, view); }

Point Touch::previousLocationInView(const View* view) const { return convert(previousLocation_, view); }

std::vector<std::shared_ptr<GestureRecognizer>> Touch::gestureRecognizers() const {
    std::vector<std::shared_ptr<GestureRecognizer>> out;
    // Recognisers are held weakly; those destroyed since touch-down are left out.
    for (const auto& weak : recognizers_)
        if (auto r = weak.lock()) out.push_back(std::move(r));
    return out;
}

TouchSet Event::touchesForView(const View* view) const {
    TouchSet out;
    // A touch whose view is gone yields null, so passing nullptr selects the touches without a
    // living hit view.
    for (const auto& touch : touches_)
        if (touch->view().get() == view) out.push_back(touch);
    return out;
}

TouchSet Event::touchesForGestureRecognizer(const GestureRecognizer* recognizer) const {
    TouchSet out;
    for (const auto& touch : touches_)
        for (const auto& r : touch->gestureRecognizers())
            if (r.get() == recognizer) {
                out.push_back(touch);
                // Adds the touch at most once.
                break;
            }
    return out;
}

}  // namespace ui
