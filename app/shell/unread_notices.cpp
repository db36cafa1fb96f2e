#include "app/shell/unread_notices.h"

#include <optional>

#include "app/account/city_server.h"
#include "app/account/city_server_reply.h"
#include "platform/log/log.h"

namespace {

constexpr CityOperation kUnreadNotices{CityServlets::kMessage, "getmessagenum", CityResultTest::OneFails};
constexpr const char* kFailedText = "获取失败";

}  // namespace

void requestUnreadNotices(const std::string& userid, std::weak_ptr<void> owner,
                          std::function<void(const CityServerReply& reply)> done) {
    CityForm form;
    form.add("model.userid", userid);
    CityServer::post(CityRequest{kUnreadNotices, form},
                     [owner = std::move(owner), done = std::move(done)](std::optional<std::string> body) {
                         if (owner.expired() || !body) return;
                         const auto reply = CityServerReply::parse(*body);
                         if (!reply.succeeded(kUnreadNotices.test)) {
                             platform::logInfo(kFailedText);
                             return;
                         }
                         done(reply);
                     });
}
