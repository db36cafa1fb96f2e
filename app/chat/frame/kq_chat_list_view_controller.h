#pragma once

#include <memory>

#include "app/chat/conversations/conversation_list_screen.h"
#include "platform/ui/search_bar.h"

class ChatListCell;
class KQ_SearchDisplayController;
namespace ui {
class RefreshControl;
}

// The messaging frame's conversations tab: every conversation of the
// account, newest first (the list core's stable sort), a search bar over a
// live search by chat partner, the disconnection header, pull-to-refresh,
// swipe-to-delete and a tap that opens the chat. Conversations without any
// message leave the service when the view loads. A chat delegate while
// shown. Main thread.
class KQ_ChatListViewController : public ConversationListScreen, public ui::SearchBarDelegate {
public:
    static constexpr ui::Float kSearchBarHeight = 44;
    static constexpr ui::Color kSearchBarColor = ui::Color::rgba(0.747, 0.756, 0.751);

    KQ_ChatListViewController();
    ~KQ_ChatListViewController() override;

    std::shared_ptr<ui::TableView> tableView() override;
    std::shared_ptr<ui::SearchBar> searchBar();
    std::shared_ptr<KQ_SearchDisplayController> searchController();
    std::shared_ptr<ui::RefreshControl> slimeView() const { return slimeView_; }

    // All conversations, newest first; the table reloads and the activity
    // view hides.
    void refreshDataSource() override;
    void networkChanged(unsigned connectionState) { ConversationListScreen::networkChanged(static_cast<int>(connectionState)); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // --- Table ---
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    bool tableViewCanEditRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void tableViewCommitEditingStyle(ui::TableView& tableView, ui::TableViewCellEditingStyle style,
                                     const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    // --- Search bar ---
    bool searchBarShouldBeginEditing(ui::SearchBar& searchBar) override;
    void searchBarTextDidChange(ui::SearchBar& searchBar, const std::string& searchText) override;
    void searchBarSearchButtonClicked(ui::SearchBar& searchBar) override;
    void searchBarCancelButtonClicked(ui::SearchBar& searchBar) override;

private:
    void removeEmptyConversations();
    std::shared_ptr<ui::TableViewCell> resultCell(ui::TableView& tableView, const ui::IndexPath& indexPath);
    void installSearchBlocks();
    void pushChatFor(const platform::im::Conversation& conversation, std::optional<std::string> title);

    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::RefreshControl> slimeView_;
    std::shared_ptr<ui::SearchBar> searchBar_;
    std::shared_ptr<KQ_SearchDisplayController> searchController_;
};
