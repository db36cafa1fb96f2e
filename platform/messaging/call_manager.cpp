/*
 * Tracks running calls by session id and moves them through their states as server answers and
 * pushes arrive. A session enters the map in startCall or on a callIncoming push and leaves it
 * when changeState sets Disconnected. Requests to answer or end a call do not complete the change
 * themselves: the callState push does, and only a failed request makes the handler here end the
 * session. mutex_ guards the map and is released before delegates are notified.
 */
#include "platform/messaging/call_manager.h"

#include "platform/image/i420.h"
#include "platform/messaging/client_core.h"

namespace platform::im {

void CallManager::addDelegate(const std::weak_ptr<CallDelegate>& delegate, std::shared_ptr<DispatchQueue> queue) {
    core_.callDelegates.add(delegate, std::move(queue));
}

void CallManager::removeDelegate(const CallDelegate* delegate) { core_.callDelegates.remove(delegate); }

CallStart CallManager::startCall(const std::string& chatter, CallType type, double timeoutSeconds) {
    if (core_.currentUser().empty()) return {nullptr, Error::make(ErrorCode::NotLoggedIn)};
    if (chatter.empty()) return {nullptr, Error::make(ErrorCode::InvalidArgument)};
    auto r = core_.call("callStart", Value::object({{"to", chatter}, {"type", static_cast<int>(type)}}));
    if (r.error) return {nullptr, r.error};
    std::string id = r.result["sessionId"].stringValue();
    // Later requests and pushes find a session by its id, so a call without one could not be
    // tracked and counts as failed.
    if (id.empty()) return {nullptr, Error::make(ErrorCode::CallFailed)};
    auto session = std::make_shared<CallSession>(id, chatter, type, false);
    {
        std::lock_guard l(mutex_);
        sessions_[id] = session;
    }
    if (timeoutSeconds > 0) {
        // The timer holds the core weakly, so a waiting timeout does not keep the client alive. It
        // holds the session itself, whose state can still be read after it has left the map. A
        // timeout of 0 or less sets no timer.
        std::weak_ptr<ClientCore> weak = core_.weak_from_this();
        RunLoop::main().postAfter(timeoutSeconds, [weak, session] {
            auto core = weak.lock();
            if (!core) return;
            CallState s = session->state();
            // With a timeout of 30, a call still unanswered after 30 seconds ends with NoResponse;
            // one accepted or ended by then is left alone.
            if (s != CallState::Accepted && s != CallState::Disconnected)
                core->calls.endCall(session->sessionId(), CallEndReason::NoResponse);
        });
    }
    return {session, std::nullopt};
}

void CallManager::answerCall(const std::string& sessionId) {
    auto s = session(sessionId);
    if (!s || !s->isIncoming() || s->state() != CallState::Incoming) return;
    // Set before the request goes out, so a second answerCall for the same session fails the check
    // above and sends nothing.
    s->setState(CallState::Answering);
    core_.callAsync("callAnswer", Value::object({{"sessionId", sessionId}}), [this, s](const Response& r) {
        // Success changes nothing here; the session stays in Answering until a callState push
        // arrives.
        if (r.error) changeState(s, CallState::Disconnected, CallEndReason::Failure, r.error);
    });
}

void CallManager::endCall(const std::string& sessionId, CallEndReason reason) {
    auto s = session(sessionId);
    if (!s || s->state() == CallState::Disconnected) return;
    // On success the state waits for the server's callState push. The handler checks the state
    // again because that push may have ended the call while the request was under way, and
    // delegates would then hear of the end twice.
    core_.callAsync("callEnd", Value::object({{"sessionId", sessionId}, {"reason", static_cast<int>(reason)}}),
                    [this, s, reason](const Response& r) {
                        // The server no longer knows the call (it never got through, or
                        // the line is down): it ends here all the same.
                        if (r.error && s->state() != CallState::Disconnected)
                            changeState(s, CallState::Disconnected, reason, std::nullopt);
                    });
}

void CallManager::markMuted(const std::string& sessionId, bool muted) {
    if (auto s = session(sessionId)) s->setMuted(muted);
}

bool CallManager::sendVideoFrame(const std::string& sessionId, const Bytes& i420, int width, int height) {
    auto s = session(sessionId);
    if (!s || s->type() != CallType::Video || s->state() != CallState::Accepted) return false;
    // I420::size takes the height first. The buffer must match exactly: 640 by 480 needs 640 * 480
    // * 3 / 2 = 460800 bytes. An expected size of 0 is refused, or an empty buffer would pass.
    const std::size_t expected = I420::size(height, width);
    if (expected == 0 || i420.size() != expected) return false;
    // No handler is given, so the true returned below means the frame was handed on, not that it
    // arrived.
    core_.callAsync("callFrame",
                    Value::object({{"sessionId", sessionId}, {"width", width}, {"height", height}, {"data", Value::bytes(i420)}}),
                    nullptr);
    return true;
}

std::shared_ptr<CallSession> CallManager::session(const std::string& sessionId) const {
    std::lock_guard l(mutex_);
    auto it = sessions_.find(sessionId);
    return it == sessions_.end() ? nullptr : it->second;
}

void CallManager::changeState(const std::shared_ptr<CallSession>& s, CallState state, CallEndReason reason,
                              const OptionalError& error) {
    s->setState(state);
    s->setEndReason(reason);
    // Erased before the delegates are notified, so session() no longer finds an ended call. The
    // shared pointer captured below keeps the object alive for them.
    if (state == CallState::Disconnected) {
        std::lock_guard l(mutex_);
        sessions_.erase(s->sessionId());
    }
    core_.callDelegates.notify([s, reason, error](CallDelegate& d) { d.callSessionStatusChanged(s, reason, error); });
}

bool CallManager::handlePush(const Push& push) {
    const Value& p = push.payload;
    std::string id = p["sessionId"].stringValue();
    if (push.event == "callIncoming") {
        std::string from = p["from"].stringValue();
        if (id.empty() || from.empty()) return true;
        // Type 1 is a video call and any other number a voice call.
        auto s = std::make_shared<CallSession>(id, from, p["type"].intValue() == 1 ? CallType::Video : CallType::Voice, true);
        {
            std::lock_guard l(mutex_);
            sessions_[id] = s;
        }
        core_.callDelegates.notify([s](CallDelegate& d) { d.callSessionStatusChanged(s, CallEndReason::None, std::nullopt); });
        return true;
    }
    if (push.event == "callState") {
        auto s = session(id);
        // A push for a call that has already ended here is taken as handled and ignored.
        if (!s) return true;
        long long state = p["state"].integerValue();
        long long reason = p["reason"].integerValue();
        // A reason outside 0 to 5 becomes None rather than an invalid enumerator.
        CallEndReason why = (reason >= 0 && reason <= 5) ? static_cast<CallEndReason>(reason) : CallEndReason::None;
        // Only state 6 accepts the call; every other number ends it and removes the session, so a
        // further state sent by the server would need its own case here.
        changeState(s, state == 6 ? CallState::Accepted : CallState::Disconnected, why, std::nullopt);
        return true;
    }
    if (push.event == "callFrame") {
        // Sent with the capture's size, the picture turned upright: its rows
        // are the capture's height long.
        if (auto s = session(id)) s->deliverRemoteFrame(p["data"].byteData(), p["height"].intValue(), p["width"].intValue());
        // Frames for an unknown session are dropped but still count as handled.
        return true;
    }
    return false;
}

}  // namespace platform::im
