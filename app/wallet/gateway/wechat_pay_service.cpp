/*
 * Turns a gateway order into a pay request for the WeChat app in two stages. The calling thread
 * places the order and checks the reply, then a task posted to the main loop registers the app and
 * sends the request. For an accepted order the empty return therefore means that the task was
 * queued, and only `sent` tells that the request went out.
 */
#include "app/wallet/gateway/wechat_pay_service.h"

#include "app/wallet/gateway/payment_service.h"
#include "platform/log/log.h"
#include "platform/payapps/pay_apps.h"
#include "platform/runtime/run_loop.h"
#include "platform/text/utf16.h"

std::string WechatPayService::wechatPay(const Text& rptUuid, const Text& payMethod, const Text& reqJrnNo,
                                        const Text& acceptBizNo, std::function<void()> sent) {
    auto params = PaymentService::commonParams("gatewayDoPayOrderProcess");
    PaymentService::put(params, "reqJrnNo", reqJrnNo);
    PaymentService::put(params, "payMethod", payMethod);
    PaymentService::put(params, "rptUuid", rptUuid);
    PaymentService::put(params, "acceptBizNo", acceptBizNo);
    const std::string reply = PaymentService::runSync("gatewayDoPayOrderProcess", std::move(params));
    // Text that is not JSON becomes a default Value, so the one check below covers a broken reply
    // as well as a refused order.
    const platform::Value parsed =
        platform::Value::parseJSON(platform::sanitizeUtf8(reply)).value_or(platform::Value());
    const platform::Value& pay = parsed["payObject"];
    if (parsed["txStatus"].stringValue() != "00" || !pay.isObject()) {
        platform::logInfo("WeChat Pay: the gateway refused the order; no pay request sent");
        return reply;
    }
    platform::payapps::PayReq request;
    request.partnerId = pay["partnerid"].stringValue();
    request.prepayId = pay["prepayid"].stringValue();
    request.package = "Sign=WXPay";
    request.nonceStr = pay["noncestr"].stringValue();
    request.timeStamp = static_cast<std::uint32_t>(pay["timestamp"].integerValue());
    request.sign = pay["sign"].stringValue();
    const std::string appId = pay["appid"].stringValue();
    // The app is talked to on the main thread, as the SDK wants.
    platform::RunLoop::main().post([appId, request, sent = std::move(sent)] {
        // Registration comes first because the app id arrives with the order and sendReq needs a
        // registered app. The task owns its captures, as wechatPay may have returned by now.
        platform::payapps::WXApi::registerApp(appId, "demo 2.0");
        if (platform::payapps::WXApi::sendReq(request) && sent) sent();
    });
    return {};
}

bool WechatPayService::isInstall() { return platform::payapps::WXApi::isWXAppInstalled(); }
