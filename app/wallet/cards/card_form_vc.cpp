/*
 * Serves a fixed set of ready-made cells to a table. A subclass passes its cells to buildForm
 * once, and the table then asks for them through the data source methods.
 */
#include "app/wallet/cards/card_form_vc.h"

#include "app/wallet/cards/card_form_rows.h"

void CardFormVC::buildForm(const ui::Rect& frame, std::vector<std::shared_ptr<YPCardPropertyCell>> rows) {
    // The rows are stored before the table gets its data source, so its first query already sees
    // them.
    rows_ = std::move(rows);
    auto me = sharedAs<CardFormVC>();
    tableView_ = std::make_shared<ui::TableView>(frame, ui::TableViewStyle::Plain);
    tableView_->setScrollEnabled(false);
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
    view()->addSubview(tableView_);
}

int CardFormVC::tableViewNumberOfRowsInSection(ui::TableView&, int) { return static_cast<int>(rows_.size()); }

std::shared_ptr<ui::TableViewCell> CardFormVC::tableViewCellForRowAtIndexPath(ui::TableView&,
                                                                              const ui::IndexPath& indexPath) {
    // The cast turns a negative row into a huge number, so one comparison rejects both ends.
    const auto row = static_cast<std::size_t>(indexPath.row);
    return row < rows_.size() ? rows_[row] : nullptr;
}

ui::Float CardFormVC::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return CardFormRows::kHeight;
}

void CardFormVC::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    tableView.deselectRow(indexPath, true);
}
