/*
 * Signs service accounts in on the hub and answers the one-to-one texts they get, each from the
 * account that was written to. start() logs the accounts in and passes the messages kept for them
 * through deliverPush, the same entry the hub uses for live ones. deliverPush filters and queues;
 * reply() then runs on the serial queue, asks the callback and sends. Both look in connections_,
 * which tells the accounts served and the connection each one sends on.
 */
#include "sandbox/core/messaging_responder.h"

#include "platform/log/log.h"
#include "platform/messaging/message.h"
#include "platform/messaging/message_body.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/dispatch_queue.h"
#include "platform/text/uuid.h"

namespace sandbox {

namespace im = platform::im;

std::shared_ptr<MessagingResponder> MessagingResponder::start(std::shared_ptr<im::Hub> hub,
                                                              const std::vector<Account>& accounts, Answer answer) {
    if (!hub || !answer) return nullptr;
    auto responder = std::make_shared<MessagingResponder>(hub, std::move(answer));
    bool any = false;
    for (const auto& account : accounts) {
        const auto connection = hub->attach(std::weak_ptr<im::HubLink>(responder));
        {
            // The entry is made before the login, so a push arriving during it already finds its
            // account. The lock ends before the hub is called, because a push delivered on this
            // same thread takes mutex_ again in connectionOf.
            std::lock_guard lock(responder->mutex_);
            responder->connections_[account.username] = connection;
        }
        auto response = hub->handle(connection, {"login", platform::Value::object({{"username", account.username},
                                                                                   {"password", account.password}})});
        if (response.error) {
            platform::logWarning("sandbox: " + account.username + " does not sign in to answer");
            {
                std::lock_guard lock(responder->mutex_);
                responder->connections_.erase(account.username);
            }
            hub->detach(connection);
            continue;
        }
        any = true;
        // What residents wrote while nobody answered.
        auto kept = hub->handle(connection, {"sync", platform::Value::object()});
        platform::Value seqs = platform::Value::array();
        for (const auto& item : kept.result["pushes"].items()) {
            responder->deliverPush(im::Push{item["event"].stringValue(), item["payload"], 0});
            seqs.push(item["seq"]);
        }
        // Confirmed only after the kept pushes have gone through deliverPush, including those it
        // ignores; with nothing kept there is nothing to confirm.
        if (!seqs.items().empty()) hub->handle(connection, {"confirm", platform::Value::object({{"seqs", seqs}})});
    }
    if (!any) return nullptr;
    return responder;
}

MessagingResponder::MessagingResponder(std::shared_ptr<im::Hub> hub, Answer answer)
    : hub_(std::move(hub)), answer_(std::move(answer)),
      queue_(platform::DispatchQueue::serial("sandbox.messagingResponder")) {}

MessagingResponder::~MessagingResponder() {
    // Answers already queued go out first; then the accounts sign off.
    queue_.reset();
    std::lock_guard lock(mutex_);
    for (const auto& [account, connection] : connections_) {
        hub_->handle(connection, {"logoff", platform::Value::object()});
        hub_->detach(connection);
    }
}

void MessagingResponder::deliverPush(const im::Push& push) {
    if (push.event != "message") return;
    auto message = im::Message::fromValue(push.payload["message"]);
    // Only a receiver served here gets an answer. A message from an account to itself is dropped,
    // since its answer would arrive as another message to answer.
    if (!message || message->isGroup() || !connectionOf(message->to()) || message->from() == message->to()) return;
    auto body = message->firstBody();
    if (!body || body->kind() != im::BodyKind::Text) return;
    // The hub is delivering: the answer goes from the responder's thread.
    std::weak_ptr<MessagingResponder> weak = weak_from_this();
    // The task holds a weak pointer, so a waiting answer does not keep the responder alive, and it
    // takes copies of the strings because it runs after this call has returned.
    queue_->async([weak, account = message->to(), from = message->from(), text = body->text()] {
        if (auto responder = weak.lock()) responder->reply(account, from, text);
    });
}

std::optional<std::uint64_t> MessagingResponder::connectionOf(const std::string& account) const {
    std::lock_guard lock(mutex_);
    auto it = connections_.find(account);
    if (it == connections_.end()) return std::nullopt;
    return it->second;
}

void MessagingResponder::reply(const std::string& account, const std::string& to, const std::string& text) {
    auto answer = answer_(account, to, text);
    if (!answer) return;
    auto message = im::Message::create(to, {im::MessageBody::text(*answer)});
    message->setMessageId(platform::uuidString());
    message->setFrom(account);
    message->setTimestamp(static_cast<long long>(platform::now() * 1000));
    // Looked up after the callback and copied out, so mutex_ is not held while the hub handles the
    // send; an account that was dropped for a failed login sends nothing.
    const auto connection = connectionOf(account);
    if (!connection) return;
    auto response = hub_->handle(*connection,
                                 {"send", platform::Value::object({{"message", message->toValue(false)},
                                                                   {"files", platform::Value::object()}})});
    if (response.error) platform::logWarning("sandbox: " + account + " could not answer " + to);
}

}  // namespace sandbox
