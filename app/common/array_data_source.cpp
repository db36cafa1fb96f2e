/*
 * Feeds a table view from one flat list: the list's size gives the row count, and each cell
 * request dequeues a cell and hands it, with the row's item, to the stored block.
 */
#include "app/common/array_data_source.h"

ArrayDataSource::ArrayDataSource(std::vector<platform::Value> items, std::string cellIdentifier,
                                 ConfigureCellBlock block)
    : items_(std::move(items)), cellIdentifier_(std::move(cellIdentifier)), configureCellBlock_(std::move(block)) {}

std::shared_ptr<ArrayDataSource> ArrayDataSource::initWithItems(std::vector<platform::Value> items,
                                                                std::string cellIdentifier, ConfigureCellBlock block) {
    return std::make_shared<ArrayDataSource>(std::move(items), std::move(cellIdentifier), std::move(block));
}

platform::Value ArrayDataSource::itemAtIndexPath(const ui::IndexPath& indexPath) const {
    // Rows run from 0 to size − 1: with three items, row 3 gives an absent value. This also covers
    // a row asked for after changeItems has shortened the list.
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= items_.size()) return platform::Value();
    return items_[static_cast<std::size_t>(indexPath.row)];
}

int ArrayDataSource::tableViewNumberOfRowsInSection(ui::TableView&, int) { return static_cast<int>(items_.size()); }

std::shared_ptr<ui::TableViewCell> ArrayDataSource::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                                   const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(cellIdentifier_, indexPath);
    // Set before the block runs, so the block can still choose another style.
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
    // Calling an empty std::function throws, so without a block the cell goes back unconfigured.
    if (configureCellBlock_) configureCellBlock_(*cell, itemAtIndexPath(indexPath), indexPath);
    return cell;
}
