// The payment-app operator: the payment apps' stand-ins tell it how the
// user answered ("/payapp/answer", JSON {"app", "orderNo", "answer"}); it
// settles the gateway's order once or refuses it.
#include "platform/log/log.h"
#include "sandbox/core/context.h"
#include "sandbox/core/installer.h"
#include "sandbox/gateway/pay_orders.h"

namespace sandbox::payapp {

namespace {

Reply answerOrder(const Request& request, Context& context) {
    const auto body = platform::Value::parseJSON(request.body);
    if (!body || !body->isObject() || !(*body)["app"].isString() || !(*body)["orderNo"].isString() ||
        !(*body)["answer"].isString())
        return Reply::json(failureReply(ServerId::PayApp, "请求无法解析"));
    const std::string app = (*body)["app"].text();
    const std::string answer = (*body)["answer"].text();
    if ((app != "alipay" && app != "wechat") ||
        (answer != "success" && answer != "cancel" && answer != "fail" && answer != "processing"))
        return Reply::json(failureReply(ServerId::PayApp, "未知的支付应用或结果"));
    const std::string outcome = gateway::answerAppOrder(context, app, (*body)["orderNo"].text(), answer);
    platform::logInfo("sandbox: payment app " + app + " answered " + answer + ": " + outcome);
    return Reply::json(platform::Value::object({{"result", outcome}}));
}

// The gateway's notice address in the orders; the apps' own servers would
// call it, the operator settles instead.
Reply notify(const Request&, Context&) { return Reply::text(200, "success"); }

}  // namespace

void installPayAppOperator(Installer& installer) {
    installer.routes(ServerId::PayApp).post("/answer", answerOrder);
    installer.routes(ServerId::PayApp).post("/notify", notify);
}

}  // namespace sandbox::payapp
