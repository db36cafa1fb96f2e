// The department contacts of the government-service server: with an empty
// department and mark 2 it names the city assistant "城市小管家", whose
// messaging account the sandbox's hub holds.
#include "platform/value/value.h"
#include "sandbox/core/context.h"
#include "sandbox/core/installer.h"
#include "sandbox/core/servers.h"

namespace sandbox::government {

namespace {

constexpr const char* kAssistantAccount = "20159999";
constexpr const char* kAssistantPassword = "assistant-in-the-sandbox";

Reply departmentUser(const Request& request, Context& context) {
    if (!request.field("pos") || !request.field("depId") || !request.field("mark"))
        return Reply::json(failureReply(ServerId::Government, "缺少参数"));
    if (request.text("depId").empty() && request.text("mark") == "2") {
        if (!context.ensureMessagingAccount(kAssistantAccount, kAssistantPassword))
            return Reply::json(failureReply(ServerId::Government, "小管家暂不可用"));
        return Reply::json(platform::Value::object(
            {{"flag", 1}, {"data", platform::Value::object({{"account", kAssistantAccount}, {"name", "城市小管家"}})}}));
    }
    return Reply::json(failureReply(ServerId::Government, "未找到联系人"));
}

}  // namespace

void installAssistant(Installer& installer) {
    installer.routes(ServerId::Government).post("/wssb/wssb_dep_user", departmentUser);
}

}  // namespace sandbox::government
