#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/crypto/bytes.h"
#include "platform/messaging/call_session.h"
#include "platform/messaging/delegates.h"
#include "platform/messaging/transport.h"
#include "platform/runtime/dispatch_queue.h"

namespace platform::im {

struct ClientCore;

struct CallStart {
    std::shared_ptr<CallSession> session;
    OptionalError error;
};

// Voice and video calls with one other account. State changes of every
// session (an incoming call is announced with state Incoming) go to the call
// delegates.
class CallManager {
public:
    explicit CallManager(ClientCore& core) : core_(core) {}

    void addDelegate(const std::weak_ptr<CallDelegate>& delegate, std::shared_ptr<DispatchQueue> queue = nullptr);
    void removeDelegate(const CallDelegate* delegate);

    // Rings `chatter`; unanswered after `timeoutSeconds` the call ends with
    // NoResponse. The session, or why there is none.
    CallStart startCall(const std::string& chatter, CallType type, double timeoutSeconds);
    void answerCall(const std::string& sessionId);
    void endCall(const std::string& sessionId, CallEndReason reason);
    void markMuted(const std::string& sessionId, bool muted);
    // One local camera frame (I420) for the other side of a video call; only
    // while accepted. `width` × `height` is the size the camera captured;
    // the frame is that capture turned upright, a quarter turn clockwise, so
    // its rows are `height` pixels long and it has `width` of them. False
    // when the bytes do not match that size.
    bool sendVideoFrame(const std::string& sessionId, const Bytes& i420, int width, int height);
    std::shared_ptr<CallSession> session(const std::string& sessionId) const;

private:
    friend struct ClientCore;
    bool handlePush(const Push& push);
    void changeState(const std::shared_ptr<CallSession>& session, CallState state, CallEndReason reason,
                     const OptionalError& error);
    ClientCore& core_;
    mutable std::mutex mutex_;
    std::map<std::string, std::shared_ptr<CallSession>> sessions_;
};

}  // namespace platform::im
