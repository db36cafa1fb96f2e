#pragma once

#include <memory>
#include <string>

#include "app/wallet/gateway/cashier_dsk_control.h"
#include "platform/value/value.h"

namespace ui {
class ViewController;
}

// The entry of the payment-gateway client: opens the gateway's cashier for
// an order. Class operations only; main thread.
class RuvoPayment {
public:
    using ResultBlock = CashierDskControl::ResultBlock;

    // The cashier's layout resource inside the module's bundle.
    static constexpr const char* kCashierLayout = "RararuvORU.bundle/CashierDskControl";

    // Makes a new cashier (the current one from now on; the previous one is
    // let go), gives it the order, the application's URL scheme and the
    // result block, takes "acceptBizNo" and "reqJrnNo" from the order and
    // its title from "display", and pushes it, animated, on the presenting
    // screen's navigation controller. The result comes later through the
    // block. A presenter outside a navigation stack gets nothing pushed.
    static void doPayment(const std::shared_ptr<ui::ViewController>& presenter, const std::string& appURLScheme,
                          const platform::Value& param, ResultBlock resultBlock);

    // The WeChat Pay result code of a return address: its last character
    // ("0" paid); "" for an empty address.
    static std::string wechatHandle(const std::string& url);

    // The cashier of the latest doPayment (kept after it closed); empty
    // before the first.
    static std::shared_ptr<CashierDskControl> currentCashier();
    // Lets the current cashier go (between tests).
    static void reset();

    RuvoPayment() = delete;
};
