/*
 * Gives the violation screens a common bar style, bundle images, navigation and hints. open and
 * leave both choose by whether the screen has a navigation controller, so a pushed screen is
 * popped and a presented one dismissed.
 */
#include "framework/violations/screens/screen_style.h"

#include "framework/core/shared/framework_values.h"
#include "framework/core/shared/zk_shared_local_object.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/application.h"
#include "platform/ui/font.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"

namespace zk::violations {

void styleNavigationBar(ui::ViewController& screen) {
    // Set before the navigation check, so the status bar turns light even for a screen without a
    // navigation controller.
    ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::LightContent, false);
    auto navigation = screen.navigationController();
    if (!navigation) return;
    auto& bar = navigation->navigationBar();
    ui::TextAttributes title;
    title.font = ui::Font::systemFont(18);
    title.foregroundColor = zk::colourFromHex("ffffff");
    bar->setTitleTextAttributes(title);
    bar->setTintColor(zk::colourFromHex("ffffff"));
    // The background colour is read from the shared settings on each call, so a changed colour
    // shows the next time a screen styles its bar.
    bar->setBarTintColor(zk::colourFromHex(ZKSharedLocalObject::getNaviBackGroundHexColor()));
}

ui::ImagePtr frameworkImage(const std::string& name) {
    return ZKSharedLocalObject::getImageFromBundleName("ZKVimbo", 1, name, 2);
}

void open(ui::ViewController& from, const std::shared_ptr<ui::ViewController>& screen) {
    if (auto navigation = from.navigationController()) navigation->pushViewController(screen, true);
    else from.presentViewController(screen, true);
}

// The screen itself is passed here, not the one that opened it.
void leave(ui::ViewController& screen) {
    if (auto navigation = screen.navigationController()) navigation->popViewController(true);
    else screen.dismissViewController(true);
}

void showHint(const std::string& message) {
    ui::AlertView::create(std::string("提示"), message, {}, std::string("好的"))->show();
}

}  // namespace zk::violations
