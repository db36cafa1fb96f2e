#pragma once

#include <atomic>
#include <memory>
#include <optional>

#include "platform/messaging/hub_transport.h"
#include "platform/messaging/transport.h"

// The client's line to a test hub that can refuse logins with an error code
// of the test's choice (a time-out, an unreachable server), as a real
// network would; every other request goes to the hub.
class MessagingLine : public platform::im::Transport {
public:
    explicit MessagingLine(std::shared_ptr<platform::im::Hub> hub)
        : inner_(platform::im::HubTransport::create(std::move(hub))) {}

    // The next logins fail with `code`; none: they reach the hub.
    void failLogins(std::optional<platform::im::ErrorCode> code) { failure_ = code ? static_cast<int>(*code) : 0; }

    void send(platform::im::Request request, ReplyHandler reply) override {
        if (const int code = failure_.load(); code != 0 && request.op == "login") {
            reply(platform::im::Response::failure(static_cast<platform::im::ErrorCode>(code), "refused by the test"));
            return;
        }
        inner_->send(std::move(request), std::move(reply));
    }
    void setHandlers(PushHandler onPush, ConnectionHandler onConnection) override {
        inner_->setHandlers(std::move(onPush), std::move(onConnection));
    }
    bool isConnected() const override { return inner_->isConnected(); }

private:
    std::shared_ptr<platform::im::HubTransport> inner_;
    std::atomic<int> failure_{0};
};
