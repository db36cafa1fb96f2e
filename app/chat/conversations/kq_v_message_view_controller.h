#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/chat/conversations/conversation_list_screen.h"
#include "app/contacts/chat_commands.h"

namespace ui {
class RefreshControl;
}

// The message home: a blank notices row, the entry rows "通讯录", "新朋友"
// (with the number of pending applications) and "群聊", then the listed
// conversations (ConversationList), newest first. Swipe deletes a
// conversation; the bar button opens the menu. While it exists it is a chat
// delegate of the shared messaging client: it reloads on chat events,
// carries out recalls on the conversations it lists, and applies the
// server's contact commands (numbered ones only, each id once). Main thread.
class KQ_VMessageViewController : public ConversationListScreen {
public:
    static constexpr ui::Color kBackgroundColor = ui::Color::rgb(238, 238, 238);
    static constexpr ui::Color kOddRowColor = ui::Color::rgb(246, 246, 246);
    static constexpr ui::Float kEntryRowHeight = 55;
    static constexpr int kEntryImageTag = 10000;
    static constexpr int kEntryTitleTag = 10001;
    static constexpr const char* kTitle = "朋友群";

    KQ_VMessageViewController();
    ~KQ_VMessageViewController() override;

    std::shared_ptr<ui::TableView> tableView() override;
    std::shared_ptr<ui::RefreshControl> refreshHeader() const { return refreshHeader_; }
    const std::vector<std::string>& titleArray() const { return titleArray_; }
    const std::vector<std::string>& imageArray() const { return imageArray_; }
    const std::optional<std::string>& notiUnreadCount() const { return notiUnreadCount_; }
    // The handled command ids (msgDic).
    const std::optional<std::set<std::string>>& msgDic() const { return commands_.handledIds(); }

    // refreshDataSource also ends the pull-to-refresh header's refresh.
    void refreshDataSource() override;
    void addRefreshHeader();
    // Reloads a group's members from the city server into the contact database.
    void getGroupInfo(const std::string& groupId);
    // The city server's notification count ("getmessagenum").
    void refreshUnreadMessageCount();
    void setNotiUnreadCount(const std::string& count);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // --- Table ---
    int numberOfSectionsInTableView(ui::TableView& tableView) override;
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
    ui::Float tableViewHeightForFooterInSection(ui::TableView& tableView, int section) override;
    bool tableViewCanEditRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void tableViewCommitEditingStyle(ui::TableView& tableView, ui::TableViewCellEditingStyle style,
                                     const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    // --- Messaging ---
    void didReceiveMessage(const std::shared_ptr<platform::im::Message>& message) override;
    void didReceiveCommandMessage(const std::shared_ptr<platform::im::Message>& message) override;
    void didReceiveBuddyRequest(const std::string& username, const std::string& message) override;

private:
    std::shared_ptr<ui::TableViewCell> entryCell(ui::TableView& tableView, int row);
    void openEntry(int row);

    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::RefreshControl> refreshHeader_;
    std::vector<std::string> titleArray_{"通讯录", "新朋友", "群聊"};
    std::vector<std::string> imageArray_{"found_contacts", "newFriends", "groupPrivateHeader"};
    std::optional<std::string> notiUnreadCount_;
    ChatCommandApplier commands_{ChatCommandApplier::Unnumbered::Ignore};
};
