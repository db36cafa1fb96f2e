#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/messaging/buddy.h"
#include "platform/messaging/call_session.h"
#include "platform/messaging/conversation.h"
#include "platform/messaging/error.h"
#include "platform/messaging/group.h"
#include "platform/messaging/message.h"
#include "platform/messaging/push_options.h"
#include "platform/value/value.h"

namespace platform::im {

// 1 is "disconnected", as callers compare it.
enum class ConnectionState { Connected = 0, Disconnected = 1 };

// The answer to a read acknowledgement, on the sender's side.
struct ReadAck {
    std::string messageId;
    std::string from;     // who read it
    std::string chatter;  // the conversation on the sender's side
};

// Events of the chat manager: messages, conversations, the account, buddies
// and groups. Every registered delegate gets every event, on its queue (the
// main run loop unless another was named). All methods do nothing unless
// overridden.
class ChatDelegate {
public:
    virtual ~ChatDelegate() = default;

    // Messages.
    virtual void didSendMessage(const std::shared_ptr<Message>&, const OptionalError&) {}
    virtual void didFailToSendMessage(const std::string& /*messageId*/, const std::string& /*chatter*/, const Error&) {}
    virtual void didReceiveMessage(const std::shared_ptr<Message>&) {}
    virtual void didReceiveCommandMessage(const std::shared_ptr<Message>&) {}
    virtual void didReceiveReadAck(const ReadAck&) {}
    virtual void didUpdateAttachmentState(const std::shared_ptr<Message>&, const OptionalError&) {}
    virtual void didFetchAttachmentProgress(const std::shared_ptr<Message>&, double /*progress*/) {}
    virtual void willReceiveOfflineMessages() {}
    virtual void didReceiveOfflineMessages(const std::vector<std::shared_ptr<Message>>&) {}
    virtual void didReceiveOfflineCommandMessages(const std::vector<std::shared_ptr<Message>>&) {}
    virtual void didFinishReceivingOfflineMessages(const std::vector<std::shared_ptr<Message>>&) {}
    virtual void didFinishReceivingOfflineCommandMessages(const std::vector<std::shared_ptr<Message>>&) {}
    virtual void didUpdateConversationList(const std::vector<std::shared_ptr<Conversation>>&) {}
    virtual void didUnreadMessagesCountChanged() {}

    // Account and connection. The login information is an object whose
    // "username" is the account.
    virtual void didLogin(const Value& /*loginInfo*/, const OptionalError&) {}
    virtual void willAutoLogin(const Value& /*loginInfo*/, const OptionalError&) {}
    virtual void didAutoLogin(const Value& /*loginInfo*/, const OptionalError&) {}
    virtual void didLogoff(const OptionalError&) {}
    // The server ended the session (a login elsewhere, the account removed).
    // The client stays logged in here until the application logs off.
    virtual void didLoginFromOtherDevice() {}
    virtual void didRemovedFromServer() {}
    virtual void didConnectionStateChanged(ConnectionState) {}
    virtual void willAutoReconnect() {}
    virtual void didAutoReconnectFinished(const OptionalError&) {}
    virtual void didBindDeviceToken(const OptionalError&) {}
    virtual void didUpdatePushOptions(const PushOptions&, const OptionalError&) {}

    // Buddies.
    virtual void didReceiveBuddyRequest(const std::string& /*username*/, const std::string& /*message*/) {}
    virtual void didUpdateBuddyList(const std::vector<Buddy>& /*changed*/, bool /*isAdd*/) {}
    virtual void didRemovedByBuddy(const std::string& /*username*/) {}
    virtual void didAcceptedByBuddy(const std::string& /*username*/) {}
    virtual void didRejectedByBuddy(const std::string& /*username*/) {}
    virtual void didAcceptBuddySucceed(const std::string& /*username*/) {}
    virtual void didFetchBuddyList(const std::vector<Buddy>&, const OptionalError&) {}
    virtual void didUpdateBlockedList(const std::vector<std::string>&) {}

    // Groups.
    virtual void didReceiveGroupInvitation(const std::string& /*groupId*/, const std::string& /*inviter*/,
                                           const std::string& /*message*/) {}
    virtual void didAcceptInvitationFromGroup(const Group&, const OptionalError&) {}
    virtual void didReceiveGroupRejection(const std::string& /*groupId*/, const std::string& /*invitee*/,
                                          const std::string& /*reason*/) {}
    virtual void didReceiveJoinApplication(const std::string& /*groupId*/, const std::string& /*groupName*/,
                                           const std::string& /*applicant*/, const std::string& /*reason*/,
                                           const OptionalError&) {}
    virtual void didAcceptJoinApplication(const std::string& /*groupId*/, const std::string& /*groupName*/) {}
    virtual void didReceiveJoinRejection(const std::string& /*groupId*/, const std::string& /*groupName*/,
                                         const std::string& /*reason*/, const OptionalError&) {}
    virtual void didLeaveGroup(const Group&, GroupLeaveReason, const OptionalError&) {}
    virtual void didUpdateGroupInfo(const Group&, const OptionalError&) {}
    virtual void didUpdateGroupList(const std::vector<Group>&, const OptionalError&) {}
    virtual void didIgnoreGroupPushNotification(const std::vector<std::string>& /*ignoredGroupIds*/, const OptionalError&) {}
};

// Events of the device manager.
class DeviceDelegate {
public:
    virtual ~DeviceDelegate() = default;
    virtual void didInterruptRecording() {}
    virtual void proximitySensorChanged(bool /*isCloseToUser*/) {}
};

// Events of the call manager.
class CallDelegate {
public:
    virtual ~CallDelegate() = default;
    virtual void callSessionStatusChanged(const std::shared_ptr<CallSession>&, CallEndReason, const OptionalError&) {}
};

}  // namespace platform::im
