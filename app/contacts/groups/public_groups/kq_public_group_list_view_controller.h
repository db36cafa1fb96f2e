#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/messaging/group.h"
#include "platform/ui/search_bar.h"
#include "platform/ui/table_view_controller.h"

namespace ui {
class RefreshControl;
}
class BaseTableViewCell;
class KQ_SearchDisplayController;

// The messaging service's public groups, with a search by name; a row opens
// the group's detail with its join button. One fetch runs at a time in the
// process: a list that loads while one runs waits for that one's answer,
// which goes to the list that loaded last (ObjectWeakContainer) and is
// dropped when that list is gone. Main thread only.
class KQ_PublicGroupListViewController : public ui::TableViewController, public ui::SearchBarDelegate {
public:
    static constexpr ui::Float kRowHeight = 50;
    static constexpr ui::Color kSearchBarColor = ui::Color::rgba(0.747, 0.756, 0.751);

    // initWithStyle:
    explicit KQ_PublicGroupListViewController(ui::TableViewStyle style = ui::TableViewStyle::Plain);
    ~KQ_PublicGroupListViewController() override;

    // Whether a public-group fetch runs in this process now.
    static bool isFetching();

    const std::vector<platform::im::Group>& dataSource() const { return dataSource_; }
    std::shared_ptr<ui::SearchBar> searchBar();
    std::shared_ptr<KQ_SearchDisplayController> searchController();
    std::shared_ptr<ui::RefreshControl> refreshControl();

    // Fetches all public groups (unless a fetch runs already).
    void reloadDataSource();
    // A white view, a bold white title as wide as its text and the back button.
    void setTitle(std::optional<std::string> title) override;
    void back();

    void viewDidLoad() override;

    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    bool searchBarShouldBeginEditing(ui::SearchBar& searchBar) override;
    void searchBarTextDidChange(ui::SearchBar& searchBar, const std::string& searchText) override;
    void searchBarSearchButtonClicked(ui::SearchBar& searchBar) override;
    void searchBarCancelButtonClicked(ui::SearchBar& searchBar) override;

private:
    void installSearchBlocks();
    void openDetail(const platform::im::Group& group);
    void takeResult(const std::vector<platform::im::Group>& groups);

    std::vector<platform::im::Group> dataSource_;
    std::shared_ptr<ui::SearchBar> searchBar_;
    std::shared_ptr<KQ_SearchDisplayController> searchController_;
    std::shared_ptr<ui::RefreshControl> refreshControl_;
};
