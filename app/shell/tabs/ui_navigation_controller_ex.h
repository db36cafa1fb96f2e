#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"

// A navigation controller dressed as one tab of a tab-bar frame. Its
// instances come from the interface "UINavigationControllerEx", a factory in
// code that stands for the interface file.
class UINavigationControllerEx : public ui::NavigationController {
public:
    static constexpr const char* kInterfaceName = "UINavigationControllerEx";
    static constexpr ui::Color kTabColor = ui::Color::rgb(71, 202, 187);
    static constexpr ui::Color kTabTitleColor = ui::Color::rgb(73, 73, 73);

    UINavigationControllerEx() = default;

    // The interface's first object: a fresh, unstyled controller.
    static std::shared_ptr<UINavigationControllerEx> CreateUINavigationController();
    // The interface's controller holding `root`, styled as a tab: the item's
    // title and images, the teal opaque bar, the light status bar and the
    // process-wide tab title colours. Without a root: the controller as
    // made, nothing styled.
    static std::shared_ptr<UINavigationControllerEx> getNaviWithRootViewController(
        std::shared_ptr<ui::ViewController> root, std::optional<std::string> tabTitle, ui::ImagePtr tabItemImage,
        ui::ImagePtr selectedTabItemImage);

    // Pops the top screen, animated.
    void didPageGoBack();
};

// A navigation bar that remembers the frame of the bar decoded last (one
// frame for the whole process) and can be moved just below the status bar.
class UINavigationBarEx : public ui::NavigationBar {
public:
    static constexpr ui::Float kTop = 20;

    // The decoding initialiser: a bar as an interface describes it. Records
    // (0, 20, width, height) of this bar as the saved frame.
    static std::shared_ptr<UINavigationBarEx> initWithCoder(const ui::Rect& frame);
    explicit UINavigationBarEx(const ui::Rect& frame);

    // Origin (0, 20) with the size of the view's frame.
    void setCustomFrame(const ui::View& view);
    // The saved frame.
    void setToOriginFrame();

    static ui::Rect savedFrame();
};

// UINavigationController(replacement).
class UINavigationControllerReplacement {
public:
    // The new screen takes the old one's place in the stack, or goes on top
    // when the old one is not in it; set without animation.
    static void replaceViewController(ui::NavigationController& navigation,
                                      const std::shared_ptr<ui::ViewController>& oldController,
                                      const std::shared_ptr<ui::ViewController>& newController);
};
