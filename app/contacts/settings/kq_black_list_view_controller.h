#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/common/kq_base_view_controller.h"
#include "platform/ui/table_view.h"

namespace ui {
class RefreshControl;
}

// The accounts on the user's messaging blacklist, in the index sections of
// their pinyin's first letter; a swipe takes an account off the list. The
// messaging settings open it. Main thread only.
class KQ_BlackListViewController : public KQ_BaseViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate {
public:
    KQ_BlackListViewController();
    ~KQ_BlackListViewController() override;

    // One list of account names per index section, in section order.
    const std::vector<std::vector<std::string>>& dataSource() const { return dataSource_; }
    const std::vector<std::string>& sectionTitles() const { return sectionTitles_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ui::RefreshControl>& slimeView() const { return slimeView_; }

    // The blocked list fetched again (a failed fetch shows an empty list).
    void reloadDataSource();
    // The names in the sections of the current collation, by the first
    // letter of their pinyin; a name without pinyin goes to "#". Also
    // refills sectionTitles().
    std::vector<std::vector<std::string>> sortDataArray(const std::vector<std::string>& names);

    void viewDidLoad() override;

    int numberOfSectionsInTableView(ui::TableView& tableView) override;
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    std::vector<std::string> sectionIndexTitlesForTableView(ui::TableView& tableView) override;
    int tableViewSectionForSectionIndexTitle(ui::TableView& tableView, const std::string& title, int index) override;
    void tableViewCommitEditingStyle(ui::TableView& tableView, ui::TableViewCellEditingStyle style,
                                     const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& tableView, int section) override;
    ui::TableViewCellEditingStyle tableViewEditingStyleForRowAtIndexPath(ui::TableView& tableView,
                                                                         const ui::IndexPath& indexPath) override;

private:
    std::vector<std::vector<std::string>> dataSource_;
    std::vector<std::string> sectionTitles_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::RefreshControl> slimeView_;
};
