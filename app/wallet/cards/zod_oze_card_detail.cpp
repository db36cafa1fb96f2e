/*
 * Displays one bound card and runs its unbinding in three steps: the button only raises an alert,
 * the alert's confirm button sends the request, and the answer arrives in finishLoadData. The
 * screen acts as alert delegate and as the request's caller, so both replies come back to the same
 * object. The card must be set before the view loads, and its number is read again when the
 * request is sent.
 */
#include "app/wallet/cards/zod_oze_card_detail.h"

#include "app/common/navigation_item_ex.h"
#include "app/wallet/cards/bank_logo.h"
#include "app/wallet/cards/card_unbinding.h"
#include "app/wallet/wallet_style.h"
#include "app/wallet/yp_user_info.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"

void ZodOze_CardDetail::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    setTitle("云支付");
    auto me = sharedAs<ZodOze_CardDetail>();
    std::weak_ptr<ZodOze_CardDetail> weak = me;
    UINavigationItemEx::setBackButtonOn(*this, me, [weak] {
        if (auto screen = weak.lock()) screen->back();
    });
    view()->setBackgroundColor(WalletStyle::kBackground);
    const ui::Float width = ui::Screen::main().bounds().width();

    // Centred on x = width / 2 and y = 75: on a width of 375 the 90-point logo starts at 142.5 and
    // spans y from 30 to 120, just above the bank name at 125.
    logoView_ = std::make_shared<ui::ImageView>(ui::Rect(width / 2 - 45, 75 - 45, 90, 90));
    BankLogo::show(*logoView_, YPModel_.bankLogo);
    view()->addSubview(logoView_);

    bankLabel_ = WalletStyle::label(ui::Rect(0, 140 - 15, width, 30), YPModel_.bankname().value_or(""), 16,
                                    WalletStyle::kMainText);
    bankLabel_->setTextAlignment(ui::TextAlignment::Center);
    view()->addSubview(bankLabel_);
    numberLabel_ = WalletStyle::label(ui::Rect(0, 165 - 15, width, 30), YPModel_.hideName(),
                                      14, WalletStyle::kSecondaryText);
    numberLabel_->setTextAlignment(ui::TextAlignment::Center);
    view()->addSubview(numberLabel_);

    unbindButton_ = WalletStyle::button(ui::Rect((width - 175.5) / 2, 190, 175.5, 28.5), "解除绑定", 16);
    unbindButton_->addTarget(me, [weak] {
        auto screen = weak.lock();
        if (!screen) return;
        ui::AlertView::create(std::string("确定解除绑定吗？"), std::nullopt,
                              std::static_pointer_cast<ui::AlertViewDelegate>(screen), std::string("取消"),
                              {std::string("确定")})
            ->show();
    }, ui::ControlEvents::TouchUpInside);
    view()->addSubview(unbindButton_);
}

void ZodOze_CardDetail::alertViewClickedButtonAtIndex(ui::AlertView&, int buttonIndex) {
    // Index 1 is the confirm title, the first one after the cancel title; other indices send
    // nothing.
    if (buttonIndex == 1) CardUnbinding::send(YPModel_.cardNo.value_or(""), sharedAs<ZodOze_CardDetail>());
}

void ZodOze_CardDetail::finishLoadData(std::optional<std::string>, int action) {
    if (action != CardUnbinding::kAction) return;
    // Comes before the pop because the card list checks this flag when it appears and reloads only
    // if it is false; set later, the list could still show the card as bound.
    YPUserInfo::sharedYPUser()->setUserInfoOK(false);
    auto navigation = navigationController();
    // A late answer after the user left does not pop the screen below.
    if (navigation && navigation->topViewController() == sharedAs<ui::ViewController>())
        navigation->popViewController(true);
}
