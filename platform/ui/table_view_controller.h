#pragma once

#include <memory>

#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"

namespace ui {

// A screen whose view is one table of the style it was made with, the
// screen being the table's data source and delegate. Subclasses answer the
// rows; without them the table has one empty section. Main thread only.
class TableViewController : public ViewController, public TableViewDataSource, public TableViewDelegate {
public:
    explicit TableViewController(TableViewStyle style = TableViewStyle::Plain);
    ~TableViewController() override;

    TableViewStyle style() const { return style_; }
    // The table, made on first use (before or while the view loads).
    const std::shared_ptr<TableView>& tableView();

    void loadView() override;

    int tableViewNumberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& tableView,
                                                                  const IndexPath& indexPath) override;

private:
    TableViewStyle style_;
    std::shared_ptr<TableView> tableView_;
};

}  // namespace ui
