#pragma once

#include <optional>
#include <string>

#include "platform/value/value.h"

namespace platform::im {

// Whether a buddy relation runs one way or both, numbered as callers compare
// it ("not followed" is 0).
enum class FollowState { NotFollowed = 0, Following = 1, FollowedBy = 2, Both = 3 };

// One entry of the buddy list: an accepted friend (Both), or an account the
// user asked and that has not answered yet (NotFollowed, pending approval).
struct Buddy {
    std::string username;
    FollowState followState = FollowState::NotFollowed;
    bool isPendingApproval = false;

    static Buddy withUsername(std::string username) { return Buddy{std::move(username)}; }

    Value toValue() const;
    static std::optional<Buddy> fromValue(const Value& value);
    bool operator==(const Buddy&) const = default;
};

}  // namespace platform::im
