#pragma once

// The messaging protocol over a byte stream (see docs/architecture.md,
// "Messaging over loopback"): each frame is a 4-byte big-endian length and
// that many bytes of one object in the Value archive form.
//   client -> server  {"id": N, "op": TEXT, "args": VALUE}
//   server -> client  {"id": N, "result": VALUE} or {"id": N, "error": {"code", "description"}}
//                     {"event": TEXT, "payload": VALUE, "seq": N}   (a push; seq only when kept)
// Nothing read from the stream is trusted: sizes are bounded and a frame of
// the wrong shape is an error, never a guess.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/messaging/transport.h"

namespace platform::im::wire {

constexpr size_t kHeaderBytes = 4;
// Room for the largest attachment a message may carry (64 MiB, Base64 in
// the archive form) and the message around it.
constexpr size_t kMaxFrameBytes = 96u << 20;
constexpr size_t kMaxOperationLength = 64;

// Header and body of one frame; empty when `message` is larger than a frame may be.
std::string frame(const Value& message);

// Cuts frames out of the bytes read so far.
class FrameReader {
public:
    explicit FrameReader(size_t maxFrameBytes = kMaxFrameBytes) : max_(maxFrameBytes) {}
    // Applies to the frames not taken yet (a server allows more once a client signed in).
    void setMaxFrameBytes(size_t maxFrameBytes) { max_ = maxFrameBytes; }
    void append(const std::uint8_t* bytes, size_t length);
    // The next whole frame's body; nullopt when none is complete yet or the
    // stream is broken (failed() then tells).
    std::optional<std::string> next();
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    // Bytes held that no frame has taken yet.
    size_t buffered() const { return buffer_.size() - offset_; }

private:
    size_t max_;
    std::string buffer_;
    size_t offset_ = 0;
    std::string error_;
};

Value requestMessage(std::uint64_t id, const Request& request);
Value responseMessage(std::uint64_t id, const Response& response);
Value pushMessage(const Push& push);

struct IncomingRequest {
    std::uint64_t id = 0;
    Request request;
};
struct IncomingResponse {
    std::uint64_t id = 0;
    Response response;
};
using ServerMessage = std::variant<IncomingResponse, Push>;

// nullopt with a reason for a body that is not a well-formed message.
std::optional<IncomingRequest> parseRequest(std::string_view body, std::string* why);
std::optional<ServerMessage> parseServerMessage(std::string_view body, std::string* why);

}  // namespace platform::im::wire
