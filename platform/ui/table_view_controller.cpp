/*
 * Makes the table on first request and joins it to the controller, which answers for its rows with
 * none and for its cells with a blank one unless overridden.
 */
#include "platform/ui/table_view_controller.h"

#include "platform/ui/table_view_cell.h"

namespace ui {

TableViewController::TableViewController(TableViewStyle style) : style_(style) {}

TableViewController::~TableViewController() = default;

const std::shared_ptr<TableView>& TableViewController::tableView() {
    if (!tableView_) {
        tableView_ = std::make_shared<TableView>(Rect::zero(), style_);
        // The controller owns the table, so the table gets weak pointers back; strong ones would
        // form a cycle that keeps both alive.
        tableView_->setDataSource(std::weak_ptr<TableViewDataSource>(sharedAs<TableViewController>()));
        tableView_->setDelegate(std::weak_ptr<TableViewDelegate>(sharedAs<TableViewController>()));
    }
    return tableView_;
}

void TableViewController::loadView() { setView(tableView()); }

int TableViewController::tableViewNumberOfRowsInSection(TableView&, int) { return 0; }

std::shared_ptr<TableViewCell> TableViewController::tableViewCellForRowAtIndexPath(TableView&, const IndexPath&) {
    return std::make_shared<TableViewCell>();
}

}  // namespace ui
