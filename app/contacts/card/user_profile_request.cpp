/*
 * Posts one account's profile request and turns each outcome of the post into one call of the
 * completion, if there is one.
 */
#include "app/contacts/card/user_profile_request.h"

#include <utility>

#include "app/account/city_server.h"
#include "platform/log/log.h"

void requestUserProfile(const std::string& account, std::function<void(std::optional<UserProfileReply>)> completion) {
    CityForm form;
    form.addModel("user_account", account);
    CityServer::post(CityRequest{UserProfileReply::kOperation, form},
                     [completion = std::move(completion)](std::optional<std::string> body) {
                         // No body means that no reply came. It is reported as nothing, apart from
                         // a refusal, which arrives as a reply with failed set.
                         if (!body) {
                             if (completion) completion(std::nullopt);
                             return;
                         }
                         auto reply = UserProfileReply::read(*body);
                         if (reply.failed) platform::logInfo("获取失败");
                         if (completion) completion(std::move(reply));
                     });
}
