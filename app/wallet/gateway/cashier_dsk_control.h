#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/view_controller.h"
#include "platform/value/value.h"

// The payment gateway's cashier screen: it carries one order from the
// opener (RuvoPayment::doPayment) to the gateway's cashier page and reports
// how the payment ended through the opener's result block.
//
// So far it holds the order and ends payments through the page's quit
// links; the page itself, the payee-order query and the payment channels
// join it with the rest of the gateway client. Main thread only.
class CashierDskControl : public ui::ViewController {
public:
    // (message, code): 1 paid, 6001 not paid, further codes from the channels.
    using ResultBlock = std::function<void(const std::string& message, int code)>;

    // The links with which the cashier page ends, compared whole.
    static constexpr std::string_view kQuitSuccessLink = "ruvopay://h5quit?result=success";
    static constexpr std::string_view kQuitCancelLink = "ruvopay://h5quit?result=cancel";
    static constexpr int kPaid = 1;
    static constexpr int kNotPaid = 6001;
    // payTye: nothing yet, an Alipay payment started, ended by a quit link.
    static constexpr int kChannelNone = 0;
    static constexpr int kChannelAlipay = 1;
    static constexpr int kChannelQuitLink = 2;

    explicit CashierDskControl(std::string layoutResource = {});

    // The layout resource the screen was made with.
    const std::string& layoutResource() const { return layoutResource_; }

    // The order as the opener gave it (an object of texts, "userInfos" a list).
    const platform::Value& paymentParam() const { return paymentParam_; }
    void setPaymentParam(platform::Value param) { paymentParam_ = std::move(param); }
    const std::string& appURLScheme() const { return appURLScheme_; }
    void setAppURLScheme(std::string scheme) { appURLScheme_ = std::move(scheme); }
    const ResultBlock& paymentResult() const { return paymentResult_; }
    void setPaymentResult(ResultBlock block) { paymentResult_ = std::move(block); }
    // Sent with every gateway transaction of this screen.
    const std::string& acceptBizNo() const { return acceptBizNo_; }
    void setAcceptBizNo(std::string number) { acceptBizNo_ = std::move(number); }
    const std::string& reqJrnNo() const { return reqJrnNo_; }
    void setReqJrnNo(std::string number) { reqJrnNo_ = std::move(number); }

    int payTye() const { return payTye_; }
    // The last result ("" and 0 until the payment ended).
    const std::string& paymentMessage() const { return paymentMessage_; }
    int paymentStatus() const { return paymentStatus_; }

    // For an address the cashier page is about to load: the success and
    // cancel quit links end the payment (result block, the application's
    // own scheme opened, the screen closed) and answer true; any other
    // address answers false and loads as usual.
    bool handleQuitLink(std::string_view address);
    // Shows the navigation bar again and leaves the screen.
    void finish();

private:
    void endPayment(std::string message, int status);

    std::string layoutResource_;
    platform::Value paymentParam_;
    std::string appURLScheme_;
    ResultBlock paymentResult_;
    std::string acceptBizNo_;
    std::string reqJrnNo_;
    int payTye_ = kChannelNone;
    std::string paymentMessage_;
    int paymentStatus_ = 0;
};
