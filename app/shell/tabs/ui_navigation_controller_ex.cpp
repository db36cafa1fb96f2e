#include "app/shell/tabs/ui_navigation_controller_ex.h"

#include <algorithm>

#include "platform/ui/application.h"
#include "platform/ui/font.h"
#include "platform/ui/tab_bar.h"

namespace {

ui::Rect& savedBarFrame() {
    static ui::Rect frame;
    return frame;
}

}  // namespace

std::shared_ptr<UINavigationControllerEx> UINavigationControllerEx::CreateUINavigationController() {
    return std::make_shared<UINavigationControllerEx>();
}

std::shared_ptr<UINavigationControllerEx> UINavigationControllerEx::getNaviWithRootViewController(
    std::shared_ptr<ui::ViewController> root, std::optional<std::string> tabTitle, ui::ImagePtr tabItemImage,
    ui::ImagePtr selectedTabItemImage) {
    auto navigation = CreateUINavigationController();
    if (!root) return navigation;
    navigation->setViewControllers({root}, false);
    auto& item = navigation->tabBarItem();
    item->setTitle(std::move(tabTitle));
    item->setImage(tabItemImage);
    item->setSelectedImage(selectedTabItemImage);

    // Every system this runs on is past the bar-style change (7).
    ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::LightContent, false);
    navigation->navigationBar()->setTintColor(kTabColor);
    navigation->navigationBar()->setTranslucent(false);

    ui::TextAttributes selected, normal;
    selected.font = normal.font = ui::Font::systemFont(12);
    selected.foregroundColor = kTabColor;
    normal.foregroundColor = kTabTitleColor;
    ui::TabBarItem::setAppearanceTitleTextAttributes(selected, ui::ControlState::Selected);
    ui::TabBarItem::setAppearanceTitleTextAttributes(normal, ui::ControlState::Normal);

    item->setImageInsets(ui::EdgeInsets());
    // Tab images show in their own colours; the bar never tints them.
    item->setFinishedSelectedImage(selectedTabItemImage, tabItemImage);
    return navigation;
}

void UINavigationControllerEx::didPageGoBack() { popViewController(true); }

UINavigationBarEx::UINavigationBarEx(const ui::Rect& frame) : ui::NavigationBar(frame) {}

std::shared_ptr<UINavigationBarEx> UINavigationBarEx::initWithCoder(const ui::Rect& frame) {
    auto bar = std::make_shared<UINavigationBarEx>(frame);
    savedBarFrame() = ui::Rect(0, kTop, frame.size.width, frame.size.height);
    return bar;
}

void UINavigationBarEx::setCustomFrame(const ui::View& view) {
    setFrame(ui::Rect(0, kTop, view.frame().size.width, view.frame().size.height));
}

void UINavigationBarEx::setToOriginFrame() { setFrame(savedBarFrame()); }

ui::Rect UINavigationBarEx::savedFrame() { return savedBarFrame(); }

void UINavigationControllerReplacement::replaceViewController(ui::NavigationController& navigation,
                                                              const std::shared_ptr<ui::ViewController>& oldController,
                                                              const std::shared_ptr<ui::ViewController>& newController) {
    auto stack = navigation.viewControllers();
    auto it = std::find(stack.begin(), stack.end(), oldController);
    if (it != stack.end())
        *it = newController;
    else
        stack.push_back(newController);
    navigation.setViewControllers(std::move(stack), false);
}
