#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/common/kq_base_view_controller.h"
#include "app/contacts/card/kq_chat_info_view_controller.h"
#include "app/contacts/kq_contacts_view_controller_delegate.h"
#include "app/shell/screen_openers.h"
#include "platform/messaging/delegates.h"
#include "platform/ui/table_view.h"

namespace platform::im {
class Client;
class Conversation;
class Message;
}  // namespace platform::im

// What the message home (KQ_VMessageViewController) and the tab bar's
// conversation list (KQ_ConversationViewController) do alike: the listed
// conversations (ConversationList), the chat-event registration, recalls on
// the listed conversations, the menu ("发起群聊", "添加朋友", "扫一扫"), the
// scanned-account card, opening chats, the disconnection banner and the
// deletion of a conversation. Each subclass draws its own table. Main
// thread.
class ConversationListScreen : public KQ_BaseViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate,
                               public platform::im::ChatDelegate,
                               public KQ_ChatInfoViewControllerDelegate,
                               public KQ_ContactsViewControllerDelegate {
public:
    static constexpr ui::Float kBannerHeight = 44;
    static constexpr ui::Color kBannerColor = ui::Color::rgb(255, 199, 199, 0.5);
    static constexpr const char* kMenuGroupChat = "发起群聊";
    static constexpr const char* kMenuAddFriend = "添加朋友";
    static constexpr const char* kMenuScan = "扫一扫";

    ~ConversationListScreen() override;

    const std::vector<std::shared_ptr<platform::im::Conversation>>& dataSource() const { return dataSource_; }
    virtual std::shared_ptr<ui::TableView> tableView() = 0;

    // The conversations as listed (ConversationList::loadDataSource).
    std::vector<std::shared_ptr<platform::im::Conversation>> loadDataSource() const;
    // dataSource := loadDataSource, then the table reloads.
    virtual void refreshDataSource();

    // removeConversationForMessage:uuid: — the recall, checked against the
    // command's sender (ChatCommandApplier::recall) on the listed
    // conversations; then the list reloads.
    void removeConversationForMessage(const std::string& messageId, const std::string& uuid,
                                      const std::shared_ptr<platform::im::Message>& command);

    // The pop-up menu in the navigation controller's view, below the bar button.
    void showMenu();
    void pushMenuItem(const std::string& title);
    void showQRViewController();
    // A scanned text whose part after the first "id=" (up to a second one)
    // is exactly 8 characters opens that account's card; anything else
    // does nothing.
    void showInfo(const std::optional<std::string>& text);
    // The account part of a scanned text, if it names one.
    static std::optional<std::string> scannedAccount(const std::string& text);

    // pushChat: (KQ_ChatInfoViewControllerDelegate) and pushChat:isGroup:.
    void pushChat(const std::string& account) override;
    void pushChat(const std::string& chatter, bool isGroup) override;

    // The disconnection banner as the table's header.
    std::shared_ptr<ui::View> networkStateView();
    void isConnect(bool connected);
    void networkChanged(int connectionState);

    void registerNotifications();
    void unregisterNotifications();

    // Messaging events both lists reload on.
    void didUnreadMessagesCountChanged() override;
    void didUpdateGroupList(const std::vector<platform::im::Group>& list,
                            const platform::im::OptionalError& error) override;
    void willReceiveOfflineMessages() override;
    void didReceiveOfflineMessages(const std::vector<std::shared_ptr<platform::im::Message>>& messages) override;
    void didFinishReceivingOfflineMessages(const std::vector<std::shared_ptr<platform::im::Message>>& messages) override;

protected:
    ConversationListScreen() = default;

    // Pushes with the bottom bar hidden, animated.
    void push(const std::shared_ptr<ui::ViewController>& screen);
    void openChat(const ScreenOpeners::ChatOpening& opening);
    // Opens the conversation as listed (title or privacy mode).
    void openConversation(const platform::im::Conversation& conversation);
    // Deletes the conversation at `index` of dataSource: the service keeps
    // its messages and tells its listeners; the row fades.
    void deleteConversationAt(std::size_t index, const ui::IndexPath& row);
    // The right bar button "add.png" that shows the menu.
    void installMenuButton();

    std::vector<std::shared_ptr<platform::im::Conversation>> dataSource_;

private:
    std::shared_ptr<ui::View> networkStateView_;
    std::weak_ptr<platform::im::Client> registeredClient_;
};
