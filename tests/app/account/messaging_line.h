#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/messaging/hub_transport.h"
#include "platform/messaging/transport.h"

// The client's line to a test hub that can refuse requests of one operation
// with an error code of the test's choice (a time-out, an unreachable
// server), as a real network would; every other request goes to the hub.
class MessagingLine : public platform::im::Transport {
public:
    explicit MessagingLine(std::shared_ptr<platform::im::Hub> hub)
        : inner_(platform::im::HubTransport::create(std::move(hub))) {}

    // The next `op` requests fail with `code`.
    void fail(const std::string& op, platform::im::ErrorCode code) {
        std::lock_guard lock(mutex_);
        failures_[op] = code;
    }
    // Requests of `op` reach the hub again.
    void pass(const std::string& op) {
        std::lock_guard lock(mutex_);
        failures_.erase(op);
    }
    // The next logins fail with `code`; none: they reach the hub.
    void failLogins(std::optional<platform::im::ErrorCode> code) {
        std::lock_guard lock(mutex_);
        if (code)
            failures_["login"] = *code;
        else
            failures_.erase("login");
    }

    // The operations sent so far, refused ones included, in order.
    std::vector<std::string> sentOps() const {
        std::lock_guard lock(mutex_);
        return sent_;
    }
    void clearSentOps() {
        std::lock_guard lock(mutex_);
        sent_.clear();
    }

    void send(platform::im::Request request, ReplyHandler reply) override {
        {
            std::lock_guard lock(mutex_);
            sent_.push_back(request.op);
        }
        if (const auto code = failureFor(request.op)) {
            reply(platform::im::Response::failure(*code, "refused by the test"));
            return;
        }
        inner_->send(std::move(request), std::move(reply));
    }
    void setHandlers(PushHandler onPush, ConnectionHandler onConnection) override {
        inner_->setHandlers(std::move(onPush), std::move(onConnection));
    }
    bool isConnected() const override { return inner_->isConnected(); }

private:
    std::optional<platform::im::ErrorCode> failureFor(const std::string& op) {
        std::lock_guard lock(mutex_);
        const auto found = failures_.find(op);
        if (found == failures_.end()) return std::nullopt;
        return found->second;
    }

    std::shared_ptr<platform::im::HubTransport> inner_;
    mutable std::mutex mutex_;
    std::map<std::string, platform::im::ErrorCode> failures_;
    std::vector<std::string> sent_;
};
