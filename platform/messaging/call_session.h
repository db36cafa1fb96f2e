#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/crypto/bytes.h"

namespace platform::im {

// Numbered as callers compare them.
enum class CallType { Voice = 0, Video = 1 };
enum class CallState { Disconnected = 0, Connecting = 1, Connected = 2, Ringing = 3, Answering = 4, Incoming = 5, Accepted = 6 };
enum class CallEndReason { None = 0, Failure = 1, NoResponse = 2, Hangup = 3, Reject = 4, Busy = 5 };

// One voice or video call between two accounts, as one side sees it.
// Safe to share between threads.
class CallSession {
public:
    using FrameSink = std::function<void(const Bytes& i420, int width, int height)>;

    CallSession(std::string sessionId, std::string chatter, CallType type, bool incoming);

    const std::string& sessionId() const { return sessionId_; }
    // The other party's account.
    const std::string& chatter() const { return chatter_; }
    CallType type() const { return type_; }
    bool isIncoming() const { return incoming_; }

    CallState state() const;
    void setState(CallState state);
    CallEndReason endReason() const;
    void setEndReason(CallEndReason reason);
    bool isMuted() const;
    void setMuted(bool muted);

    // Where the other side's video frames go (the session's display view):
    // I420 pictures of `width` pixels a row and `height` rows, as they are to
    // be shown; the bytes are the sender's and may not match the size.
    void setRemoteFrameSink(FrameSink sink);
    void deliverRemoteFrame(const Bytes& i420, int width, int height);
    long long remoteFrameCount() const;

private:
    const std::string sessionId_;
    const std::string chatter_;
    const CallType type_;
    const bool incoming_;
    mutable std::mutex mutex_;
    CallState state_;
    CallEndReason endReason_ = CallEndReason::None;
    bool muted_ = false;
    FrameSink sink_;
    long long remoteFrames_ = 0;
};

}  // namespace platform::im
