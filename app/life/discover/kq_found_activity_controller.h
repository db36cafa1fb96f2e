/*
 * Declares the activity list page, which is both data source and delegate of its own table.
 * viewDidLoad creates the table and calls loadData, whose answer fills the records that the row
 * methods read.
 */
#pragma once

#include <memory>
#include <vector>

#include "app/common/kq_base_view_controller.h"
#include "app/life/discover/activity_replies.h"
#include "platform/ui/table_view.h"

// The operator's activities from the web server; a row opens the
// activity's page in the web-module container.
class KQ_FoundActivityController : public KQ_BaseViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate {
public:
    const std::vector<ActivityReplies::ActivityRecord>& dataArray() const { return dataArray_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

    void viewDidLoad() override;
    // Call it only after viewDidLoad, as the answer reloads tableView_ without a null check. The
    // records change when the answer arrives, not on return.
    void loadData();

    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    // Row n of the table is element n. The list is replaced as a whole and the table reloaded
    // right after, so that row count and records agree.
    std::vector<ActivityReplies::ActivityRecord> dataArray_;
    // Null until viewDidLoad.
    std::shared_ptr<ui::TableView> tableView_;
};
