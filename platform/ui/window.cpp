/*
 * Ties the view controllers on a window to its visibility. Changing the root of a visible window,
 * or showing or hiding the window, takes the affected controllers through paired begin and end
 * appearance calls. Changing the root while hidden sends neither. Application holds the window
 * list and the key window; the code here only reports to it.
 */
#include "platform/ui/window.h"

#include "platform/ui/application.h"
#include "platform/ui/screen.h"
#include "platform/ui/view_controller.h"

namespace ui {

Window::Window() : Window(Screen::main().bounds()) {}

Window::Window(const Rect& frame) : View(frame) {
    View::setHidden(true);
    Application::shared().registerWindow(this);
}

Window::~Window() { Application::shared().unregisterWindow(this); }

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
    if (root_ == controller) return;
    auto keep = self();
    auto old = root_;
    if (controller && controller->parentViewController()) controller->removeFromParentViewController();
    // Read once, so that a callback which shows or hides the window cannot leave a begin call
    // without its end.
    const bool visible = !isHidden();
    {
        ViewController::ManualAppearanceScope scope({old, controller});
        if (old) old->tearDownPresentations();
        if (visible && old) old->beginAppearanceTransition(false, false);
        if (controller) {
            auto view = controller->view();
            view->setFrame(bounds());
            view->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
            if (visible) controller->beginAppearanceTransition(true, false);
            insertSubview(view, 0);
        }
        // The old view is removed only if it lies directly on this window; one that has moved to
        // another parent stays there.
        if (old)
            if (auto view = old->viewIfLoaded(); view && view->superview().get() == this) view->removeFromSuperview();
        root_ = controller;
    }
    if (visible) {
        if (old) old->endAppearanceTransition();
        if (controller) controller->endAppearanceTransition();
    }
}

void Window::setWindowLevel(WindowLevel level) { level_ = level; }

void Window::makeKeyAndVisible() {
    makeKeyWindow();
    setHidden(false);
}

void Window::makeKeyWindow() { Application::shared().setKeyWindow(this); }

bool Window::isKeyWindow() const { return Application::shared().keyWindow().get() == this; }

void Window::setHidden(bool hidden) {
    if (hidden == isHidden()) return;
    auto keep = self();
    // The window is unhidden before its controllers appear and hidden after they disappear, so
    // both sets of calls start with isHidden() false.
    if (!hidden) {
        View::setHidden(false);
        setAppearance(true);
    } else {
        setAppearance(false);
        View::setHidden(true);
    }
}

// The controllers whose views lie directly on the window (the root, what
// it presented) follow its visibility; they forward to their children.
void Window::setAppearance(bool appearing) {
    // Gathered first as owning pointers, since a callback may change the subviews while the loops
    // below run.
    std::vector<std::shared_ptr<ViewController>> controllers;
    for (auto& subview : subviews())
        if (auto controller = ViewController::forView(subview.get())) controllers.push_back(controller);
    ViewController::ManualAppearanceScope scope(controllers);
    for (auto& controller : controllers) controller->beginAppearanceTransition(appearing, false);
    for (auto& controller : controllers) controller->endAppearanceTransition();
}

}  // namespace ui
