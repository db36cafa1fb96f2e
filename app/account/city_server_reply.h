#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/account/city_server.h"
#include "platform/value/value.h"

// What a single-object "item" stands for. Callers differ: most treat the
// whole reply as the one row (its "model." keys at the top level), a few read
// the object under "item" itself.
enum class CityItemReading {
    WholeReply,
    ItemObject,
};

// One city-server reply: a JSON object whose values are read as texts (a
// number as its decimal text, null as ""). A body that is not a JSON object
// reads as an empty reply, so its "result" counts as failure.
class CityServerReply {
public:
    CityServerReply() = default;
    explicit CityServerReply(platform::Value root);
    static CityServerReply parse(std::string_view body);

    // True when the body was a JSON object.
    bool isObject() const { return root_.isObject(); }
    const platform::Value& root() const { return root_; }

    // A top-level value as text; "" when missing.
    std::string text(std::string_view key) const;

    // "result" as text (a text or a number, never true or false), "1" when
    // missing or empty.
    std::string result() const;
    // The integer the tests compare: "result" read by wholeNumber; 1 when it
    // is missing, empty or anything else ("ok", "0x", 1.5, false), so a
    // malformed result never passes for success.
    long long resultCode() const;
    CityOutcome outcome(CityResultTest test) const;
    bool succeeded(CityResultTest test) const { return outcome(test) == CityOutcome::Success; }

    std::string message() const { return text("message"); }

    // The rows of "item": the objects of an array (anything else in it is
    // skipped), none for an empty array or a missing "item", and one row for a
    // single object, read as `single` says.
    std::vector<platform::Value> rows(CityItemReading single = CityItemReading::WholeReply) const;

    // "totalPage" as a number; 0 when missing or not a number.
    long long totalPage() const;

    // The top-level "model." keys and their texts, in reply order.
    std::vector<std::pair<std::string, std::string>> modelFields() const;

private:
    platform::Value root_;
};
