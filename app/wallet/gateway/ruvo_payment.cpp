#include "app/wallet/gateway/ruvo_payment.h"

#include "platform/log/log.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/view_controller.h"

namespace {

// The module's screen reference; main thread only, like its users.
std::shared_ptr<CashierDskControl>& cashierSlot() {
    static std::shared_ptr<CashierDskControl> cashier;
    return cashier;
}

// An order value as text: texts as they are, numbers in decimal, else "".
std::string orderText(const platform::Value& value) {
    return value.isString() || value.isNumber() ? value.stringValue() : std::string();
}

}  // namespace

void RuvoPayment::doPayment(const std::shared_ptr<ui::ViewController>& presenter, const std::string& appURLScheme,
                            const platform::Value& param, ResultBlock resultBlock) {
    auto cashier = std::make_shared<CashierDskControl>(kCashierLayout);
    cashierSlot() = cashier;
    cashier->setPaymentParam(param);
    cashier->setAppURLScheme(appURLScheme);
    cashier->setPaymentResult(std::move(resultBlock));
    cashier->setAcceptBizNo(orderText(param["acceptBizNo"]));
    cashier->setReqJrnNo(orderText(param["reqJrnNo"]));
    if (param.contains("display")) cashier->setTitle(orderText(param["display"]));
    auto navigation = presenter ? presenter->navigationController() : nullptr;
    if (!navigation) {
        platform::logWarning("payment gateway: the presenting screen has no navigation controller");
        return;
    }
    navigation->pushViewController(cashier, true);
}

std::string RuvoPayment::wechatHandle(const std::string& url) {
    if (url.empty()) return {};
    // The last character, not the last byte: step back over UTF-8
    // continuation bytes.
    size_t start = url.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(url[start]) & 0xC0) == 0x80) --start;
    return url.substr(start);
}

std::shared_ptr<CashierDskControl> RuvoPayment::currentCashier() { return cashierSlot(); }

void RuvoPayment::reset() { cashierSlot().reset(); }
