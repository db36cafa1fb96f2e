/*
 * Packs messages into length-prefixed frames, cuts them out of a byte stream again and turns their
 * bodies into typed requests, replies and pushes. Received bytes go to append(), and next() is
 * then called until it gives nullopt; a body goes to parseRequest or parseServerMessage depending
 * on which end reads it. The builders and parsers share member names, so a change to one needs the
 * other. A framing error stays in the reader and ends it, while a parse error concerns just the
 * one body.
 */
#include "platform/messaging/wire.h"

namespace platform::im::wire {

namespace {

// A positive integer member, or 0.
std::uint64_t positive(const Value& v) {
    // Missing, of another type, zero and negative all come out as 0, so callers need one test.
    if (v.type() != Value::Type::Integer) return 0;
    long long n = v.integerValue();
    return n > 0 ? static_cast<std::uint64_t>(n) : 0;
}

std::optional<Value> parseObject(std::string_view body, std::string* why) {
    std::string error;
    auto v = Value::unarchive(body, &error);
    if (!v) {
        if (why) *why = "not in the archive form: " + error;
        return std::nullopt;
    }
    if (!v->isObject()) {
        if (why) *why = "not an object";
        return std::nullopt;
    }
    return v;
}

// The parsers write `return fail(...), std::nullopt`: the comma runs this for its effect on `why`
// and drops the false.
bool fail(std::string* why, const char* reason) {
    if (why) *why = reason;
    return false;
}

}  // namespace

std::string frame(const Value& message) {
    std::string body = message.archive();
    if (body.empty() || body.size() > kMaxFrameBytes) return {};
    std::string out;
    out.reserve(kHeaderBytes + body.size());
    auto n = static_cast<std::uint32_t>(body.size());
    // Highest byte first: a body of 300 bytes (0x12c) gets the header 00 00 01 2c.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((n >> shift) & 0xff));
    out += body;
    return out;
}

void FrameReader::append(const std::uint8_t* bytes, size_t length) {
    // After a bad length there is no telling where the next frame starts, so later bytes are
    // ignored.
    if (failed()) return;
    // Drop what earlier frames used before growing.
    if (offset_ > 0 && offset_ == buffer_.size()) {
        buffer_.clear();
        offset_ = 0;
    } else if (offset_ > (1u << 20)) {
        // Erasing moves the unread tail to the front, so it waits until more than 1 MiB has been
        // used up.
        buffer_.erase(0, offset_);
        offset_ = 0;
    }
    buffer_.append(reinterpret_cast<const char*>(bytes), length);
}

std::optional<std::string> FrameReader::next() {
    if (failed() || buffered() < kHeaderBytes) return std::nullopt;
    std::uint32_t n = 0;
    // Going through uint8_t keeps a byte such as 0xff from being sign-extended where char is
    // signed.
    for (size_t i = 0; i < kHeaderBytes; ++i) n = (n << 8) | static_cast<std::uint8_t>(buffer_[offset_ + i]);
    // Checked before the body is waited for, so an oversized length is refused from its header
    // alone.
    if (n == 0 || n > max_) {
        error_ = n == 0 ? "an empty frame" : "a frame of " + std::to_string(n) + " bytes is larger than allowed";
        return std::nullopt;
    }
    // offset_ has not moved, so the next call reads this header again.
    if (buffered() < kHeaderBytes + n) return std::nullopt;
    std::string body = buffer_.substr(offset_ + kHeaderBytes, n);
    offset_ += kHeaderBytes + n;
    return body;
}

Value requestMessage(std::uint64_t id, const Request& request) {
    Value v = Value::object({{"id", static_cast<unsigned long long>(id)}, {"op", request.op}});
    v.set("args", request.args.isAbsent() ? Value::object() : request.args);
    return v;
}

Value responseMessage(std::uint64_t id, const Response& response) {
    Value v = Value::object({{"id", static_cast<unsigned long long>(id)}});
    if (response.error) v.set("error", errorToValue(*response.error));
    else v.set("result", response.result.isAbsent() ? Value::object() : response.result);
    return v;
}

Value pushMessage(const Push& push) {
    Value v = Value::object({{"event", push.event}});
    v.set("payload", push.payload.isAbsent() ? Value::object() : push.payload);
    // Left out when 0; parseServerMessage reads a missing seq back as 0.
    if (push.seq) v.set("seq", static_cast<unsigned long long>(push.seq));
    return v;
}

std::optional<IncomingRequest> parseRequest(std::string_view body, std::string* why) {
    auto v = parseObject(body, why);
    if (!v) return std::nullopt;
    IncomingRequest in;
    in.id = positive((*v)["id"]);
    const Value& op = (*v)["op"];
    const Value& args = (*v)["args"];
    if (!in.id) return fail(why, "no request id"), std::nullopt;
    if (!op.isString() || op.text().empty() || op.text().size() > kMaxOperationLength)
        return fail(why, "no operation"), std::nullopt;
    if (!args.isObject()) return fail(why, "the arguments are not an object"), std::nullopt;
    in.request = Request{op.text(), args};
    return in;
}

std::optional<ServerMessage> parseServerMessage(std::string_view body, std::string* why) {
    auto v = parseObject(body, why);
    if (!v) return std::nullopt;
    // "event" decides first: a body that has it is read as a push even if it also has an id.
    if (v->contains("event")) {
        const Value& event = (*v)["event"];
        const Value& seq = (*v)["seq"];
        if (!event.isString() || event.text().empty() || event.text().size() > kMaxOperationLength)
            return fail(why, "a push without an event"), std::nullopt;
        // Absent is fine, but a seq that is written out must be positive, so an explicit 0 is
        // refused.
        if (!seq.isAbsent() && !positive(seq)) return fail(why, "a push with a bad sequence number"), std::nullopt;
        return ServerMessage{Push{event.text(), (*v)["payload"], positive(seq)}};
    }
    IncomingResponse in;
    in.id = positive((*v)["id"]);
    if (!in.id) return fail(why, "a reply without a request id"), std::nullopt;
    const Value& error = (*v)["error"];
    // An error takes precedence over a result in the same reply.
    if (!error.isAbsent()) {
        if (!error.isObject() || error["code"].type() != Value::Type::Integer || error["code"].integerValue() == 0)
            return fail(why, "a reply with a malformed error"), std::nullopt;
        in.response = Response::failure(errorFromValue(error));
    } else {
        const Value& result = (*v)["result"];
        if (!result.isObject()) return fail(why, "a reply without a result"), std::nullopt;
        in.response = Response::ok(result);
    }
    return ServerMessage{std::move(in)};
}

}  // namespace platform::im::wire
