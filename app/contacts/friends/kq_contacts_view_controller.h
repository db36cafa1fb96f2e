#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/common/kq_base_view_controller.h"
#include "app/contacts/card/kq_chat_info_view_controller.h"
#include "app/contacts/lists/base_table_view_cell.h"
#include "app/shell/tabs/tab_page_roles.h"
#include "platform/messaging/buddy.h"
#include "platform/messaging/delegates.h"
#include "platform/ui/search_bar.h"
#include "platform/ui/table_view.h"

namespace platform::im {
class Client;
}
namespace ui {
class RefreshControl;
}
class KQ_ContactsViewControllerDelegate;
class KQ_SearchDisplayController;

// The friends list: the messaging buddies that are not blocked, and the
// user's own entry, in A–Z sections by the pinyin of their display names
// (an entry whose name gives no pinyin under "#"). A search over the local
// contact store, a pull that fetches the profiles missing from it, a swipe
// that ends a friendship on the messaging service and the city server, and
// a tap that opens the contact card. Registered as a chat delegate of the
// shared messaging client from creation (setUp) until it goes. It is also
// the messaging frame's contacts tab, which reloads it on friend events and
// sends its add button here. Main thread.
class KQ_ContactsViewController : public KQ_BaseViewController,
                                  public MessagingContactsRole,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public ui::SearchBarDelegate,
                                  public BaseTableCellDelegate,
                                  public KQ_ChatInfoViewControllerDelegate,
                                  public platform::im::ChatDelegate {
public:
    static constexpr ui::Float kRowHeight = 50;
    static constexpr ui::Float kSectionHeaderHeight = 22;
    static constexpr const char* kCellIdentifier = "ContactListCell";
    static constexpr const char* kDefaultAvatar = "chatListCellHead.png";

    // initWithNibName:bundle: — made and registered for chat events.
    static std::shared_ptr<KQ_ContactsViewController> create();
    KQ_ContactsViewController();
    ~KQ_ContactsViewController() override;

    std::shared_ptr<KQ_ContactsViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<KQ_ContactsViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    const std::vector<platform::im::Buddy>& contactsSource() const { return contactsSource_; }
    const std::vector<std::vector<platform::im::Buddy>>& dataSource() const { return dataSource_; }
    const std::vector<std::string>& sectionTitles() const { return sectionTitles_; }
    const std::vector<std::string>& refreshSource() const { return refreshSource_; }
    std::shared_ptr<ui::TableView> tableView();
    std::shared_ptr<ui::SearchBar> searchBar();
    std::shared_ptr<ui::RefreshControl> slimeView();
    std::shared_ptr<KQ_SearchDisplayController> searchController();

    void reloadDataSource() override;
    // The friends list has no new-friends row and no group list: nothing
    // changes.
    void reloadApplyView() override {}
    void reloadGroupView() override {}
    std::vector<std::vector<platform::im::Buddy>> sortDataArray(const std::vector<platform::im::Buddy>& entries);
    // Fetches the profiles of the comma-joined accounts and stores them.
    void refreData(const std::string& accounts);
    void deleteUserByUsername(const std::string& account);
    void addFriendAction() override;
    // The pull's work.
    void refreshFromServer();

    void pushChat(const std::string& username) override;
    void cellImageViewLongPressAtIndexPath(const ui::IndexPath&) override {}

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // --- Table ---
    int numberOfSectionsInTableView(ui::TableView& tableView) override;
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& tableView, int section) override;
    std::vector<std::string> sectionIndexTitlesForTableView(ui::TableView& tableView) override;
    int tableViewSectionForSectionIndexTitle(ui::TableView& tableView, const std::string& title, int index) override;
    bool tableViewCanEditRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void tableViewCommitEditingStyle(ui::TableView& tableView, ui::TableViewCellEditingStyle style,
                                     const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    // --- Search bar ---
    bool searchBarShouldBeginEditing(ui::SearchBar& searchBar) override;
    void searchBarTextDidChange(ui::SearchBar& searchBar, const std::string& searchText) override;
    void searchBarSearchButtonClicked(ui::SearchBar& searchBar) override;
    void searchBarCancelButtonClicked(ui::SearchBar& searchBar) override;

    // --- Messaging ---
    void didUpdateBlockedList(const std::vector<std::string>& blocked) override;

private:
    void setUp();
    std::string ownAccount() const;
    std::string displayName(const std::string& account) const;
    void fillCell(BaseTableViewCell& cell, const std::string& account, bool ownCase);
    void showSelfAlert(const std::string& messageKey);
    void installSearchBlocks();
    void openChat(const std::string& account);

    std::weak_ptr<KQ_ContactsViewControllerDelegate> delegate_;
    std::vector<platform::im::Buddy> contactsSource_;
    std::vector<std::vector<platform::im::Buddy>> dataSource_;
    std::vector<std::string> sectionTitles_;
    std::vector<std::string> refreshSource_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::SearchBar> searchBar_;
    std::shared_ptr<ui::RefreshControl> slimeView_;
    std::shared_ptr<KQ_SearchDisplayController> searchController_;
    std::weak_ptr<platform::im::Client> registeredClient_;
};
