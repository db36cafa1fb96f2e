/*
 * Shows a content controller in a centred, rounded panel above a backdrop that can close it.
 * present() builds the controller and hands it to the presenter; once the view loads, viewDidLoad
 * stacks backdrop and panel and embeds the content as a child controller. The appearance callbacks
 * fade the whole view, and each layout pass recomputes the panel's frame from the root's bounds.
 */
#include "platform/ui/floating_panel.h"

#include "platform/log/log.h"
#include "platform/ui/control.h"
#include "platform/ui/screen.h"
#include "platform/ui/view.h"

namespace ui {

FloatingPanelController::FloatingPanelController(std::shared_ptr<ViewController> content, Size size)
    : content_(std::move(content)), size_(size) {
    setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
}

FloatingPanelController::~FloatingPanelController() = default;

std::shared_ptr<FloatingPanelController> FloatingPanelController::present(ViewController& presenter,
                                                                          std::shared_ptr<ViewController> content,
                                                                          Size size, bool animated,
                                                                          Completion completion) {
    // With no content the completion is dropped without being called; the null result is the only
    // signal.
    if (!content) {
        platform::logWarning("floating panel: nothing to show");
        return nullptr;
    }
    auto panel = std::make_shared<FloatingPanelController>(std::move(content), size);
    presenter.presentViewController(panel, animated, std::move(completion));
    // A missing presenter after the call means the presentation did not take place, so the caller
    // gets null rather than a panel that is not on screen.
    if (panel->presentingViewController() == nullptr) return nullptr;
    return panel;
}

void FloatingPanelController::dismiss(bool animated, Completion completion) {
    // When the panel is not presented, the completion still runs, at once, so code waiting for it
    // goes on.
    if (!presentingViewController()) {
        if (completion) completion();
        return;
    }
    dismissViewController(animated, std::move(completion));
}

void FloatingPanelController::loadView() {
    auto root = std::make_shared<View>(Screen::main().bounds());
    root->setBackgroundColor(Color::clear());
    setView(root);
}

void FloatingPanelController::viewDidLoad() {
    // The backdrop: a control beside the panel (not behind it in the
    // responder chain), so only a tap beside the panel is its own.
    auto root = view();
    auto backdrop = std::make_shared<Control>(root->bounds());
    backdrop->setBackgroundColor(kBackdropColor);
    backdrop->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    // The handler is held by the backdrop, which this controller's view owns; a strong pointer
    // captured in it would close a cycle. The dismissal flag is read at tap time, so later changes
    // to it count.
    std::weak_ptr<FloatingPanelController> weak = sharedAs<FloatingPanelController>();
    backdrop->addTarget(sharedAs<FloatingPanelController>(), [weak](Control&) {
        auto self = weak.lock();
        if (self && self->dismissesOnBackdropTap_) self->dismiss(true);
    }, ControlEvents::TouchUpInside);
    // Added before the panel so that the panel lies in front and takes the touches within its
    // frame.
    root->addSubview(backdrop);

    panel_ = std::make_shared<View>(panelFrame());
    panel_->setBackgroundColor(Color::white());
    panel_->layer().setCornerRadius(kCornerRadius);
    // Clips the content to the rounded corners.
    panel_->setClipsToBounds(true);
    root->addSubview(panel_);
    if (!content_) return;
    // Containment runs in this order: the child is added, its view is placed in the panel, then it
    // is told that the move is complete.
    addChildViewController(content_);
    auto contentView = content_->view();
    contentView->setFrame(panel_->bounds());
    contentView->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    panel_->addSubview(contentView);
    content_->didMoveToParentViewController(this);
}

void FloatingPanelController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (!animated) return;
    // Starts from transparent so that the fade has a distance to cover; an unanimated appearance
    // leaves alpha alone.
    view()->setAlpha(0);
    View::animate(kTransitionDuration, [view = view()] { view->setAlpha(1); });
}

void FloatingPanelController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    if (animated) View::animate(kTransitionDuration, [view = view()] { view->setAlpha(0); });
}

void FloatingPanelController::viewDidLayoutSubviews() {
    // Autoresizing then carries the new panel size on to the content view.
    if (panel_) panel_->setFrame(panelFrame());
}

// A width or height of zero or less means unset. With bounds of 320 × 480, a size of 200 × 0 and
// no preferred content height, the height becomes 480 * 2 / 3 = 320 and the origin (60, 80).
Rect FloatingPanelController::panelFrame() const {
    auto root = viewIfLoaded();
    const Rect bounds = root ? root->bounds() : Rect::zero();
    Size size = size_;
    if (size.width <= 0) size.width = bounds.width() - 2 * kDefaultInset;
    if (size.height <= 0) {
        const Float preferred = content_ ? content_->preferredContentSize().height : 0;
        size.height = preferred > 0 ? preferred : bounds.height() * 2 / 3;
    }
    return {(bounds.width() - size.width) / 2, (bounds.height() - size.height) / 2, size.width, size.height};
}

}  // namespace ui
