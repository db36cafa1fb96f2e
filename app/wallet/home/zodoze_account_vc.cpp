/*
 * Combines a two-row table for the balance and the cards with an embedded child screen for the
 * bills. viewWillAppear starts a load when the shared YPUserInfo is not marked OK and reloads the
 * table without waiting for a callback. The balance label is a member, so
 * YPUserInfoFinishRequestUserInfo can write the new figure straight into it when the load ends.
 * Row taps, the settings icon and the activation button all end in push.
 */
#include "app/wallet/home/zodoze_account_vc.h"

#include "app/common/navigation_item_ex.h"
#include "app/shell/screen_openers.h"
#include "app/wallet/home/zod_oze_balance_vc.h"
#include "app/wallet/password/zod_oze_set_password_step1_vc.h"
#include "app/wallet/password/zod_oze_set_vc.h"
#include "app/wallet/wallet_style.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view_cell.h"

namespace {

constexpr ui::Color kActivateColour = ui::Color::rgb(71, 202, 189);

}  // namespace

void Zodoze_AccountVC::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    setTitle("我的财富");
    auto me = sharedAs<Zodoze_AccountVC>();
    std::weak_ptr<Zodoze_AccountVC> weak = me;
    UINavigationItemEx::setBackButtonOn(*this, me, [weak] {
        if (auto screen = weak.lock()) screen->back();
    });
    UINavigationItemEx::setRightButtonOn(*this, me, [weak] {
        if (auto screen = weak.lock()) screen->rightClick();
    }, ui::Image::named(kSettingsImage));
    view()->setBackgroundColor(WalletStyle::kBackground);
    const ui::Size screen = ui::Screen::main().bounds().size;

    // Height 100 is two rows of 50. Scrolling is off, so a further row would be out of reach
    // unless this grows too.
    tableView_ = std::make_shared<ui::TableView>(ui::Rect(0, 0, screen.width, 100), ui::TableViewStyle::Plain);
    tableView_->setScrollEnabled(false);
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
    view()->addSubview(tableView_);

    // Row 0's balance and "激活", kept across reloads of the table.
    accountLabel_ = WalletStyle::label(ui::Rect(screen.width / 2 - 100, 15, 200, 20), "", 16,
                                       WalletStyle::kSecondaryText);
    accountLabel_->setTextAlignment(ui::TextAlignment::Center);
    activeBtn_ = std::make_shared<ui::Button>(ui::Rect(screen.width - 100, 10, 60, 30));
    activeBtn_->setTitle("激活", ui::ControlState::Normal);
    activeBtn_->titleLabel()->setFont(ui::Font::systemFont(14));
    activeBtn_->setTitleColor(kActivateColour, ui::ControlState::Normal);
    activeBtn_->setTitleColor(ui::Color::rgb(16, 179, 158), ui::ControlState::Highlighted);
    activeBtn_->layer().setBorderWidth(1);
    activeBtn_->layer().setBorderColor(kActivateColour);
    activeBtn_->layer().setCornerRadius(5);
    activeBtn_->addTarget(me, [weak] {
        if (auto screen = weak.lock()) screen->ActivationClick();
    }, ui::ControlEvents::TouchUpInside);

    view()->addSubview(WalletStyle::label(ui::Rect(15, 99, 200, 30), "账单", 14, WalletStyle::kSecondaryText));
    // Takes the screen below the bills heading, less 64: on an 800 high screen the height is 800 -
    // 129 - 64 = 607.
    billsContainer_ = std::make_shared<ui::View>(ui::Rect(0, 129, screen.width, screen.height - 129 - 64));
    billsContainer_->setBackgroundColor(ui::Color::clear());
    view()->addSubview(billsContainer_);
    // The bills screen becomes a child controller as well as a subview, so that it takes part in
    // this screen's lifecycle. It is added first and told of the move last, as controller
    // containment asks. Its frame comes from the container's bounds because it is placed in the
    // container's own coordinates. Without a bills screen the container stays empty.
    if (auto bills = ScreenOpeners::make(ScreenOpeners::shared().walletBills, "ZodOze_ZhangDanVC")) {
        addChildViewController(bills);
        bills->view()->setFrame(billsContainer_->bounds());
        billsContainer_->addSubview(bills->view());
        bills->didMoveToParentViewController(this);
    }
}

void Zodoze_AccountVC::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    auto user = YPUserInfo::sharedYPUser();
    if (!user->userInfoOK()) {
        WalletStyle::showActivity(view());
        // Set before the load, and again for each load here, since the front page also makes
        // itself the delegate of this shared user.
        user->setDelegate(std::static_pointer_cast<YPUserInfoDelegate>(sharedAs<Zodoze_AccountVC>()));
        user->YPLoadUserInfo();
    }
    // Runs whether or not a load was started, so the cells are rebuilt from the user's current
    // values on each return to this page.
    tableView_->reloadData();
}

void Zodoze_AccountVC::push(const std::shared_ptr<ui::ViewController>& screen) {
    if (auto navigation = navigationController(); navigation && screen) navigation->pushViewController(screen, true);
}

void Zodoze_AccountVC::rightClick() { push(std::make_shared<ZodOze_setVC>()); }

void Zodoze_AccountVC::ActivationClick() {
    push(std::make_shared<ZodOze_setPasswordStep1VC>(YPPasswordFlowFirstSet));
}

// When the load brought no balance the label keeps its earlier text, whereas a rebuilt cell shows
// the balance as 0.
void Zodoze_AccountVC::YPUserInfoFinishRequestUserInfo() {
    WalletStyle::hideActivity(view());
    // The "%@" form of the number, as the load brought it; the table is
    // not reloaded.
    if (auto balance = YPUserInfo::sharedYPUser()->spendableBalance())
        accountLabel_->setText("￥ " + WalletMoney::shortText(*balance));
}

void Zodoze_AccountVC::YPUserInfoFailedRequestUserInfo() { WalletStyle::hideActivity(view()); }

void Zodoze_AccountVC::YPUserInfoFailedRequestUserInfoWithStr(const std::string&) { WalletStyle::hideActivity(view()); }

int Zodoze_AccountVC::tableViewNumberOfRowsInSection(ui::TableView&, int) { return 2; }

std::shared_ptr<ui::TableViewCell> Zodoze_AccountVC::tableViewCellForRowAtIndexPath(ui::TableView&,
                                                                                    const ui::IndexPath& indexPath) {
    if (indexPath.row != 0) return WalletStyle::menuRow("银行卡");
    auto cell = WalletStyle::menuRow("账户余额");
    const auto user = YPUserInfo::sharedYPUser();
    accountLabel_->setText(WalletMoney::yuanText(user->spendableBalance().value_or(0)));
    // The one label and the one button move to the new cell, since adding a view to a second
    // parent takes it out of the first.
    cell->contentView()->addSubview(accountLabel_);
    // The button shows only for type "0". A missing type is also unequal to "0", so it hides the
    // button too.
    activeBtn_->setHidden(user->type() != std::optional<std::string>("0"));
    cell->contentView()->addSubview(activeBtn_);
    return cell;
}

ui::Float Zodoze_AccountVC::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return 50; }

void Zodoze_AccountVC::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    tableView.deselectRow(indexPath, true);
    if (indexPath.row == 0)
        push(std::make_shared<ZodOze_BalanceVC>());
    else
        push(ScreenOpeners::make(ScreenOpeners::shared().walletCards, "ZodOze_CardListVC"));
}
