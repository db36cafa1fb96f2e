#pragma once

#include <memory>
#include <string>

namespace platform::im {
class Message;
}

// What the tab-bar frame asks of the pages and screens that other features
// build (the home tab's page, KQ_MainViewController, is the shell's own). Each is an abstract role the feature's screen takes on; the frame
// finds it on the screen it was given.

// The discover tab's page asks the frame to open a chat.
class KQ_FoundViewControllerDelegate {
public:
    virtual ~KQ_FoundViewControllerDelegate() = default;
    virtual void pushChat(const std::string& chatter, bool isGroup) = 0;
};

// The conversation list of the chat tab.
class ConversationListRole {
public:
    virtual ~ConversationListRole() = default;
    // 1 shows the network-state header.
    virtual void networkChanged(int state) = 0;
    // false shows the network-state header.
    virtual void isConnect(bool connected) = 0;
    // The unread notifications of the city server.
    virtual void setNotifiBadge(long long count) = 0;
    // Reloads the conversations.
    virtual void refreshDataSource() = 0;
    // A recall command (its "messageId" and "uuid"), carried out on the
    // listed conversations when the command came from the message's sender;
    // then the list reloads.
    virtual void removeConversationForMessage(const std::string& messageId, const std::string& uuid,
                                              const std::shared_ptr<platform::im::Message>& command) = 0;
};

// An open chat screen.
class ChatScreenRole {
public:
    virtual ~ChatScreenRole() = default;
    virtual std::string chatter() const = 0;
    virtual bool isGroup() const = 0;
};

// The messaging frame's contacts tab (the friends list) as the frame asks
// it to reload and to add a friend.
class MessagingContactsRole {
public:
    virtual ~MessagingContactsRole() = default;
    virtual void reloadDataSource() = 0;
    virtual void reloadApplyView() = 0;
    virtual void reloadGroupView() = 0;
    virtual void addFriendAction() = 0;
};

// The messaging frame's settings tab, refreshed each time it is selected.
class MessagingSettingsRole {
public:
    virtual ~MessagingSettingsRole() = default;
    virtual void refreshConfig() = 0;
};
