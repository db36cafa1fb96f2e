/*
 * Builds a half-transparent grey overlay with a white rounded panel, and a prompt on top of it
 * with a title, a text and two buttons. The base constructor makes the panel, and the prompt's
 * constructor then fills it through YPWhitePart(). Prompts are made through initWithString, which
 * wires the close button, and appear once show() is called.
 */
#include "app/wallet/overlays/zod_oze_alert_view.h"

#include "app/wallet/wallet_style.h"
#include "platform/ui/application.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"

ZodOzeAlertView::ZodOzeAlertView(const ui::Rect& frame, ui::Float panelHeight) : ui::View(frame) {
    setBackgroundColor(ui::Color::rgb(102, 102, 102).withAlpha(0.5));
    whitePart_ = std::make_shared<ui::View>(ui::Rect(30, 70, ui::Screen::main().bounds().width() - 60, panelHeight));
    whitePart_->setBackgroundColor(ui::Color::white());
    whitePart_->layer().setCornerRadius(10);
    whitePart_->setClipsToBounds(true);
    addSubview(whitePart_);
}

void ZodOzeAlertView::show() {
    if (auto window = ui::Application::shared().keyWindow()) window->addSubview(sharedAs<ui::View>());
}

std::shared_ptr<YPAddTipView> YPAddTipView::initWithString(const std::string& text) {
    auto tip = std::make_shared<YPAddTipView>(text);
    std::weak_ptr<YPAddTipView> weak = tip;
    // Wired here and not in the constructor, since no shared pointer to the prompt exists until
    // make_shared returns. The prompt owns the button, so a strong capture would keep the prompt
    // alive through its own action.
    tip->cancelBtn_->addTarget(tip, [weak] {
        if (auto me = weak.lock()) me->removeClick();
    }, ui::ControlEvents::TouchUpInside);
    return tip;
}

YPAddTipView::YPAddTipView(const std::string& text)
    : ZodOzeAlertView(ui::Screen::main().bounds(), kPanelHeight) {
    const auto& panel = YPWhitePart();
    const ui::Float width = panel->bounds().width();
    auto title = WalletStyle::label(ui::Rect(0, 10, width, 30), "银行卡认证", 16, WalletStyle::kAccent);
    title->setTextAlignment(ui::TextAlignment::Center);
    panel->addSubview(title);
    bodyLabel_ = WalletStyle::label(ui::Rect(20, 40, width - 40, 100), text, 14, WalletStyle::kMainText);
    bodyLabel_->setNumberOfLines(0);
    panel->addSubview(bodyLabel_);
    // Ends at 180, which fits this prompt's panel of 200; the base's default of 170 would clip it.
    nextBtn_ = WalletStyle::button(ui::Rect(35, 150, width - 70, 30), "下一步", 16);
    panel->addSubview(nextBtn_);
    cancelBtn_ = std::make_shared<ui::Button>(ui::Rect(width - 40, 10, 21, 21));
    cancelBtn_->setImage(ui::Image::named(kCloseImage), ui::ControlState::Normal);
    panel->addSubview(cancelBtn_);
}
