// The identity service's "/user/updataInfo": the signed-in resident's
// identity number, stored for the next login's record.
#include <regex>

#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/installer.h"
#include "sandbox/core/residents.h"
#include "sandbox/core/servers.h"

namespace sandbox::identity {

namespace {

Reply updataInfo(const Request& request, Context& context) {
    auto token = request.field("userToken");
    auto idCard = request.field("idCard");
    if (!token) return Reply::json(failureReply(ServerId::Identity, "缺少参数 userToken"));
    auto resident = residentByToken(context.db, *token);
    if (!resident) return Reply::json(failureReply(ServerId::Identity, "令牌无效"));
    // Fifteen digits, or seventeen digits followed by a digit or a capital X. regex_match wants
    // the whole text to fit, so 16 digits or a closing small x are refused. Being static, the
    // pattern is built at the first request that gets this far and reused afterwards.
    static const std::regex pattern("[0-9]{15}|[0-9]{17}[0-9X]");
    if (!idCard || !std::regex_match(*idCard, pattern))
        return Reply::json(failureReply(ServerId::Identity, "身份证号码格式不正确"));
    // The row is chosen by the token's resident, so a request can change nobody else's number.
    setIdCard(context.db, resident->id, *idCard);
    return Reply::json(platform::Value::object({
        {"flag", "1"},
        {"data", platform::Value::object({{"result", "true"}})},
    }));
}

}  // namespace

void installIdCard(Installer& installer) { installer.routes(ServerId::Identity).post("/user/updataInfo", updataInfo); }

}  // namespace sandbox::identity
