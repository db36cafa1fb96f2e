#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value/value.h"

namespace platform::web {

// One message of the browser's control pipe: a reply to a command of ours
// (`id` set, then `result` or `error`), or an event (`method` and `params`),
// either of them for a page session (`sessionId`) or for the browser.
struct DevToolsMessage {
    std::optional<std::int64_t> id;
    std::string method;
    std::string sessionId;
    Value params;  // an event's, always an object
    Value result;  // a reply's, always an object when there is no error
    std::optional<std::string> error;  // the error's message for a failed command

    bool isReply() const { return id.has_value(); }
};

// Reads a message's JSON text; nullopt (with `why`) when it is not one: not
// JSON, not an object, neither a numeric id nor a method name, members of
// the wrong type.
std::optional<DevToolsMessage> readDevToolsMessage(std::string_view text, std::string* why = nullptr);

// The browser's side of the pipe, cut into messages: each is a JSON text
// ended by a NUL byte. Bytes come in as they were read, cut anywhere; a
// message longer than the limit is a fault of the peer (the reader stops:
// nothing after it can be trusted to start a message).
class PipeMessageReader {
public:
    // Pages can be large (a screenshot, a page's whole HTML text).
    static constexpr std::size_t kDefaultLimit = 256u << 20;

    explicit PipeMessageReader(std::size_t limit = kDefaultLimit) : limit_(limit) {}

    // Adds bytes; the messages they completed, in order. Texts that are not
    // messages are skipped (counted in skipped()).
    std::vector<DevToolsMessage> feed(std::string_view bytes);

    // A message ran past the limit: feed() takes nothing more.
    bool failed() const { return failed_; }
    std::size_t skipped() const { return skipped_; }
    std::size_t pending() const { return buffer_.size(); }

private:
    std::size_t limit_;
    std::string buffer_;
    std::size_t scanned_ = 0;  // bytes of buffer_ known to hold no NUL
    bool failed_ = false;
    std::size_t skipped_ = 0;
};

}  // namespace platform::web
