/*
 * Lists the wallet user's cards that may be used for recovery and opens the card form for the one
 * tapped. Loading the page filters the shared user's cards into dataArray_ once, and the table
 * methods then work from that copy alone. Cards added to the shared user later don't show up on a
 * page already loaded.
 */
#include "app/wallet/forgot/zod_oze_forget_vc.h"

#include "app/common/navigation_item_ex.h"
#include "app/wallet/forgot/zod_oze_forget_data_vc.h"
#include "app/wallet/wallet_style.h"
#include "app/wallet/yp_user_info.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/table_view_cell.h"

void ZodOze_ForgetVC::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    setTitle("忘记支付密码");
    auto me = sharedAs<ZodOze_ForgetVC>();
    std::weak_ptr<ZodOze_ForgetVC> weak = me;
    UINavigationItemEx::setBackButtonOn(*this, me, [weak] {
        if (auto screen = weak.lock()) screen->back();
    });
    view()->setBackgroundColor(WalletStyle::kBackground);
    // Only cards whose flag is exactly "1" are kept; a card without a flag compares unequal and is
    // left out. This runs before the table gets its data source, so the first row count is already
    // right.
    for (const auto& card : YPUserInfo::sharedYPUser()->cardListArr())
        if (card.authFlag == std::optional<std::string>("1")) dataArray_.push_back(card);

    tableView_ = std::make_shared<ui::TableView>(view()->bounds(), ui::TableViewStyle::Plain);
    tableView_->setBackgroundColor(WalletStyle::kBackground);
    tableView_->setTableHeaderView(WalletStyle::tableHeader(view()->bounds().width(), "重新绑定银行卡找回"));
    tableView_->setTableFooterView(std::make_shared<ui::View>());
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
    view()->addSubview(tableView_);
}

int ZodOze_ForgetVC::tableViewNumberOfRowsInSection(ui::TableView&, int) { return static_cast<int>(dataArray_.size()); }

std::shared_ptr<ui::TableViewCell> ZodOze_ForgetVC::tableViewCellForRowAtIndexPath(ui::TableView&,
                                                                                   const ui::IndexPath& indexPath) {
    const auto& card = dataArray_.at(static_cast<std::size_t>(indexPath.row));
    // A new cell is made for each request, with no reuse identifier, so no logo or name from
    // another row can linger in it.
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, std::nullopt);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    auto logo = std::make_shared<ui::ImageView>(ui::Rect(20, 10, 29, 29.5));
    const auto placeholder = ui::Image::named(kLogoPlaceholder);
    // A missing and an empty logo address are treated alike and show the placeholder; otherwise
    // the placeholder goes along with the address.
    if (card.bankLogo && !card.bankLogo->empty())
        logo->setImageWithURL(*card.bankLogo, placeholder);
    else
        logo->setImage(placeholder);
    cell->contentView()->addSubview(logo);
    // The 89 is the 59 on the left plus 30 kept free on the right, where the disclosure arrow
    // sits: a cell 320 wide gives a label of 231 that ends at 290.
    cell->contentView()->addSubview(
        WalletStyle::label(ui::Rect(59, 15, cell->bounds().width() - 89, 20), card.realName(), 16, WalletStyle::kMainText));
    return cell;
}

ui::Float ZodOze_ForgetVC::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return 50; }

void ZodOze_ForgetVC::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    // Done before the checks below, so the highlight goes even when no page is opened.
    tableView.deselectRow(indexPath, true);
    auto navigation = navigationController();
    // The negative test must precede the cast, which would turn -1 into a huge index. The form
    // receives its own copy of the card.
    if (!navigation || indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= dataArray_.size()) return;
    navigation->pushViewController(
        std::make_shared<ZodOze_ForgetDataVC>(dataArray_[static_cast<std::size_t>(indexPath.row)]), true);
}
