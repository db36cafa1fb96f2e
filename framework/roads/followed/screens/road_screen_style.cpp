/*
 * Small helpers that build plain views, open and close screens and show notices; they keep no
 * state. openScreen and closeScreen both ask for the navigation controller at the moment of the
 * call, so they match as long as the screen stays where it was opened.
 */
#include "framework/roads/followed/screens/road_screen_style.h"

#include "framework/core/shared/zk_old_shared_interface.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/application.h"
#include "platform/ui/navigation_controller.h"

namespace zk::roads {

std::shared_ptr<ui::Label> roadLabel(const ui::Rect& frame, const std::string& text, const char* colour, double size,
                                     ui::TextAlignment alignment) {
    auto label = std::make_shared<ui::Label>(frame);
    label->setBackgroundColor(ui::Color::clear());
    label->setTextColor(ZKOldSharedInterface::colorWithHexString(colour));
    label->setFont(ZKOldSharedInterface::getFont(static_cast<float>(size)));
    label->setTextAlignment(alignment);
    label->setText(text);
    return label;
}

std::shared_ptr<ui::View> roadLine(const ui::Rect& frame) {
    // The frame sets the thickness too, so callers pass a height such as 1.
    auto line = std::make_shared<ui::View>(frame);
    line->setBackgroundColor(ZKOldSharedInterface::colorWithHexString(kLineColour));
    return line;
}

void openScreen(ui::ViewController& from, const std::shared_ptr<ui::ViewController>& screen) {
    if (auto navigation = from.navigationController()) navigation->pushViewController(screen, true);
    else from.presentViewController(screen, true);
}

void closeScreen(ui::ViewController& screen) {
    // popViewController is not told which screen to remove, so call this for the screen on top.
    if (auto navigation = screen.navigationController()) navigation->popViewController(true);
    else screen.dismissViewController(true);
}

void hideNavigationBars(ui::ViewController& screen) {
    if (auto navigation = screen.navigationController()) {
        navigation->setNavigationBarHidden(true, false);
        navigation->setToolbarHidden(true, false);
    }
    // This stands outside the branch, so a presented screen without a navigation controller gets
    // the light style too.
    ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::LightContent, false);
}

void showAlert(const std::string& message) {
    ui::AlertView::create(std::string("提示"), message, {}, std::string("好的"))->show();
}

}  // namespace zk::roads
