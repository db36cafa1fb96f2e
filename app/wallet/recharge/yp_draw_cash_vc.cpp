/*
 * Supplies the shared amount form with its withdrawal title, headers and missing-card hint.
 */
#include "app/wallet/recharge/yp_draw_cash_vc.h"

#include "app/common/screen_categories.h"

YPDrawCashVC::YPDrawCashVC() : WalletAmountFormVC("提现", {"提现银行卡", "提现金额"}) {}

void YPDrawCashVC::cardRowSelected() {
    if (!hasCards()) HUDCategory::showHint(*this, "您还没有银行卡");
}
