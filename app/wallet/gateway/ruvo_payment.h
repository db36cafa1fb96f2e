#pragma once

#include <memory>
#include <string>

#include "app/wallet/gateway/cashier_dsk_control.h"
#include "app/wallet/gateway/cloud_pay_controller.h"
#include "platform/value/value.h"

namespace ui {
class ViewController;
}

// The entry of the payment-gateway client: the gateway's settings, the
// cashier for a prepared order, the cloud-pay page for a wallet order, and
// the returns of the payment apps. Class operations only; main thread.
class RuvoPayment {
public:
    using ResultBlock = CashierDskControl::ResultBlock;

    // The screens' layout resources inside the module's bundle.
    static constexpr const char* kCashierLayout = "RararuvORU.bundle/CashierDskControl";
    static constexpr const char* kCloudPayLayout = "RararuvORU.bundle/CloudPayController";

    // Hands the module the gateway's host, port and signing key (Global).
    static void paymentInitalize(const std::string& host, int port, const std::string& md5Key);
    // paymentInitalize with the settings "paymentGatewayHost",
    // "paymentGatewayPort" and "paymentGatewayMd5Key".
    static void paymentInitalizeFromSettings();

    // Makes a new cashier (the current one from now on; the previous one is
    // let go), gives it the order, the application's URL scheme and the
    // result block, takes "acceptBizNo" and "reqJrnNo" from the order and
    // its title from "display", and pushes it, animated, on the presenting
    // screen's navigation controller. The result comes later through the
    // block. A presenter outside a navigation stack gets nothing pushed.
    static void doPayment(const std::shared_ptr<ui::ViewController>& presenter, const std::string& appURLScheme,
                          const platform::Value& param, ResultBlock resultBlock);
    // The same for the cloud-pay page: the order text (a JSON object whose
    // "acceptBizNo" and "reqJrnNo" the page takes) and the user text go to
    // the page unchanged.
    static void toCloudPay(const std::shared_ptr<ui::ViewController>& presenter, const std::string& appURLScheme,
                           const std::string& orderParam, const std::string& userParam, ResultBlock resultBlock);
    // An Alipay return: nothing without a cashier; for a cashier that
    // started an Alipay payment, the result read from the address; else the
    // cashier's result as it stands ("" and 0 before it ended).
    static void handleOpenURL(const std::string& url, const ResultBlock& resultBlock);

    // The WeChat Pay result code of a return address: its last character
    // ("0" paid); "" for an empty address.
    static std::string wechatHandle(const std::string& url);
    // Whether the WeChat payment whose return is being told was started by
    // a cashier that `screen` opened: the one screen that acts on
    // "WXPayNotification".
    static bool isOwnWeChatPayment(const ui::ViewController& screen);
    // A cashier handed a WeChat pay request to the app.
    static void noteWeChatPayment(const std::shared_ptr<CashierDskControl>& cashier);

    // The cashier and cloud-pay page of the latest calls (kept after they
    // closed); empty before the first.
    static std::shared_ptr<CashierDskControl> currentCashier();
    static std::shared_ptr<CloudPayController> currentCloudPay();
    // Lets the current screens go (between tests).
    static void reset();

    RuvoPayment() = delete;
};
