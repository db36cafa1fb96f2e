#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "app/chat/conversations/conversation_list_screen.h"
#include "app/shell/tabs/tab_page_roles.h"
#include "platform/ui/layer_animation.h"
#include "platform/ui/search_bar.h"

class ChatListCell;
class KQ_SearchDisplayController;
namespace ui {
class NavigationController;
class RefreshControl;
}  // namespace ui

// The tab bar's conversation list: an announcements row, a notices row with
// the count of unread notifications, then the listed conversations
// (ConversationList) without entry rows. A search over the conversations by
// partner (its bar is placed in no view, as the design has it). It is a chat
// delegate while shown; recalls reach it from its tab bar. It also carries
// the uncalled group-icon composer getGroupIcon. Main thread.
class KQ_ConversationViewController : public ConversationListScreen,
                                      public ConversationListRole,
                                      public ui::SearchBarDelegate {
public:
    static constexpr ui::Float kEntryRowHeight = 66;
    static constexpr const char* kAnnouncementsPath = "/web/vmgg/vmgg.html?s=ios";
    static constexpr const char* kAnnouncementsTitle = "Vimbo公告";
    static constexpr const char* kNoticesTitle = "我的通知";

    KQ_ConversationViewController();
    ~KQ_ConversationViewController() override;

    std::shared_ptr<ui::TableView> tableView() override;
    std::shared_ptr<ui::RefreshControl> slimeView() const { return slimeView_; }
    std::shared_ptr<ui::SearchBar> searchBar();
    std::shared_ptr<KQ_SearchDisplayController> searchController();
    const std::shared_ptr<ChatListCell>& notiCell() const { return notiCell_; }
    int badgeValue() const { return badgeValue_; }

    // --- ConversationListRole (the tab bar) ---
    void refreshDataSource() override;
    void setNotifiBadge(long long count) override;
    void networkChanged(int state) override { ConversationListScreen::networkChanged(state); }
    void isConnect(bool connected) override { ConversationListScreen::isConnect(connected); }
    void removeConversationForMessage(const std::string& messageId, const std::string& uuid,
                                      const std::shared_ptr<platform::im::Message>& command) override {
        ConversationListScreen::removeConversationForMessage(messageId, uuid, command);
    }

    // For a screen pushed above the list: pops back to the first
    // conversation list on `navigation`'s stack (not animated) and opens the
    // chat with `account` from there. With no list on the stack nothing
    // moves and `logPrefix`, followed by the stack's class names, is logged.
    static void popToListAndPushChat(ui::NavigationController& navigation, const std::string& account,
                                     std::string_view logPrefix);

    // Conversations without messages leave the service with their messages.
    void removeEmptyConversationsFromDB();
    void notificationModule();
    void back();

    // The composed icon of a group's first four occupants, or the named
    // image when it has none (the occupants fetched and waited for first).
    ui::ImagePtr getGroupIcon(const std::string& groupId, const std::string& imageName);
    static ui::LayerAnimation scaleAnimation();
    static ui::ImagePtr convertViewToImage(ui::View& view);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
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
    std::shared_ptr<ui::TableViewCell> entryCell(ui::TableView& tableView, int row);
    std::shared_ptr<ui::TableViewCell> resultCell(ui::TableView& tableView, const ui::IndexPath& indexPath);
    void installSearchBlocks();

    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::RefreshControl> slimeView_;
    std::shared_ptr<ui::SearchBar> searchBar_;
    std::shared_ptr<KQ_SearchDisplayController> searchController_;
    std::shared_ptr<ChatListCell> notiCell_;
    int badgeValue_ = 0;
};
