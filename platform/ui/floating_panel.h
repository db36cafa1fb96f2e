#pragma once

#include <memory>

#include "platform/ui/color.h"
#include "platform/ui/geometry.h"
#include "platform/ui/view_controller.h"

namespace ui {

// A panel that floats one screen over the current one: a dimming backdrop
// the size of the window and, centred on it, a rounded panel holding the
// content controller's view (a child of the panel's controller, so it gets
// its appearance calls). It is presented over the screen (over full screen:
// the screen below stays and gets no appearance calls) and fades in and out
// with the presentation. The content dismisses it with its own
// dismissViewController (or the panel's dismiss); a tap on the backdrop
// outside the panel dismisses it too. Main thread only.
class FloatingPanelController : public ViewController {
public:
    static constexpr Color kBackdropColor = Color::rgba(0, 0, 0, 0.4);
    static constexpr Float kCornerRadius = 8;
    // The panel's inset from the window's sides when no size is given.
    static constexpr Float kDefaultInset = 20;

    // `size` empty: the window's width less the inset on both sides, and
    // the content's preferred height (else two thirds of the window).
    explicit FloatingPanelController(std::shared_ptr<ViewController> content, Size size = {});
    ~FloatingPanelController() override;

    // Presents a panel of `content` over `presenter` (animated: faded in
    // over the presentation). Nothing (logged) when the presenter cannot
    // present now.
    static std::shared_ptr<FloatingPanelController> present(ViewController& presenter,
                                                            std::shared_ptr<ViewController> content, Size size,
                                                            bool animated, Completion completion = {});

    const std::shared_ptr<ViewController>& contentViewController() const { return content_; }
    // The rounded view that holds the content (loaded with the view).
    const std::shared_ptr<View>& panelView() const { return panel_; }
    bool dismissesOnBackdropTap() const { return dismissesOnBackdropTap_; }
    void setDismissesOnBackdropTap(bool dismisses) { dismissesOnBackdropTap_ = dismisses; }

    void dismiss(bool animated, Completion completion = {});

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;
    std::shared_ptr<ViewController> childViewControllerForStatusBarStyle() const override { return content_; }

private:
    Rect panelFrame() const;

    std::shared_ptr<ViewController> content_;
    Size size_;
    std::shared_ptr<View> panel_;
    bool dismissesOnBackdropTap_ = true;
};

}  // namespace ui
