#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/account/city_server.h"
#include "app/common/user_info.h"

// A person's public profile from the city server's "getuserinfobyaccount"
// ("model.user_account"): the whole reply becomes a UserInfo.

// What a reply says: the profile, or that the server refused ("result" 1,
// missing or empty, or a body that is no JSON object).
struct UserProfileReply {
    static constexpr CityOperation kOperation{CityServlets::kUser, "getuserinfobyaccount", CityResultTest::OneFails};

    bool failed = true;
    UserInfo profile;

    static UserProfileReply read(std::string_view body);
};

// Posts the request; the completion runs on the main thread with the reply,
// or with nothing when no reply came. A refusal is logged ("获取失败").
void requestUserProfile(const std::string& account, std::function<void(std::optional<UserProfileReply>)> completion);
