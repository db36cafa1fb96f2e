#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/messaging/hub.h"

namespace platform {
class DispatchQueue;
}

namespace sandbox {

// Service accounts that answer on the hub while the object lives: each
// account is signed in on a connection of its own, and every one-to-one
// text a resident sends it gets the answer `answer` gives (none: silence),
// sent back from that account a moment later on the responder's own thread.
// Other pushes (read responses, commands, pictures) are left unanswered.
// Signed off again at its end.
class MessagingResponder : public platform::im::HubLink,
                           public std::enable_shared_from_this<MessagingResponder> {
public:
    // account, sender, text → the answer.
    using Answer = std::function<std::optional<std::string>(const std::string& account, const std::string& from,
                                                            const std::string& text)>;
    struct Account {
        std::string username;
        std::string password;
    };

    // Signs the accounts in (one that does not sign in is logged and left
    // out); null when none signed in.
    static std::shared_ptr<MessagingResponder> start(std::shared_ptr<platform::im::Hub> hub,
                                                     const std::vector<Account>& accounts, Answer answer);
    MessagingResponder(std::shared_ptr<platform::im::Hub> hub, Answer answer);
    ~MessagingResponder() override;

    void deliverPush(const platform::im::Push& push) override;
    void linkStateChanged(bool) override {}

private:
    void reply(const std::string& account, const std::string& to, const std::string& text);

    std::shared_ptr<platform::im::Hub> hub_;
    Answer answer_;
    std::optional<std::uint64_t> connectionOf(const std::string& account) const;

    mutable std::mutex mutex_;  // guards connections_ (pushes come on the hub's callers' threads)
    std::map<std::string, std::uint64_t> connections_;
    std::shared_ptr<platform::DispatchQueue> queue_;
};

}  // namespace sandbox
