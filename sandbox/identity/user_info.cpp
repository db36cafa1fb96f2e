// The identity service: the signed-in resident's authentication flag.
#include "sandbox/core/context.h"
#include "sandbox/core/installer.h"
#include "sandbox/core/residents.h"
#include "sandbox/core/servers.h"

namespace sandbox::identity {

namespace {

Reply userInfo(const Request& request, Context& context) {
    auto token = request.field("userToken");
    if (!token) return Reply::json(failureReply(ServerId::Identity, "缺少参数 userToken"));
    // A missing field and a token that finds no resident get different messages, and both return
    // before the resident is dereferenced.
    auto resident = residentByToken(context.db, *token);
    if (!resident) return Reply::json(failureReply(ServerId::Identity, "令牌无效"));
    // The outer flag is "1" for every resident found; only authFlag, passed on from the resident's
    // record, tells how the authentication stands.
    return Reply::json(platform::Value::object({
        {"flag", "1"},
        {"data", platform::Value::object({{"authFlag", resident->authFlag}, {"userAccount", resident->account}})},
    }));
}

}  // namespace

void installUserInfo(Installer& installer) { installer.routes(ServerId::Identity).post("/user/info", userInfo); }

}  // namespace sandbox::identity
