#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/messaging/conversation.h"
#include "platform/messaging/delegates.h"
#include "platform/messaging/message.h"
#include "platform/messaging/transport.h"
#include "platform/runtime/dispatch_queue.h"

namespace platform::im {

struct ClientCore;

// Conversations and messages of the signed-in account, and the chat
// delegates that hear every event of the client.
class ChatManager {
public:
    using MessageCompletion = std::function<void(const std::shared_ptr<Message>&, const OptionalError&)>;
    using Progress = std::function<void(double)>;

    explicit ChatManager(ClientCore& core) : core_(core) {}

    // Adding a delegate again keeps one registration. Calls come on `queue`,
    // the main run loop when none is given.
    void addDelegate(const std::weak_ptr<ChatDelegate>& delegate, std::shared_ptr<DispatchQueue> queue = nullptr);
    void removeDelegate(const ChatDelegate* delegate);

    // The conversation with the account or group, created (and stored) when
    // missing; null when nobody is logged in.
    std::shared_ptr<Conversation> conversationForChatter(const std::string& chatter, bool isGroup);
    std::vector<std::shared_ptr<Conversation>> conversations();
    // With `notify` the delegates hear that the list (and the unread count,
    // when unread messages went) changed.
    bool removeConversation(const std::string& chatter, bool deleteMessages, bool notify);
    int removeConversations(const std::vector<std::string>& chatters, bool deleteMessages, bool notify);
    int totalUnreadMessagesCount();

    // Sends in the background and returns the message at once, marked
    // Delivering; the outcome updates it, is stored, reaches `completion`
    // and the delegates. Files of image, video and voice bodies are read (a
    // picture encoded as JPEG at its attachment's quality) before this
    // returns.
    std::shared_ptr<Message> sendMessage(const std::shared_ptr<Message>& message, Progress progress = nullptr,
                                         MessageCompletion completion = nullptr);
    std::shared_ptr<Message> resendMessage(const std::shared_ptr<Message>& message, Progress progress = nullptr,
                                           MessageCompletion completion = nullptr);
    // Acknowledges reading a received one-to-one message; the message is
    // marked acknowledged at once. False when no acknowledgement is due.
    bool sendReadAck(const std::shared_ptr<Message>& message);
    // Writes the message's extension dictionary to the local store.
    bool updateMessageExt(const std::shared_ptr<Message>& message);
    // Stores a message without sending it (call records and the like).
    bool insertMessage(const std::shared_ptr<Message>& message);

    // Downloads the thumbnail, or the whole file, of the message's first body.
    void fetchMessageThumbnail(const std::shared_ptr<Message>& message, MessageCompletion completion);
    void fetchMessageAttachment(const std::shared_ptr<Message>& message, MessageCompletion completion = nullptr);

private:
    friend struct ClientCore;
    bool handlePush(const Push& push, std::vector<std::shared_ptr<Message>>* offline,
                    std::vector<std::shared_ptr<Message>>* offlineCommands);
    void fetch(const std::shared_ptr<Message>& message, bool thumbnail, MessageCompletion completion);
    ClientCore& core_;
};

}  // namespace platform::im
