/*
 * Builds a plain two-section table: a card row while the shared user holds cards, an amount row,
 * and a footer with the button. The table calls back here for counts, heights, headers and cells,
 * and the cell builder stores the two text fields it makes so that subclasses can read or refill
 * them. Whether there are cards is asked afresh in the callbacks, not stored, so a changed card
 * list shows once the table is reloaded. Selecting the card row and tapping the button lead to the
 * subclass hooks.
 */
#include "app/wallet/recharge/wallet_amount_form_vc.h"

#include "app/common/navigation_item_ex.h"
#include "app/wallet/wallet_style.h"
#include "app/wallet/yp_user_info.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/text_field.h"

WalletAmountFormVC::WalletAmountFormVC(std::string title, std::array<std::string, 2> headers)
    : title_(std::move(title)), headers_(std::move(headers)) {}

bool WalletAmountFormVC::hasCards() { return !YPUserInfo::sharedYPUser()->cardListArr().empty(); }

void WalletAmountFormVC::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    setTitle(title_);
    auto me = sharedAs<WalletAmountFormVC>();
    // The handlers outlive this call, so they hold the screen weakly: a strong pointer in the
    // button's handler would form a cycle, as the screen owns the button through nextButton_.
    std::weak_ptr<WalletAmountFormVC> weak = me;
    UINavigationItemEx::setBackButtonOn(*this, me, [weak] {
        if (auto screen = weak.lock()) screen->back();
    });
    view()->setBackgroundColor(WalletStyle::kBackground);

    const auto bounds = ui::Screen::main().bounds();
    tableView_ = std::make_shared<ui::TableView>(ui::Rect(0, 0, bounds.width(), bounds.height() - 64),
                                                 ui::TableViewStyle::Plain);
    tableView_->setBackgroundColor(WalletStyle::kBackground);
    auto footer = std::make_shared<ui::View>(ui::Rect(0, 0, bounds.width(), 70));
    footer->setBackgroundColor(ui::Color::clear());
    nextButton_ = WalletStyle::button(ui::Rect((bounds.width() - 175.5) / 2, 30, 175.5, 28.5), "下一步", 16);
    nextButton_->addTarget(me, [weak] {
        if (auto screen = weak.lock()) screen->nextClick();
    }, ui::ControlEvents::TouchUpInside);
    footer->addSubview(nextButton_);
    tableView_->setTableFooterView(footer);
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
    view()->addSubview(tableView_);
}

int WalletAmountFormVC::numberOfSectionsInTableView(ui::TableView&) { return 2; }

int WalletAmountFormVC::tableViewNumberOfRowsInSection(ui::TableView&, int section) {
    // Without cards section 0 stays but has no rows, so the amount row keeps section 1 and the
    // section tests elsewhere still hold.
    return section == 0 ? (hasCards() ? 1 : 0) : 1;
}

std::shared_ptr<ui::TableViewCell> WalletAmountFormVC::tableViewCellForRowAtIndexPath(ui::TableView&,
                                                                                      const ui::IndexPath& indexPath) {
    const bool cardRow = indexPath.section == 0;
    // A new cell without a reuse identifier is made on every call, so a rebuilt amount row starts
    // empty; a subclass that reloads must save the typed text and put it back.
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, std::nullopt);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    auto icon = std::make_shared<ui::ImageView>(ui::Rect(20, 10, 29, 29.5));
    icon->setImage(ui::Image::named(cardRow ? "1_06" : "1_03"));
    auto caption = WalletStyle::label(ui::Rect(59, 15, 50, 20), cardRow ? "银行卡" : "金  额", 16,
                                      WalletStyle::kMainText);
    caption->setTextAlignment(ui::TextAlignment::Center);
    // The field starts at 120 and stops 20 short of the right edge: a width of 320 gives 320 - 140
    // = 180, ending at 300.
    auto field = std::make_shared<ui::TextField>(ui::Rect(120, 10, ui::Screen::main().bounds().width() - 140, 30));
    field->setFont(ui::Font::systemFont(16));
    field->setTextColor(WalletStyle::kMainText);
    if (cardRow) {
        // The card changes through selection of the row, so its field takes no typing.
        field->setEnabled(false);
        field->setText(cardText());
        cardField_ = field;
    } else {
        field->setPlaceholder(std::string("请输入金额"));
        field->setKeyboardType(ui::KeyboardType::DecimalPad);
        amountField_ = field;
    }
    for (const auto& view : {std::static_pointer_cast<ui::View>(icon), std::static_pointer_cast<ui::View>(caption),
                             std::static_pointer_cast<ui::View>(field)})
        cell->contentView()->addSubview(view);
    return cell;
}

ui::Float WalletAmountFormVC::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return kRowHeight;
}

ui::Float WalletAmountFormVC::tableViewHeightForHeaderInSection(ui::TableView&, int section) {
    // This test must match the one in the row count, or a card section without rows would still
    // show a 30-high header.
    return section == 0 && !hasCards() ? 0 : kHeaderHeight;
}

std::shared_ptr<ui::View> WalletAmountFormVC::tableViewViewForHeaderInSection(ui::TableView&, int section) {
    const ui::Float width = ui::Screen::main().bounds().width();
    auto header = std::make_shared<ui::View>(ui::Rect(0, 0, width, kHeaderHeight));
    header->setBackgroundColor(WalletStyle::kBackground);
    header->addSubview(WalletStyle::label(ui::Rect(0, 0, 200, kHeaderHeight), headers_[section == 0 ? 0 : 1], 14,
                                          WalletStyle::kSecondaryText));
    return header;
}

void WalletAmountFormVC::tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    // Section 1 is ignored, since the amount is typed straight into its field.
    if (indexPath.section == 0) cardRowSelected();
}
