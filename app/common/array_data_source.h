#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/index_path.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "platform/value/value.h"

// A table data source over one list of items: every section shows all the
// items; each cell is dequeued for the identifier and handed to the block
// with its item. There is no plain construction: a source without its
// items, identifier and block is no source.
class ArrayDataSource : public ui::TableViewDataSource {
public:
    using ConfigureCellBlock =
        std::function<void(ui::TableViewCell& cell, const platform::Value& item, const ui::IndexPath& indexPath)>;

    ArrayDataSource() = delete;
    ArrayDataSource(std::vector<platform::Value> items, std::string cellIdentifier, ConfigureCellBlock block);
    static std::shared_ptr<ArrayDataSource> initWithItems(std::vector<platform::Value> items,
                                                          std::string cellIdentifier, ConfigureCellBlock block);

    const std::vector<platform::Value>& items() const { return items_; }
    const std::string& cellIdentifier() const { return cellIdentifier_; }

    // items[row]; absent outside the list.
    platform::Value itemAtIndexPath(const ui::IndexPath& indexPath) const;
    void changeItems(std::vector<platform::Value> items) { items_ = std::move(items); }

    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;

private:
    std::vector<platform::Value> items_;
    std::string cellIdentifier_;
    ConfigureCellBlock configureCellBlock_;
};
