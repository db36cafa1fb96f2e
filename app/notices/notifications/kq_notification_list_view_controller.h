/*
 * Declares a table screen that serves as its own data source and delegate, with plain strings as
 * rows that are handed in from outside and looked up by row number.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/common/kq_base_view_controller.h"
#include "platform/ui/table_view.h"

// "通知": a plain list of notices that no screen opens (the notices home
// took its place); "新建" opens the composer. Its rows come from arrayData,
// which nothing fills. Main thread.
class KQ_NotificationListViewController : public KQ_BaseViewController,
                                          public ui::TableViewDataSource,
                                          public ui::TableViewDelegate {
public:
    // One fixed height for all rows, whatever the length of their text.
    static constexpr ui::Float kRowHeight = 50;

    const std::vector<std::string>& arrayData() const { return arrayData_; }
    // Replaces the whole list but does not reload the table, so a caller that sets rows after the
    // table has loaded must also call reloadData on tableview() for them to show.
    void setArrayData(std::vector<std::string> rows) { arrayData_ = std::move(rows); }
    // Null until viewDidLoad has run.
    const std::shared_ptr<ui::TableView>& tableview() const { return tableview_; }

    void viewDidLoad() override;
    void createAction();

    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
    ui::Float tableViewHeightForFooterInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    // May be empty, in which case the table has no rows and no cell is asked for.
    std::vector<std::string> arrayData_;
    std::shared_ptr<ui::TableView> tableview_;
};
