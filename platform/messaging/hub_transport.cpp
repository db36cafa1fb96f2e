/*
 * Joins a client to a hub in the same process. A request goes straight into the hub and its reply
 * handler runs before send returns. Pushes and link changes travel the other way, through the main
 * run loop, and pick up the current handler there under the mutex.
 */
#include "platform/messaging/hub_transport.h"

#include "platform/runtime/run_loop.h"

namespace platform::im {

std::shared_ptr<HubTransport> HubTransport::create(std::shared_ptr<Hub> hub) {
    if (!hub) return nullptr;
    std::shared_ptr<HubTransport> t(new HubTransport(std::move(hub)));
    // attach takes a shared pointer, which the constructor cannot yet give. The number it returns
    // names this link in later hub calls.
    t->connection_ = t->hub_->attach(t);
    return t;
}

HubTransport::~HubTransport() { hub_->detach(connection_); }

void HubTransport::send(Request request, ReplyHandler reply) {
    Response response = hub_->handle(connection_, request);
    if (reply) reply(std::move(response));
}

void HubTransport::setHandlers(PushHandler onPush, ConnectionHandler onConnection) {
    std::lock_guard l(mutex_);
    onPush_ = std::move(onPush);
    onConnection_ = std::move(onConnection);
}

bool HubTransport::isConnected() const { return hub_->isConnectionUp(connection_); }

void HubTransport::deliverPush(const Push& push) {
    std::weak_ptr<HubTransport> weak = weak_from_this();
    RunLoop::main().post([weak, push] {
        auto self = weak.lock();
        if (!self) return;
        PushHandler handler;
        {
            // Copied out so the handler runs unlocked and may itself call setHandlers, which takes
            // this same mutex.
            std::lock_guard l(self->mutex_);
            handler = self->onPush_;
        }
        if (handler) handler(push);
    });
}

void HubTransport::linkStateChanged(bool connected) {
    std::weak_ptr<HubTransport> weak = weak_from_this();
    RunLoop::main().post([weak, connected] {
        auto self = weak.lock();
        if (!self) return;
        ConnectionHandler handler;
        {
            std::lock_guard l(self->mutex_);
            handler = self->onConnection_;
        }
        if (handler) handler(connected);
    });
}

}  // namespace platform::im
