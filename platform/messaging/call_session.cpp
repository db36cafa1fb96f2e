/*
 * Keeps the changing state of one call behind a single mutex, while the id, account, type and
 * direction are const and are read without it. A remote frame is counted under the lock and then
 * handed to the sink outside it.
 */
#include "platform/messaging/call_session.h"

namespace platform::im {

CallSession::CallSession(std::string sessionId, std::string chatter, CallType type, bool incoming)
    : sessionId_(std::move(sessionId)), chatter_(std::move(chatter)), type_(type), incoming_(incoming),
      state_(incoming ? CallState::Incoming : CallState::Connecting) {}

CallState CallSession::state() const { std::lock_guard l(mutex_); return state_; }
void CallSession::setState(CallState state) { std::lock_guard l(mutex_); state_ = state; }
CallEndReason CallSession::endReason() const { std::lock_guard l(mutex_); return endReason_; }
void CallSession::setEndReason(CallEndReason reason) { std::lock_guard l(mutex_); endReason_ = reason; }
bool CallSession::isMuted() const { std::lock_guard l(mutex_); return muted_; }
void CallSession::setMuted(bool muted) { std::lock_guard l(mutex_); muted_ = muted; }
void CallSession::setRemoteFrameSink(FrameSink sink) { std::lock_guard l(mutex_); sink_ = std::move(sink); }

void CallSession::deliverRemoteFrame(const Bytes& i420, int width, int height) {
    FrameSink sink;
    {
        std::lock_guard l(mutex_);
        ++remoteFrames_;
        // Copying the sink lets it run with the mutex free, so it may call state() or replace
        // itself without deadlocking. A sink replaced meanwhile can still get this frame.
        sink = sink_;
    }
    if (sink) sink(i420, width, height);
}

long long CallSession::remoteFrameCount() const { std::lock_guard l(mutex_); return remoteFrames_; }

}  // namespace platform::im
