/*
 * Shows a two-row menu and opens the password flow that fits the user's state. The choice is made
 * at the tap from the shared YPUserInfo, so a password set or a card bound since the screen loaded
 * counts at once. Each branch picks a screen and a single push at the end shows it.
 */
#include "app/wallet/password/zod_oze_set_vc.h"

#include "app/common/navigation_item_ex.h"
#include "app/wallet/forgot/zod_oze_change_password_vc.h"
#include "app/wallet/forgot/zod_oze_forget_vc.h"
#include "app/wallet/password/zod_oze_set_password_step1_vc.h"
#include "app/wallet/password/zod_oze_set_password_validate.h"
#include "app/wallet/wallet_style.h"
#include "app/wallet/yp_user_info.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"

void ZodOze_setVC::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    setTitle("密码设置");
    auto me = sharedAs<ZodOze_setVC>();
    std::weak_ptr<ZodOze_setVC> weak = me;
    // The weak capture keeps the back button from holding the screen alive.
    UINavigationItemEx::setBackButtonOn(*this, me, [weak] {
        if (auto screen = weak.lock()) screen->back();
    });
    view()->setBackgroundColor(WalletStyle::kBackground);
    tableView_ = std::make_shared<ui::TableView>(ui::Rect(0, 0, ui::Screen::main().bounds().width(), 100),
                                                 ui::TableViewStyle::Plain);
    // The table is 100 high and holds two rows of 50, so there is nothing to scroll; another row
    // needs a taller frame.
    tableView_->setScrollEnabled(false);
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
    view()->addSubview(tableView_);
}

int ZodOze_setVC::tableViewNumberOfRowsInSection(ui::TableView&, int) { return 2; }

std::shared_ptr<ui::TableViewCell> ZodOze_setVC::tableViewCellForRowAtIndexPath(ui::TableView&,
                                                                                const ui::IndexPath& indexPath) {
    return WalletStyle::menuRow(indexPath.row == 0 ? "修改支付密码" : "忘记支付密码");
}

ui::Float ZodOze_setVC::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return 50; }

void ZodOze_setVC::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    // Done before the early return, so the row does not stay highlighted when nothing is pushed.
    tableView.deselectRow(indexPath, true);
    auto navigation = navigationController();
    if (!navigation) return;
    const auto user = YPUserInfo::sharedYPUser();
    std::shared_ptr<ui::ViewController> next;
    // Only a type of exactly "0" means no password yet; a missing type goes to the old-password
    // screen.
    if (indexPath.row == 0) {
        // The row reads "修改支付密码" either way; without a password it sets the first one.
        if (user->type() == std::optional<std::string>("0"))
            next = std::make_shared<ZodOze_setPasswordStep1VC>(YPPasswordFlowFirstSet);
        else
            next = std::make_shared<ZodOze_setPasswordValidate>();
    } else if (!user->cardListArr().empty()) {
        // At least one card is bound, so recovery goes by card.
        next = std::make_shared<ZodOze_ForgetVC>();
    } else {
        next = std::make_shared<ZodOze_ChangePasswordVC>();
    }
    navigation->pushViewController(next, true);
}
