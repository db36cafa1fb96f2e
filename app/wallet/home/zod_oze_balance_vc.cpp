/*
 * Shows a one-row table that leads to the recharge page, and acts as that table's data source and
 * delegate. A tap goes through tableViewDidSelectRowAtIndexPath, which gets the next screen from
 * ScreenOpeners and pushes it. A separate path starts in enterAdd: it keeps the order in YPOrder_,
 * and the order's callbacks later open the payment text or handle the failure.
 */
#include "app/wallet/home/zod_oze_balance_vc.h"

#include "app/common/navigation_item_ex.h"
#include "app/shell/screen_openers.h"
#include "app/wallet/cloud_pay_texts.h"
#include "app/wallet/verification_order.h"
#include "app/wallet/wallet_style.h"
#include "app/wallet/yp_user_info.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"

namespace {

constexpr const char* kRowTitles[] = {"充值", "提现", "转账"};

}  // namespace

void ZodOze_BalanceVC::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    setTitle("账户余额");
    auto me = sharedAs<ZodOze_BalanceVC>();
    // The back handler holds this weak pointer, so it does not keep the screen alive.
    std::weak_ptr<ZodOze_BalanceVC> weak = me;
    UINavigationItemEx::setBackButtonOn(*this, me, [weak] {
        if (auto screen = weak.lock()) screen->back();
    });
    view()->setBackgroundColor(WalletStyle::kBackground);
    tableView_ = std::make_shared<ui::TableView>(ui::Rect(0, 0, ui::Screen::main().bounds().width(), 50),
                                                 ui::TableViewStyle::Plain);
    tableView_->setScrollEnabled(false);
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
    view()->addSubview(tableView_);
}

int ZodOze_BalanceVC::tableViewNumberOfRowsInSection(ui::TableView&, int) { return kRowCount; }

std::shared_ptr<ui::TableViewCell> ZodOze_BalanceVC::tableViewCellForRowAtIndexPath(ui::TableView&,
                                                                                    const ui::IndexPath& indexPath) {
    // The index is clamped so that it stays inside kRowTitles: row 0 gives the first title, while
    // row 7, or a negative row that wraps to a huge unsigned value, gives the third.
    return WalletStyle::menuRow(kRowTitles[std::min<std::size_t>(static_cast<std::size_t>(indexPath.row), 2)]);
}

ui::Float ZodOze_BalanceVC::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return 50; }

void ZodOze_BalanceVC::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    tableView.deselectRow(indexPath, true);
    auto navigation = navigationController();
    if (!navigation) return;
    // Stays null for a row with no page, so that a tap there pushes nothing.
    std::shared_ptr<ui::ViewController> next;
    if (indexPath.row == 0) {
        next = ScreenOpeners::make(ScreenOpeners::shared().walletRecharge, "ZodOze_RechargeVC",
                                   std::weak_ptr<ui::ViewController>(sharedAs<ZodOze_BalanceVC>()));
    } else if (indexPath.row == 1) {
        if (YPUserInfo::sharedYPUser()->cardListArr().empty()) {
            ui::AlertView::create(std::string("请先绑定银行卡"), std::nullopt, {}, std::string("确定"))->show();
            return;
        }
        next = ScreenOpeners::make(ScreenOpeners::shared().walletWithdraw, "YPDrawCashVC");
    }
    if (next) navigation->pushViewController(next, true);
}

void ZodOze_BalanceVC::enterAdd() {
    YPOrder_ = VerificationOrder::start(
        view(), std::static_pointer_cast<YPOrderDelegate>(sharedAs<ZodOze_BalanceVC>()), "1.01");
}

void ZodOze_BalanceVC::YPOrderCreateByBindingFailed() { VerificationOrder::failed(view()); }

// Reads YPOrder_, so enterAdd must have stored the order first. Marking the user info as not OK
// makes Zodoze_AccountVC load the user again the next time it appears.
void ZodOze_BalanceVC::YPOrderCreateByBindingFinish() {
    WalletStyle::hideActivity(view());
    CloudPayTexts::open(sharedAs<ZodOze_BalanceVC>(),
                        CloudPayTexts::orderText(*YPOrder_, YPOrder_->orderAmount.value_or("")), "",
                        [](const std::string&, int) { YPUserInfo::sharedYPUser()->setUserInfoOK(false); });
}
