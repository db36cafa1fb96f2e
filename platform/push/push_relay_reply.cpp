/*
 * Turns a poll's JSON into a sorted batch without duplicates, or refuses it whole. PushRelay
 * depends on both properties: it skips by comparing with the last number and confirms with the
 * final one.
 */
#include "platform/push/push_relay_reply.h"

#include <algorithm>

namespace platform {

namespace {

// A whole number: an integer, or a text of digits alone.
std::optional<long long> wholeNumber(const Value& value) {
    if (value.type() == Value::Type::Integer) return value.integerValue();
    if (!value.isString()) return std::nullopt;
    const std::string& text = value.text();
    // Eighteen digits always fit a long long, so stoll() cannot overflow. Signs, spaces and
    // decimal points are refused.
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoll(text);
}

}  // namespace

std::optional<PushRelayBatch> readPushRelayReply(std::string_view body) {
    auto root = Value::parseJSON(body);
    if (!root || !root->isObject()) return std::nullopt;
    // A missing or unreadable result is an empty optional, which also compares unequal to 0.
    if (wholeNumber((*root)["result"]) != 0) return std::nullopt;
    const Value& relay = (*root)["relay"];
    const Value& pushes = (*root)["pushes"];
    if (!relay.isString() || relay.text().empty() || !pushes.isArray()) return std::nullopt;

    PushRelayBatch batch;
    batch.relay = relay.text();
    for (const Value& item : pushes.items()) {
        const auto seq = wholeNumber(item["seq"]);
        const Value& type = item["content_type"];
        const Value& content = item["content"];
        const Value& extras = item["extras"];
        // One bad push refuses the whole batch. Leaving it out would let the confirmation of a
        // later number cover a push that was never delivered.
        if (!seq || *seq <= 0 || !type.isString() || !content.isString()) return std::nullopt;
        if (!extras.isAbsent() && !extras.isNull() && !extras.isObject()) return std::nullopt;
        batch.pushes.push_back({*seq, type.text(), content.text(), extras.isObject() ? extras : Value::object()});
    }
    std::stable_sort(batch.pushes.begin(), batch.pushes.end(),
                     [](const RelayedPush& a, const RelayedPush& b) { return a.seq < b.seq; });
    // Sorting has put equal numbers side by side, so comparing neighbours finds every duplicate.
    const auto twice = std::adjacent_find(batch.pushes.begin(), batch.pushes.end(),
                                          [](const RelayedPush& a, const RelayedPush& b) { return a.seq == b.seq; });
    if (twice != batch.pushes.end()) return std::nullopt;
    return batch;
}

}  // namespace platform
