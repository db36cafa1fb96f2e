/*
 * Models a compose sheet as state that code drives: a composer is filled in, presented, finished
 * once per presentation and then dismissed by its presenter. The file-level state remembers the
 * last composer presented, through a weak reference that does not keep it alive, and the messages
 * finished as Sent.
 */
#include "platform/contacts/message_composer.h"

#include <mutex>

namespace platform {

namespace {

std::mutex g_mutex;
bool g_canSend = true;
std::weak_ptr<MessageComposer> g_presented;
std::vector<SentTextMessage> g_sent;

}  // namespace

bool MessageComposer::canSendText() {
    std::lock_guard lock(g_mutex);
    return g_canSend;
}

void MessageComposer::setCanSendText(bool can) {
    std::lock_guard lock(g_mutex);
    g_canSend = can;
}

std::shared_ptr<MessageComposer> MessageComposer::create() {
    return std::shared_ptr<MessageComposer>(new MessageComposer());
}

std::shared_ptr<MessageComposer> MessageComposer::presented() {
    std::lock_guard lock(g_mutex);
    auto composer = g_presented.lock();
    return composer && composer->presented_ ? composer : nullptr;
}

std::vector<SentTextMessage> MessageComposer::sentMessages() {
    std::lock_guard lock(g_mutex);
    return g_sent;
}

void MessageComposer::reset() {
    std::lock_guard lock(g_mutex);
    g_canSend = true;
    g_presented.reset();
    g_sent.clear();
}

bool MessageComposer::present() {
    // canSendText() takes g_mutex itself, so it must run before the lock below.
    if (!canSendText()) return false;
    presented_ = true;
    finished_ = false;
    std::lock_guard lock(g_mutex);
    g_presented = weak_from_this();
    return true;
}

bool MessageComposer::finish(MessageComposeResult result) {
    if (!presented_ || finished_) return false;
    // Set before the delegate runs, so a finish() from inside the callback returns false; only
    // present() clears it again.
    finished_ = true;
    if (result == MessageComposeResult::Sent) {
        std::lock_guard lock(g_mutex);
        g_sent.push_back({recipients_, body_});
    }
    auto self = shared_from_this();  // the delegate may drop its reference
    if (auto delegate = delegate_.lock()) delegate->messageComposerDidFinish(*this, result);
    return true;
}

}  // namespace platform
