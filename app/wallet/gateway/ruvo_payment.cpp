/*
 * Opens the two payment screens and brings the payment apps' answers back to whoever asked for
 * them. The calls share one Screens record: doPayment and toCloudPay put the newest screen there
 * before pushing it, and handleOpenURL later reads the cashier from it to decide how a return
 * address is answered. A WeChat payment is tracked apart, through noteWeChatPayment and
 * isOwnWeChatPayment. The gateway's host, port and key are not kept here but passed on to Global.
 */
#include "app/wallet/gateway/ruvo_payment.h"

#include "app/wallet/gateway/alipay_service.h"
#include "app/wallet/gateway/global.h"
#include "platform/bundle/settings.h"
#include "platform/log/log.h"
#include "platform/payapps/pay_apps.h"
#include "platform/runtime/notification_center.h"
#include "platform/ui/application.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/view_controller.h"

namespace {

// The module's screen references; main thread only, like their users.
struct Screens {
    // Held strongly, so a return address can still be matched to its cashier after that screen has
    // been popped.
    std::shared_ptr<CashierDskControl> cashier;
    std::shared_ptr<CloudPayController> cloudPay;
    // Held weakly: this entry alone keeps no cashier alive, so readers must lock it and expect
    // null.
    std::weak_ptr<CashierDskControl> wechatCashier;
};

Screens& screens() {
    static Screens kept;
    // The screens' pages go before the browser does at the program's end.
    static const bool released = [] {
        // The address of kept serves as the observer's identity. The block needs no capture
        // because kept is static, and the static flag around it makes the registration happen
        // once, on the first call.
        platform::NotificationCenter::defaultCenter().addObserver(
            &kept, ui::kApplicationWillTerminateNotification, [](const platform::Notification&) { kept = Screens{}; });
        return true;
    }();
    (void)released;
    return kept;
}

// An order value as text: texts as they are, numbers in decimal, else "".
std::string orderText(const platform::Value& value) {
    return value.isString() || value.isNumber() ? value.stringValue() : std::string();
}

// Unlike orderText, this tells an absent value from an empty one: an empty text stays "", anything
// that is neither text nor number becomes nullopt.
std::optional<std::string> orderValue(const platform::Value& order, std::string_view key) {
    const platform::Value& value = order[key];
    if (value.isString() || value.isNumber()) return value.stringValue();
    return std::nullopt;
}

bool push(const std::shared_ptr<ui::ViewController>& presenter, const std::shared_ptr<ui::ViewController>& screen) {
    auto navigation = presenter ? presenter->navigationController() : nullptr;
    if (!navigation) {
        platform::logWarning("payment gateway: the presenting screen has no navigation controller");
        return false;
    }
    navigation->pushViewController(screen, true);
    return true;
}

}  // namespace

void RuvoPayment::paymentInitalize(const std::string& host, int port, const std::string& md5Key) {
    Global::setParams(host, port, md5Key);
}

void RuvoPayment::paymentInitalizeFromSettings() {
    auto& settings = platform::Settings::shared();
    const long long port = settings.value("paymentGatewayPort").integerValue();
    // The range is checked on the wide integer before the cast. 65535 passes and 65536 becomes 0;
    // a value such as 4294967376 also becomes 0, where casting first would typically leave 80.
    paymentInitalize(settings.string("paymentGatewayHost"), port > 0 && port < 65536 ? static_cast<int>(port) : 0,
                     settings.string("paymentGatewayMd5Key"));
}

void RuvoPayment::doPayment(const std::shared_ptr<ui::ViewController>& presenter, const std::string& appURLScheme,
                            const platform::Value& param, ResultBlock resultBlock) {
    auto cashier = std::make_shared<CashierDskControl>(kCashierLayout);
    // Stored before the push, so the cashier is already the current one if its screen starts work
    // while being shown. The former cashier lives on only if something else holds it.
    screens().cashier = cashier;
    cashier->setPaymentParam(param);
    cashier->setAppURLScheme(appURLScheme);
    cashier->setPaymentResult(std::move(resultBlock));
    cashier->setAcceptBizNo(orderText(param["acceptBizNo"]));
    cashier->setReqJrnNo(orderText(param["reqJrnNo"]));
    cashier->setPresenter(presenter);
    // Without "display" the title is left alone; a "display" that is neither text nor number sets
    // an empty title.
    if (param.contains("display")) cashier->setTitle(orderText(param["display"]));
    push(presenter, cashier);
}

void RuvoPayment::toCloudPay(const std::shared_ptr<ui::ViewController>& presenter, const std::string& appURLScheme,
                             const std::string& orderParam, const std::string& userParam, ResultBlock resultBlock) {
    auto page = std::make_shared<CloudPayController>(kCloudPayLayout);
    screens().cloudPay = page;
    // Text that does not parse leaves a default Value here, and the page still receives the raw
    // orderParam.
    const platform::Value order = platform::Value::parseJSON(orderParam).value_or(platform::Value());
    page->setAppURLScheme(appURLScheme);
    page->setPaymentResult(std::move(resultBlock));
    page->setPayOrderData(orderParam);
    page->setPayUserData(userParam);
    page->setAcceptBizNo(orderText(order["acceptBizNo"]));
    page->setReqJrnNo(orderText(order["reqJrnNo"]));
    push(presenter, page);
}

void RuvoPayment::handleOpenURL(const std::string& url, const ResultBlock& resultBlock) {
    // A local owner, so the cashier outlives a result block that calls reset or starts another
    // payment.
    auto cashier = screens().cashier;
    if (!cashier) return;
    if (cashier->payTye() == CashierDskControl::kChannelAlipay) {
        // The order is copied into the callback, which therefore does not depend on this cashier
        // still being the current one when the app's answer is processed.
        const platform::Value param = cashier->paymentParam();
        platform::payapps::AlipaySDK::defaultService().processOrderWithPaymentResult(
            url, [param, resultBlock](const platform::Value& resultDic) {
                if (!resultBlock) return;
                resultBlock(AlipayService::getPaymentResult(resultDic["result"].stringValue(), orderValue(param, "rptUuid"),
                                                            orderValue(param, "acceptBizNo"),
                                                            orderValue(param, "merOrderId"), orderValue(param, "ccy")),
                            AlipayService::getAlipaymentStatus(resultDic["resultStatus"].stringValue()));
            });
        // Leaves here so that the block is not also called with the cashier's stored result.
        return;
    }
    if (resultBlock) resultBlock(cashier->paymentMessage(), cashier->paymentStatus());
}

std::string RuvoPayment::wechatHandle(const std::string& url) {
    // Needed before the step back below: size() - 1 on an empty address would wrap to the largest
    // size_t.
    if (url.empty()) return {};
    // The last character, not the last byte: step back over UTF-8
    // continuation bytes.
    size_t start = url.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(url[start]) & 0xC0) == 0x80) --start;
    // An address ending in "ret=0" gives "0". One ending in a three-byte character steps back over
    // two continuation bytes and returns all three bytes.
    return url.substr(start);
}

bool RuvoPayment::isOwnWeChatPayment(const ui::ViewController& screen) {
    auto cashier = screens().wechatCashier.lock();
    if (!cashier) return false;
    auto presenter = cashier->presenter();
    // Compares object identity, so another screen of the same class does not match.
    return presenter && presenter.get() == &screen;
}

void RuvoPayment::noteWeChatPayment(const std::shared_ptr<CashierDskControl>& cashier) {
    screens().wechatCashier = cashier;
}

std::shared_ptr<CashierDskControl> RuvoPayment::currentCashier() { return screens().cashier; }

std::shared_ptr<CloudPayController> RuvoPayment::currentCloudPay() { return screens().cloudPay; }

// Drops both owning references and the weak one; a screen still on a navigation stack stays alive
// there.
void RuvoPayment::reset() { screens() = Screens{}; }
