/*
 * Turns the browser's byte stream into checked messages in two steps. PipeMessageReader::feed()
 * gathers bytes until a NUL ends a text and hands it to readDevToolsMessage(), which parses it and
 * refuses members of the wrong type. An unfinished tail waits in buffer_ for the next call, so a
 * reader must get the bytes of one stream in order. A text that is no message costs only itself,
 * while one over the limit ends the reader for good.
 */
#include "platform/web/devtools_message.h"

#include <cmath>
#include <cstring>

namespace platform::web {

namespace {

bool fail(std::string* why, const char* reason) {
    if (why) *why = reason;
    return false;
}

}  // namespace

std::optional<DevToolsMessage> readDevToolsMessage(std::string_view text, std::string* why) {
    std::string parseError;
    auto parsed = Value::parseJSON(text, &parseError);
    if (!parsed) {
        if (why) *why = "not JSON: " + parseError;
        return std::nullopt;
    }
    if (!parsed->isObject()) {
        fail(why, "not a JSON object");
        return std::nullopt;
    }
    const Value& root = *parsed;
    DevToolsMessage message;
    const Value& id = root["id"];
    if (!id.isAbsent()) {
        const double number = id.doubleValue();
        // Doubles hold whole numbers exactly up to about 9.007e15, so below this bound the
        // comparison is exact. 0 and 7 pass, -1 and the text "7" do not.
        if (id.type() != Value::Type::Integer || number < 0 || number > 9.0e15) {
            fail(why, "the id is not a whole number");
            return std::nullopt;
        }
        message.id = id.integerValue();
    }
    const Value& method = root["method"];
    if (!method.isAbsent()) {
        if (!method.isString() || method.text().empty()) {
            fail(why, "the method is not a name");
            return std::nullopt;
        }
        message.method = method.text();
    }
    if (!message.id && message.method.empty()) {
        fail(why, "neither a reply nor an event");
        return std::nullopt;
    }
    const Value& session = root["sessionId"];
    if (!session.isAbsent()) {
        if (!session.isString()) {
            fail(why, "the session id is not a text");
            return std::nullopt;
        }
        message.sessionId = session.text();
    }
    // The id decides: a message with both an id and a method counts as a reply, and its params are
    // not read.
    if (message.id) {
        const Value& error = root["error"];
        if (!error.isAbsent()) {
            const Value& text = error["message"];
            // An error without a usable text still sets `error`, as callers tell failure by its
            // presence.
            message.error = text.isString() && !text.text().empty() ? text.text() : std::string("command failed");
        } else {
            message.result = root["result"].isObject() ? root["result"] : Value::object();
        }
    } else {
        message.params = root["params"].isObject() ? root["params"] : Value::object();
    }
    return message;
}

std::vector<DevToolsMessage> PipeMessageReader::feed(std::string_view bytes) {
    std::vector<DevToolsMessage> messages;
    if (failed_) return messages;
    buffer_.append(bytes);
    std::size_t start = 0;
    while (true) {
        // With "ab" left over, scanned_ is 2 and the search resumes there; past the first message,
        // start is the larger.
        const std::size_t end = buffer_.find('\0', std::max(start, scanned_));
        if (end == std::string::npos) break;
        std::string_view text(buffer_.data() + start, end - start);
        // Messages completed earlier in this call are still returned.
        if (text.size() > limit_) {
            failed_ = true;
            buffer_.clear();
            scanned_ = 0;
            return messages;
        }
        if (!text.empty()) {
            if (auto message = readDevToolsMessage(text)) {
                messages.push_back(std::move(*message));
            } else {
                ++skipped_;
            }
        }
        start = end + 1;
    }
    buffer_.erase(0, start);
    scanned_ = buffer_.size();
    // An unfinished text is refused before its NUL comes, which bounds the buffer; exactly limit_
    // bytes may stay.
    if (buffer_.size() > limit_) {
        failed_ = true;
        buffer_.clear();
        scanned_ = 0;
    }
    return messages;
}

}  // namespace platform::web
