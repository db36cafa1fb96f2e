/*
 * Lays out the payment result page and decides where its button leads. The subclasses supply
 * picture, text and button title through virtual methods, which viewDidLoad reads once, so a
 * success page needs its content set before its view loads. nextClick looks for a return screen on
 * the navigation stack and otherwise pops one page.
 */
#include "app/wallet/pay/zod_oze_result_page.h"

#include <algorithm>

#include "app/common/navigation_item_ex.h"
#include "app/wallet/wallet_style.h"
#include "app/wallet/yp_user_info.h"
#include "platform/ui/image.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"

void ZodOze_ResultPage::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    setTitle("支付结果");
    auto me = sharedAs<ZodOze_ResultPage>();
    std::weak_ptr<ZodOze_ResultPage> weak = me;
    UINavigationItemEx::setBackButtonOn(*this, me, [weak] {
        if (auto screen = weak.lock()) screen->back();
    });
    view()->setBackgroundColor(WalletStyle::kBackground);
    const auto width = ui::Screen::main().bounds().width();

    // Written as centre minus half the size: the picture is centred at y 75, the text below at y
    // 140.
    pictureView_ = std::make_shared<ui::ImageView>(ui::Rect(width / 2 - 45, 75 - 45, 90, 90));
    pictureView_->setImage(ui::Image::named(picture()));
    view()->addSubview(pictureView_);

    textLabel_ = WalletStyle::label(ui::Rect(0, 140 - 15, width, 30), text(), 16, WalletStyle::kMainText);
    textLabel_->setTextAlignment(ui::TextAlignment::Center);
    view()->addSubview(textLabel_);

    nextButton_ = WalletStyle::button(ui::Rect(width / 2 - 175.5 / 2, 190, 175.5, 28.5), buttonTitle(), 16);
    nextButton_->addTarget(me, [weak] {
        if (auto screen = weak.lock()) screen->nextClick();
    }, ui::ControlEvents::TouchUpInside);
    view()->addSubview(nextButton_);
}

void ZodOze_ResultPage::nextClick() {
    auto navigation = navigationController();
    if (!navigation) return;
    const auto& stack = navigation->viewControllers();
    // A candidate counts if it exists, is not this page and is still on the stack; popping to this
    // page itself would leave the user where they are.
    const auto onStack = [&stack, this](const std::shared_ptr<ui::ViewController>& screen) {
        return screen && screen.get() != this && std::find(stack.begin(), stack.end(), screen) != stack.end();
    };
    // The return screen, else the one that was on top when the last pushed
    // request arrived; a screen that left the stack meanwhile is no target.
    for (const auto& target : {YPBackToVC(), YPUserInfo::sharedYPUser()->QRCodeVC()}) {
        if (onStack(target)) {
            // The loop's list holds strong references, so the weakly held return screen cannot
            // disappear between the check and the pop.
            navigation->popToViewController(target, true);
            return;
        }
    }
    navigation->popViewController(true);
}

// Ignores both return screens and goes past them to the root; without a navigation controller it
// does nothing.
void ZodOze_CompleteVC::backToMain() {
    if (auto navigation = navigationController()) navigation->popToRootViewController(true);
}
