/*
 * Shows a payment order above an editable holder form, then passes both to the cloud-pay page and
 * leaves when that page reports. The card and the order have to be set before the view loads,
 * because viewDidLoad copies them into labels and fields once. From then on the fields are the
 * source for the holder's name, identity number and phone, while the card number, bank name and
 * card type still come from the stored card. The result callback holds the screen weakly, so it
 * can outlive it.
 */
#include "app/wallet/cards/yp_card_validate_vc.h"

#include <algorithm>

#include "app/common/navigation_item_ex.h"
#include "app/wallet/cards/card_form_rows.h"
#include "app/wallet/cloud_pay_texts.h"
#include "app/wallet/wallet_secrets.h"
#include "app/wallet/wallet_style.h"
#include "app/wallet/yp_order.h"
#include "app/wallet/yp_user_info.h"
#include "platform/runtime/run_loop.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_field.h"

void YPCardValidateVC::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    setTitle("银行卡认证");
    auto me = sharedAs<YPCardValidateVC>();
    std::weak_ptr<YPCardValidateVC> weak = me;
    // The handlers here capture a weak pointer: the screen owns the controls that keep them, and a
    // strong capture would hold the screen alive through its own button.
    UINavigationItemEx::setBackButtonOn(*this, me, [weak] {
        if (auto screen = weak.lock()) screen->back();
    });
    view()->setBackgroundColor(WalletStyle::kBackground);
    const ui::Float width = ui::Screen::main().bounds().width();
    // Without an order a default record stands in, so the labels can still be built; absent fields
    // show as empty text.
    const auto order = YPOrder_ ? *YPOrder_ : YPOrderRecord();

    auto band = std::make_shared<ui::View>(ui::Rect(0, 0, width, 80));
    band->setBackgroundColor(ui::Color::white());
    view()->addSubview(band);
    // Captions end at x = 100 and are right-aligned, the values start at x = 120, which leaves a
    // 20-point gutter; both use the same y values, 17 and 43.
    for (auto [text, y] : {std::pair{"订单号", 17.0}, std::pair{"应付金额", 43.0}}) {
        auto caption = WalletStyle::label(ui::Rect(0, y, 100, 20), text, 16, WalletStyle::kMainText);
        caption->setTextAlignment(ui::TextAlignment::Right);
        band->addSubview(caption);
    }
    orderNumberLabel_ = WalletStyle::label(ui::Rect(120, 17, 200, 20), order.merOrderId.value_or(""), 16,
                                           WalletStyle::kMainText);
    amountLabel_ = WalletStyle::label(ui::Rect(120, 43, 200, 20), "￥ " + order.orderAmount.value_or(""), 16,
                                      ui::Color::rgb(233, 88, 18));
    for (const auto& label : {orderNumberLabel_, amountLabel_}) {
        label->setTextAlignment(ui::TextAlignment::Left);
        band->addSubview(label);
    }

    cardCell_ = CardFormRows::bankCard(YPCard_);
    ownerCell_ = CardFormRows::field("1_08", "持卡人", "请输入持卡人姓名");
    ownerCell_->YPContentL->setText(YPCard_.custName.value_or(""));
    certCell_ = CardFormRows::field("1_10", "身份证", "请输入身份证号");
    certCell_->YPContentL->setText(YPCard_.certNo.value_or(""));
    phoneCell_ = CardFormRows::field("1_12", "手机号", "银行预留手机号");
    phoneCell_->YPContentL->setText(YPCard_.mobileNo.value_or(""));

    buildForm(ui::Rect(0, 100, width, 240), {cardCell_, ownerCell_, certCell_, phoneCell_});

    // The form ends at 100 + 240 = 340 and the button starts at 380 - 20 = 360, 20 points below
    // it. A change to the form's height has to move this too.
    verifyButton_ = WalletStyle::button(ui::Rect(width / 2 - 70, 380 - 20, 140, 40), "立即验证", 14);
    verifyButton_->addTarget(me, [weak] {
        if (auto screen = weak.lock()) screen->verify();
    }, ui::ControlEvents::TouchUpInside);
    view()->addSubview(verifyButton_);
}

void YPCardValidateVC::verify() {
    const auto order = YPOrder_ ? *YPOrder_ : YPOrderRecord();
    // The card as the bank knows it; the holder data as the fields hold them.
    auto holder = CloudPayTexts::Holder::ofCard(YPCard_);
    // ofCard filled this from the record's `cardtype`; here the separate field `cardType` replaces
    // it.
    holder.cardType = YPCard_.cardType.value_or("");
    holder.certNo = CardFormRows::typed(certCell_);
    holder.custName = CardFormRows::typed(ownerCell_);
    holder.mobileNo = CardFormRows::typed(phoneCell_);
    // Has to follow the reads from the fields above, since those assignments would overwrite
    // whatever was done to the two values earlier.
    WalletSecrets::hide(holder.certNo);
    WalletSecrets::hide(holder.mobileNo);
    std::weak_ptr<YPCardValidateVC> weak = sharedAs<YPCardValidateVC>();
    CloudPayTexts::open(sharedAs<YPCardValidateVC>(),
                        CloudPayTexts::orderText(order, order.orderAmount.value_or(""), true),
                        CloudPayTexts::userText(holder), [weak](const std::string&, int) {
                            // Success or not, the list's reload shows the card's state.
                            YPUserInfo::sharedYPUser()->setUserInfoOK(false);
                            // The stale mark above is set before the screen is looked up, so it
                            // holds even when the screen is already gone. The screen is looked up
                            // again only after the delay, as it may leave in between.
                            platform::RunLoop::main().postAfter(kLeaveDelay, [weak] {
                                auto screen = weak.lock();
                                if (!screen) return;
                                // Back to the screen below this one (the page has closed itself).
                                auto navigation = screen->navigationController();
                                if (!navigation) return;
                                const auto& stack = navigation->viewControllers();
                                // Pops relative to this screen's own place rather than the top: in
                                // a stack of home, list and this one, it is at index 2 and the
                                // target is index 1. If it is no longer in the stack, or is the
                                // root, nothing is popped.
                                const auto at = std::find(stack.begin(), stack.end(), screen);
                                if (at != stack.end() && at != stack.begin())
                                    navigation->popToViewController(*(at - 1), false);
                            });
                        });
}

