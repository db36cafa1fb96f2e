/*
 * Resolves the userToken of a hall request to a resident through the token lookup, writing a
 * failure reply into the caller's refusal when there is none, and formats the current local time
 * for stored records.
 */
#include "sandbox/government/hall_requests.h"

#include "sandbox/core/local_time.h"
#include "sandbox/core/servers.h"

namespace sandbox::government {

std::optional<Resident> signedIn(const Request& request, Context& context, Reply& refusal) {
    const std::string token = request.text("userToken");
    if (token.empty()) {
        refusal = Reply::json(failureReply(ServerId::Government, "缺少参数 userToken"));
        return std::nullopt;
    }
    auto resident = residentByToken(context.db, token);
    if (!resident) refusal = Reply::json(failureReply(ServerId::Government, "用户令牌失效，请重新登录"));
    return resident;
}

std::string nowText(const Context& context) { return localTime(context, "yyyy-MM-dd HH:mm:ss"); }

}  // namespace sandbox::government
