#include "app/contacts/card/user_profile_request.h"

#include <utility>

#include "app/account/city_server.h"
#include "app/account/city_server_reply.h"
#include "platform/log/log.h"

namespace {
constexpr CityOperation kGetUserInfoByAccount{CityServlets::kUser, "getuserinfobyaccount", CityResultTest::OneFails};
}  // namespace

UserProfileReply UserProfileReply::read(std::string_view body) {
    auto reply = CityServerReply::parse(body);
    UserProfileReply out;
    out.failed = !reply.succeeded(kGetUserInfoByAccount.test);
    if (!out.failed) out.profile = UserInfo::initWithDataDict(reply.root());
    return out;
}

void requestUserProfile(const std::string& account, std::function<void(std::optional<UserProfileReply>)> completion) {
    CityForm form;
    form.addModel("user_account", account);
    CityServer::post(CityRequest{kGetUserInfoByAccount, form},
                     [completion = std::move(completion)](std::optional<std::string> body) {
                         if (!body) {
                             if (completion) completion(std::nullopt);
                             return;
                         }
                         auto reply = UserProfileReply::read(*body);
                         if (reply.failed) platform::logInfo("获取失败");
                         if (completion) completion(std::move(reply));
                     });
}
