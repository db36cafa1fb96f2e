/*
 * Runs a recharge from the typed amount to the result page. nextClick checks the text, shows the
 * activity indicator and creates an order; the order answers through its delegate methods, and on
 * success the cloud-pay page opens with the order and the chosen card. That page's message then
 * selects the success or failure result. model_ holds the chosen card and YPOrder_ the current
 * order between these steps.
 */
#include "app/wallet/recharge/zod_oze_recharge_vc.h"

#include "app/common/screen_categories.h"
#include "app/shell/screen_openers.h"
#include "app/wallet/cloud_pay_texts.h"
#include "app/wallet/wallet_style.h"
#include "app/wallet/yp_user_info.h"
#include "platform/runtime/run_loop.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/text_field.h"

ZodOze_RechargeVC::ZodOze_RechargeVC() : WalletAmountFormVC("充值", {"余额充值", "该卡本次最多充值5000元"}) {}

void ZodOze_RechargeVC::viewDidLoad() {
    const auto& cards = YPUserInfo::sharedYPUser()->cardListArr();
    // The card is copied before the base class builds the table, so cardText already finds it when
    // the card row is first made.
    if (!cards.empty()) model_ = cards.front();
    WalletAmountFormVC::viewDidLoad();
}

bool ZodOze_RechargeVC::acceptsAmount(const std::string& text) {
    // Both limits are included: "1.01" gives 101 and "5000" gives 500000, which pass, while "1"
    // gives 100 and "5000.01" gives 500001, which fail. Text that is no plain amount fails too.
    const auto cents = WalletMoney::centsFromPlainText(text);
    return cents && *cents >= kMinimumCents && *cents <= kMaximumCents;
}

std::string ZodOze_RechargeVC::cardText() const { return model_ ? model_->realName() : "新银行卡"; }

void ZodOze_RechargeVC::cardRowSelected() {
    // The row exists only if there were cards at the last load, so this catches a list that has
    // emptied since.
    if (!hasCards()) {
        HUDCategory::showHint(*this, "您还没有银行卡");
        return;
    }
    // Saved because the chooser's answer reloads the table, which replaces the amount field.
    YPAccountStr_ = YPAccountTextF() ? YPAccountTextF()->text() : "";
    auto navigation = navigationController();
    if (!navigation) return;
    auto chooser = ScreenOpeners::make(ScreenOpeners::shared().walletCardChooser, "ZodOze_cardListSelectedVC",
                                       std::static_pointer_cast<ZodOzeCardSelectDelegate>(sharedAs<ZodOze_RechargeVC>()));
    if (chooser) navigation->pushViewController(chooser, true);
}

void ZodOze_RechargeVC::ZodOzeCardSelectWithCardModel(const std::optional<YPCardModel>& card) {
    model_ = card;
    tableView()->reloadData();
    // Put back after the reload; set earlier, the text would go into the field being replaced.
    if (YPAccountTextF()) YPAccountTextF()->setText(YPAccountStr_);
}

void ZodOze_RechargeVC::nextClick() {
    const std::string amount = YPAccountTextF() ? YPAccountTextF()->text() : "";
    if (amount.empty()) {
        HUDCategory::showHint(*this, "请输入金额");
        return;
    }
    if (!acceptsAmount(amount)) {
        HUDCategory::showHint(*this, kAmountError);
        return;
    }
    WalletStyle::showActivity(view());
    YPOrder_ = std::make_shared<YPOrder>();
    YPOrder_->setDelegate(std::static_pointer_cast<YPOrderDelegate>(sharedAs<ZodOze_RechargeVC>()));
    // The delegate and the amount are in place before the order is sent.
    YPOrder_->orderAmount = amount;
    YPOrder_->YPCreateOrderByRecharge();
}

void ZodOze_RechargeVC::YPOrderCreateByRechargeFailed() { WalletStyle::hideActivity(view()); }

void ZodOze_RechargeVC::YPOrderCreateByRechargeFinish() {
    WalletStyle::hideActivity(view());
    const auto& order = *YPOrder_;
    // Without a chosen card the user text is empty.
    const std::string user = model_ ? CloudPayTexts::userText(CloudPayTexts::Holder::ofCard(*model_)) : "";
    std::weak_ptr<ZodOze_RechargeVC> weak = sharedAs<ZodOze_RechargeVC>();
    CloudPayTexts::open(sharedAs<ZodOze_RechargeVC>(), CloudPayTexts::orderText(order, order.orderAmount.value_or("")),
                        user, [weak](const std::string& message, int) {
                            // Any message other than the exact paid text counts as failure. The
                            // result waits for kResultDelay and is dropped if the screen has gone
                            // by then.
                            const bool paid = message == kPaidMessage;
                            platform::RunLoop::main().postAfter(kResultDelay, [weak, paid] {
                                if (auto screen = weak.lock()) paid ? screen->chongzhiOK() : screen->chongzhiFailed();
                            });
                        });
}

void ZodOze_RechargeVC::chongzhiOK() {
    YPUserInfo::sharedYPUser()->setUserInfoOK(false);
    showResult(true);
}

void ZodOze_RechargeVC::chongzhiFailed() { showResult(false); }

void ZodOze_RechargeVC::showResult(bool success) {
    auto navigation = navigationController();
    if (!navigation) return;
    auto page = ScreenOpeners::make(ScreenOpeners::shared().walletResultPage,
                                    success ? "ZodOze_CompleteVC" : "ZodOze_FailedVC", success, std::string("充值成功"),
                                    std::weak_ptr<ui::ViewController>(upVC_));
    if (page) navigation->pushViewController(page, true);
}
