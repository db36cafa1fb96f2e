#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/common/kq_base_view_controller.h"
#include "app/common/user_info.h"
#include "platform/ui/table_view.h"

// The personal centre of the tab-bar frame: the user's summary (avatar,
// nickname, account number) and the rows own QR code, about, phone binding
// and settings; it reflects the stored record at every appearance.
// Main thread only.
class KQ_UserCenterViewController : public KQ_BaseViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate {
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The title of the binding row for a phone number.
    static std::string bindingTitle(const std::string& phone);

    const std::shared_ptr<ui::TableView>& tableview() const { return tableview_; }

    // --- Table ---
    int numberOfSectionsInTableView(ui::TableView& tableView) override;
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
    ui::Float tableViewHeightForFooterInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    struct FunctionRow {
        std::string title;
        std::string icon;
    };
    UserInfo userInfo_;
    std::vector<FunctionRow> rows_;
    std::shared_ptr<ui::TableView> tableview_;
};
