/*
 * Shows the user's bound cards as table rows with one extra row for a new card, and reports the
 * tapped row to a delegate before leaving. The card list is taken once, when the view loads, and
 * row count, cell contents and selection all index that same stored list. Row numbers below its
 * size are cards; the number equal to its size is the new-card row.
 */
#include "app/wallet/pay/zod_oze_card_list_selected_vc.h"

#include "app/common/navigation_item_ex.h"
#include "app/wallet/wallet_style.h"
#include "app/wallet/yp_user_info.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view_cell.h"

void ZodOze_cardListSelectedVC::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    setTitle("充值");
    auto me = sharedAs<ZodOze_cardListSelectedVC>();
    std::weak_ptr<ZodOze_cardListSelectedVC> weak = me;
    // The action holds the screen weakly, so the button does not keep the chooser alive.
    UINavigationItemEx::setBackButtonOn(*this, me, [weak] {
        if (auto screen = weak.lock()) screen->back();
    });
    view()->setBackgroundColor(WalletStyle::kBackground);
    // The list must be filled before the table gets its data source, which counts and draws from
    // it. Later changes to the shared user's list do not reach this screen.
    dataArray_ = YPUserInfo::sharedYPUser()->cardListArr();

    const auto screen = ui::Screen::main().bounds().size;
    tableView_ = std::make_shared<ui::TableView>(ui::Rect(0, 0, screen.width, screen.height - 64),
                                                 ui::TableViewStyle::Plain);
    tableView_->setScrollEnabled(false);
    tableView_->setBackgroundColor(ui::Color::clear());
    tableView_->setTableFooterView(std::make_shared<ui::View>());
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
    view()->addSubview(tableView_);
}

// The added one is the new-card row: three cards give four rows with the new card at index 3, and
// an empty list still gives one row.
int ZodOze_cardListSelectedVC::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(dataArray_.size()) + 1;
}

std::shared_ptr<ui::TableViewCell> ZodOze_cardListSelectedVC::tableViewCellForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
    // A fresh cell is built on each call, so no picture or label from an earlier row has to be
    // cleared.
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, std::nullopt);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    auto picture = std::make_shared<ui::ImageView>(ui::Rect(20, 10, 29, 29.5));
    auto label = WalletStyle::label(ui::Rect(59, 15, 200, 20), "", 16, WalletStyle::kMainText);
    label->setTextAlignment(ui::TextAlignment::Left);
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row < dataArray_.size()) {
        const auto& card = dataArray_[row];
        // A card without a logo address passes "" and the placeholder picture is handed over in
        // either case.
        picture->setImageWithURL(card.bankLogo.value_or(""), ui::Image::named(kBankLogoPlaceholder));
        label->setText(card.realName());
    } else {
        picture->setImage(ui::Image::named(kNewCardPicture));
        label->setText(kNewCardTitle);
    }
    cell->contentView()->addSubview(picture);
    cell->contentView()->addSubview(label);
    return cell;
}

ui::Float ZodOze_cardListSelectedVC::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return kRowHeight;
}

// The delegate hears of the choice before the pop starts. Without a living delegate the chooser
// still closes.
void ZodOze_cardListSelectedVC::tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (auto receiver = delegate()) {
        // Stays empty for the new-card row, which is how the delegate tells that row from a card.
        std::optional<YPCardModel> card;
        if (row < dataArray_.size()) card = dataArray_[row];
        receiver->ZodOzeCardSelectWithCardModel(card);
    }
    if (auto navigation = navigationController()) navigation->popViewController(true);
}
