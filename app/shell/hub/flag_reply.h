#pragma once

#include <string>
#include <string_view>

#include "platform/value/value.h"

// A reply of the form {"flag": 1 on success, "data": …}, as the school,
// second web and government-service servers answer. A body that is not
// JSON reads as flag 0 with no data.
class FlagReply {
public:
    static FlagReply parse(std::string_view body);
    // A reply already parsed.
    static FlagReply from(platform::Value root);

    // "flag" read as an integer (a number, or the leading number of a text);
    // 0 when missing or of another type.
    long long flag() const { return flag_; }
    bool succeeded() const { return flag_ == 1; }
    const platform::Value& data() const { return root_["data"]; }
    // "data" as the text a screen shows: a text as it is, a number as its
    // decimal text, anything else empty.
    std::string dataText() const;
    const platform::Value& root() const { return root_; }

private:
    platform::Value root_;
    long long flag_ = 0;
};
