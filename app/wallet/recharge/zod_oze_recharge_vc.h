#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/wallet/pay/zod_oze_card_list_selected_vc.h"
#include "app/wallet/recharge/wallet_amount_form_vc.h"
#include "app/wallet/wallet_records.h"
#include "app/wallet/yp_order.h"

// "充值": tops the balance up from a card. The amount must be a plain
// decimal of at most two places from 1.01 to 5000.00 (compared in cents);
// the order carries the text as typed. The card (the first bound one, or
// one picked in the chooser, or none for "新银行卡") prefills the cloud-pay
// page. The outcome shows on the success or failure page, whose button
// returns to `upVC`. Main thread only.
class ZodOze_RechargeVC : public WalletAmountFormVC, public YPOrderDelegate, public ZodOzeCardSelectDelegate {
public:
    static constexpr WalletMoney::Cents kMinimumCents = 101;
    static constexpr WalletMoney::Cents kMaximumCents = 500000;
    static constexpr double kResultDelay = 0.5;
    static constexpr const char* kPaidMessage = "支付成功";
    static constexpr const char* kAmountError = "金额错误（充值金额应为1.01-5000）";

    ZodOze_RechargeVC();

    void setUpVC(std::shared_ptr<ui::ViewController> screen) { upVC_ = std::move(screen); }
    const std::shared_ptr<ui::ViewController>& upVC() const { return upVC_; }
    const std::optional<YPCardModel>& model() const { return model_; }
    const std::shared_ptr<YPOrder>& order() const { return YPOrder_; }

    void viewDidLoad() override;

    // Whether the typed amount may be recharged.
    static bool acceptsAmount(const std::string& text);

    // The chooser's answer: a card, or none for "新银行卡".
    void ZodOzeCardSelectWithCardModel(const std::optional<YPCardModel>& card) override;
    void YPOrderCreateByRechargeFinish() override;
    void YPOrderCreateByRechargeFailed() override;
    void chongzhiOK();
    void chongzhiFailed();

protected:
    std::string cardText() const override;
    void cardRowSelected() override;
    void nextClick() override;

private:
    // The success or failure page, returning to upVC.
    void showResult(bool success);

    std::shared_ptr<ui::ViewController> upVC_;
    std::optional<YPCardModel> model_;
    std::string YPAccountStr_;
    std::shared_ptr<YPOrder> YPOrder_;
};
