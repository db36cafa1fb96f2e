#pragma once

#include <string>
#include <vector>

namespace platform {
class Value;
}

// The reply of "ywcx/ywcx_itemHandle": the handling steps of one
// application in the order received; the first step also carries the
// application's own data. The one reader of that shape.
struct HandlingRecord {
    struct Step {
        std::string node;     // "F_NODE"
        std::string endDate;  // "F_END" up to its first space (whole without one)
    };
    std::vector<Step> steps;
    // Of the first step.
    std::string operationName;  // "F_SERVICE_OPERATIONNAME"
    std::string organization;   // "F_SERVICE_ORGANIZATION"
    std::string operatorName;   // "F_OPERATOR"
    long long status = 0;       // "F_STATUS" as a whole number
    long long isdiscussion = 0; // 0: not rated yet

    // The object elements of "data" (none when it is no list).
    static HandlingRecord fromReply(const platform::Value& data);
    bool empty() const { return steps.empty(); }
    // A finished application (state 5) not rated yet.
    bool offersRating() const { return status == 5 && isdiscussion == 0; }
};

// The reason of a returned application ("ywcx/ywcx_backItemExplan"):
// "F_OPINION" of the first element of "data"; "" when there is none.
std::string returnReasonFromReply(const platform::Value& data);
