#pragma once

#include "app/wallet/recharge/wallet_amount_form_vc.h"

// "提现": the recharge form without a withdrawal behind it. The system
// defines no withdrawal request, so "下一步" does nothing, nothing is sent
// and no card can be chosen: the card row always reads "新银行卡".
class YPDrawCashVC : public WalletAmountFormVC {
public:
    YPDrawCashVC();

protected:
    std::string cardText() const override { return "新银行卡"; }
    void cardRowSelected() override;
    void nextClick() override {}
};
