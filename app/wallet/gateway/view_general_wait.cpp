/*
 * Builds a full-screen waiting view around a fixed-size dark box that holds a running spinner and
 * a caption. The box is made in loadView and kept in box_, and a later layout pass only moves it
 * back to the middle of the screen.
 */
#include "app/wallet/gateway/view_general_wait.h"

#include <algorithm>

#include "platform/ui/activity_indicator_view.h"
#include "platform/ui/color.h"
#include "platform/ui/font.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/view.h"

View_GeneralWait::View_GeneralWait(std::string caption) : caption_(std::move(caption)) {}

void View_GeneralWait::loadView() {
    auto view = std::make_shared<ui::View>(ui::Screen::main().bounds());
    view->setBackgroundColor(ui::Color());
    box_ = std::make_shared<ui::View>(ui::Rect(0, 0, kBoxWidth, kBoxHeight));
    box_->setBackgroundColor(ui::Color::hex(0x000000));
    box_->layer().setCornerRadius(10);
    box_->setAlpha(0.8);
    auto spinner = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::WhiteLarge);
    spinner->setCenter(ui::Point(80, 40));
    spinner->startAnimating();
    box_->addSubview(spinner);
    auto label = std::make_shared<ui::Label>(ui::Rect(2, 65, kBoxWidth, 20));
    label->setFont(ui::Font::systemFont(15));
    label->setTextColor(ui::Color::hex(0xFFFFFF));
    label->setBackgroundColor(ui::Color());
    label->setText(caption_);
    box_->addSubview(label);
    view->addSubview(box_);
    setView(view);
    centreBox();
}

// centreBox uses box_, so loadView must have run before a layout pass.
void View_GeneralWait::viewDidLayoutSubviews() { centreBox(); }

void View_GeneralWait::centreBox() {
    const ui::Rect screen = ui::Screen::main().bounds();
    // The max keeps the origin from going negative when the screen is smaller than the box. On a
    // 400 by 800 screen the box lands at (120, 350).
    box_->setFrame(ui::Rect(std::max<ui::Float>(0, (screen.width() - kBoxWidth) / 2),
                            std::max<ui::Float>(0, (screen.height() - kBoxHeight) / 2), kBoxWidth, kBoxHeight));
}
