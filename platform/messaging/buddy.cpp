/*
 * Turns a buddy into a value and back, refusing an entry without a username on the way in.
 */
#include "platform/messaging/buddy.h"

namespace platform::im {

Value Buddy::toValue() const {
    return Value::object({{"username", username},
                          {"followState", static_cast<int>(followState)},
                          {"pending", isPendingApproval}});
}

std::optional<Buddy> Buddy::fromValue(const Value& value) {
    auto name = value["username"].asString();
    if (!name || name->empty()) return std::nullopt;
    Buddy b{*name};
    long long f = value["followState"].integerValue();
    // A number outside 0 to 3, such as 4, reads as NotFollowed.
    b.followState = (f >= 0 && f <= 3) ? static_cast<FollowState>(f) : FollowState::NotFollowed;
    b.isPendingApproval = value["pending"].boolValue();
    return b;
}

}  // namespace platform::im
