#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/messaging/hub.h"
#include "platform/messaging/transport.h"

namespace platform::im {

// A client's connection to the in-process hub. Requests are served at once
// on the calling thread; pushes and connection changes are handed to the
// client on the main run loop, as they would arrive from a network.
class HubTransport final : public Transport, public HubLink, public std::enable_shared_from_this<HubTransport> {
public:
    static std::shared_ptr<HubTransport> create(std::shared_ptr<Hub> hub);
    ~HubTransport() override;

    void send(Request request, ReplyHandler reply) override;
    void setHandlers(PushHandler onPush, ConnectionHandler onConnection) override;
    bool isConnected() const override;

    void deliverPush(const Push& push) override;
    void linkStateChanged(bool connected) override;
    bool confirmsPushes() const override { return true; }

    const std::shared_ptr<Hub>& hub() const { return hub_; }

private:
    explicit HubTransport(std::shared_ptr<Hub> hub) : hub_(std::move(hub)) {}
    std::shared_ptr<Hub> hub_;
    std::uint64_t connection_ = 0;
    mutable std::mutex mutex_;
    PushHandler onPush_;
    ConnectionHandler onConnection_;
};

}  // namespace platform::im
