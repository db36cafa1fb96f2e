#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/messaging/delegates.h"
#include "platform/messaging/group.h"
#include "platform/ui/refresh_control.h"
#include "platform/ui/search_bar.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"

namespace platform::im {
class Client;
}
class KQ_SearchDisplayController;
class BaseTableViewCell;

// The user's groups on the messaging service: a first row that starts a new
// group and a second that lists the public groups, then one row per locally known group (its members composed from
// the contact database, else "group_header"; its subject, else its id), a
// search bar that filters by subject, and a pull that fetches the groups
// from the server (the rows change only on an answer without error).
// Tapping a group opens its group chat through the opener table. A table
// screen: its view is the table. Registered once as a chat delegate of the
// shared messaging client from its view loading until it goes. Main thread.
class KQ_GroupListViewController : public ui::ViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate,
                                   public ui::SearchBarDelegate,
                                   public platform::im::ChatDelegate {
public:
    static constexpr ui::Float kRowHeight = 50;
    static constexpr ui::Float kSectionHeaderHeight = 22;
    static constexpr ui::Color kSectionHeaderColor = ui::Color::rgba(0.88, 0.88, 0.88);
    static constexpr ui::Color kSearchBarColor = ui::Color::rgba(0.747, 0.756, 0.751);

    // initWithStyle: — the table's style.
    explicit KQ_GroupListViewController(ui::TableViewStyle style = ui::TableViewStyle::Plain);
    ~KQ_GroupListViewController() override;

    const std::vector<platform::im::Group>& dataSource() const { return dataSource_; }
    std::shared_ptr<ui::TableView> tableView();
    std::shared_ptr<ui::RefreshControl> slimeView();
    std::shared_ptr<ui::SearchBar> searchBar();
    std::shared_ptr<KQ_SearchDisplayController> searchController();

    // The locally known groups, in the service's order; then the table reloads.
    void reloadDataSource();
    // A bold white 18-point title view and the standard back button.
    void setTitle(std::optional<std::string> title) override;
    void back();
    void createGroup();
    // The public groups' row: KQ_PublicGroupListViewController, plain.
    void openPublicGroups();

    void loadView() override;
    void viewDidLoad() override;
    // The locally known groups again: a group made, joined or left on a
    // screen above shows on return.
    void viewWillAppear(bool animated) override;

    // --- Table ---
    int numberOfSectionsInTableView(ui::TableView& tableView) override;
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& tableView, int section) override;
    bool tableViewCanEditRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    ui::TableViewCellEditingStyle tableViewEditingStyleForRowAtIndexPath(ui::TableView& tableView,
                                                                         const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    // --- Search bar ---
    bool searchBarShouldBeginEditing(ui::SearchBar& searchBar) override;
    bool searchBarShouldEndEditing(ui::SearchBar& searchBar) override;
    void searchBarTextDidChange(ui::SearchBar& searchBar, const std::string& searchText) override;
    void searchBarSearchButtonClicked(ui::SearchBar& searchBar) override;
    void searchBarCancelButtonClicked(ui::SearchBar& searchBar) override;

    // --- Messaging ---
    void didUpdateGroupInfo(const platform::im::Group& group, const platform::im::OptionalError& error) override;
    void didUpdateGroupList(const std::vector<platform::im::Group>& list,
                            const platform::im::OptionalError& error) override;

    // The pull's work: asks the server and ends the refresh at once.
    void refreshFromServer();

private:
    // A group row's look (also the result rows').
    void fillGroupCell(BaseTableViewCell& cell, const platform::im::Group& group);
    void openGroupChat(const platform::im::Group& group);
    void installSearchBlocks();

    ui::TableViewStyle style_;
    std::vector<platform::im::Group> dataSource_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::RefreshControl> slimeView_;
    std::shared_ptr<ui::SearchBar> searchBar_;
    std::shared_ptr<KQ_SearchDisplayController> searchController_;
    std::weak_ptr<platform::im::Client> registeredClient_;
};
