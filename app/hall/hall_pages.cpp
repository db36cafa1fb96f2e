/*
 * Moves child screens in and out of a container's page area. A page is adopted first, then shown
 * or used as a transition target; release() undoes both for all children.
 */
#include "app/hall/hall_pages.h"

#include "platform/ui/view.h"
#include "platform/ui/view_controller.h"

namespace HallPages {

void adopt(ui::ViewController& container, const std::shared_ptr<ui::ViewController>& page) {
    container.addChildViewController(page);
    page->didMoveToParentViewController(&container);
}

void show(const std::shared_ptr<ui::View>& pageArea, const std::shared_ptr<ui::ViewController>& page) {
    page->view()->setFrame(pageArea->bounds());
    pageArea->addSubview(page->view());
}

void transition(ui::ViewController& container, const std::shared_ptr<ui::View>& pageArea,
                std::shared_ptr<ui::ViewController>& current, const std::shared_ptr<ui::ViewController>& target) {
    // A missing page, or a choice of the page already shown, changes nothing.
    if (!current || !target || current == target) return;
    target->view()->setFrame(pageArea->bounds());
    // The container outlives its transitions of duration 0; `current` is a
    // member of it.
    container.transitionFromViewController(current, target, 0, ui::AnimationOptions::None, [] {},
                                           [&current, target](bool finished) {
                                               // `current` is the caller's own variable, captured
                                               // by reference; `target` is captured by value, which
                                               // keeps the page alive until this callback has run.
                                               if (finished) current = target;
                                           });
}

void release(ui::ViewController& container) {
    // Works on a copy of the list, because removing a child changes the container's own list
    // during the loop.
    const auto children = container.childViewControllers();
    for (const auto& child : children) {
        child->willMoveToParentViewController(nullptr);
        child->view()->removeFromSuperview();
        child->removeFromParentViewController();
    }
}

}  // namespace HallPages
