#pragma once

#include <memory>

#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/view.h"

namespace ui {

class ViewController;

// Window levels: windows of a higher level lie over those of a lower one.
using WindowLevel = Float;
inline constexpr WindowLevel kWindowLevelNormal = 0;
inline constexpr WindowLevel kWindowLevelStatusBar = 1000;
inline constexpr WindowLevel kWindowLevelAlert = 2000;

// The root of a view tree on the screen. A window joins the application's
// window list (Application::windows()) when it is created and leaves it
// when destroyed; windows are hidden until shown (makeKeyAndVisible or
// setHidden(false)). The key window is the one that takes the keyboard and
// the application's overlays; one at a time.
//
// The root view controller's view fills the window and lies behind every
// other subview (so overlays added to the window stay in front when the
// root changes). Setting another root replaces the view tree: the old root
// and whatever it presented disappear and leave, the new root appears
// (viewWillDisappear/viewWillAppear, then viewDidDisappear/viewDidAppear,
// inside the call) when the window is visible. Showing or hiding the window
// makes the controllers on it appear or disappear.
class Window : public View {
public:
    // The size of the main screen.
    Window();
    explicit Window(const Rect& frame);
    ~Window() override;

    bool isWindow() const override { return true; }

    const std::shared_ptr<ViewController>& rootViewController() const { return root_; }
    void setRootViewController(std::shared_ptr<ViewController> controller);

    WindowLevel windowLevel() const { return level_; }
    void setWindowLevel(WindowLevel level);

    // Makes this the key window (the previous one resigns) and shows it.
    void makeKeyAndVisible();
    void makeKeyWindow();
    bool isKeyWindow() const;
    // Told when the window gains or loses key status.
    virtual void becomeKeyWindow() {}
    virtual void resignKeyWindow() {}

    void setHidden(bool hidden) override;

    // Delivers touches into this window (drivers and tests).
    TouchDispatcher& touchDispatcher() { return dispatcher_; }

private:
    void setAppearance(bool appearing);

    std::shared_ptr<ViewController> root_;
    WindowLevel level_ = kWindowLevelNormal;
    TouchDispatcher dispatcher_;
};

}  // namespace ui
