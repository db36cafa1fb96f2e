/*
 * Turns city-server replies into ChatModel rows for the caller's callback and stores nothing
 * itself. Both requests post asynchronously and pass the reply body through readReply, which
 * parses it and applies the success test that belongs to the request's operation. Only a reply
 * that passes that test reaches the mapping to rows and then the callback.
 */
#include "app/shell/contact_requests.h"

#include <optional>
#include <utility>

#include "app/account/city_server_reply.h"
#include "app/common/model_text.h"
#include "app/common/user_utils.h"
#include "platform/log/log.h"

namespace {

constexpr CityOperation kGetUserInfoByAccount{CityServlets::kUser, "getuserinfobyaccount", CityResultTest::OneFails};
constexpr const char* kFetchFailed = "获取失败";

// The reply of a request that answered, or none (logged) when it failed.
std::optional<CityServerReply> readReply(const std::string& body, CityResultTest test) {
    // The test comes from the operation because operations differ in which "result" values count
    // as failure.
    auto reply = CityServerReply::parse(body);
    if (!reply.succeeded(test)) {
        platform::logInfo(kFetchFailed);
        return std::nullopt;
    }
    return reply;
}

}  // namespace

void requestFriendProfile(const std::string& account, std::function<void(const ChatModel& profile)> onProfile) {
    CityForm form;
    form.addModel("user_account", account);
    CityServer::post(CityRequest{kGetUserInfoByAccount, form},
                     [account, onProfile = std::move(onProfile)](std::optional<std::string> body) {
                         if (!body) return;
                         auto reply = readReply(*body, kGetUserInfoByAccount.test);
                         if (!reply) return;
                         // This refers into the parsed reply, so `reply` has to outlive its use.
                         const auto& root = reply->root();
                         ChatModel profile;
                         profile.user_account = modelText(root, "model.user_account");
                         // A profile without its account still belongs to the one asked for.
                         if (profile.user_account->empty()) profile.user_account = account;
                         profile.username = modelText(root, "model.user_name");
                         profile.image = modelText(root, "model.extend3");
                         profile.groupid = "0";
                         if (onProfile) onProfile(profile);
                     });
}

void requestContactRows(CityRequest request, std::function<void(std::vector<ChatModel> rows)> onRows) {
    // The test is copied out first because the next statement moves the request away.
    const CityResultTest test = request.operation.test;
    CityServer::post(std::move(request), [test, onRows = std::move(onRows)](std::optional<std::string> body) {
        if (!body) return;
        auto reply = readReply(*body, test);
        if (!reply) return;
        std::vector<ChatModel> rows;
        for (const auto& row : reply->rows(CityItemReading::WholeReply)) rows.push_back(ChatModel::initWithDataDict(row));
        // An empty callback is allowed, and a successful reply without rows still calls a set one,
        // with an empty list.
        if (onRows) onRows(std::move(rows));
    });
}
