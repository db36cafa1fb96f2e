#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/value/value.h"

// Stand-ins for the two payment applications the payment gateway hands
// orders to (Alipay and WeChat Pay). A payment handed over waits here until
// the device console answers it (`pay-app success|cancel|fail|processing`):
// the answer is told to the payment-app operator (the setting
// "payAppOperatorBase", the sandbox's "/payapp"), which settles or refuses
// the order with the gateway, and the application hears it as it would from
// the real one: Alipay through the pay-order completion, then both by an
// address opened from outside (Application::deliverOpenURL with the app's
// source). One payment waits at a time; a new one replaces it. Main thread.
namespace platform::payapps {

enum class Answer { Success, Cancel, Fail, Processing };
std::optional<Answer> answerNamed(std::string_view name);

// --- Alipay ---
class AlipaySDK {
public:
    static constexpr const char* kSource = "com.alipay.iphoneclient";
    // The result dictionary: "result", "resultStatus", "memo".
    using Completion = std::function<void(const Value& resultDic)>;

    static AlipaySDK& defaultService();

    // Hands the order text to the app; `fromScheme` is the application's
    // scheme the app returns to. The completion hears the answer once.
    void payOrder(const std::string& orderString, const std::string& fromScheme, Completion completion);
    // The result dictionary of a return address ("<scheme>://safepay/?"
    // followed by the escaped JSON the app sends); the completion is not
    // called for an address that carries none.
    void processOrderWithPaymentResult(const std::string& url, const Completion& completion);

    // The dictionary of a return address, none when it carries none.
    static std::optional<Value> resultOfReturnAddress(std::string_view url);
    // The address the app opens to return: scheme + "://safepay/?" + the
    // percent-escaped {"memo": resultDic, "requestType": "safepay"}.
    static std::string returnAddress(const std::string& scheme, const Value& resultDic);
    // A value of the order text ("key=\"value\"" pairs joined by "&"), none
    // when the key is missing.
    static std::optional<std::string> orderValue(std::string_view orderString, std::string_view key);
};

// --- WeChat ---
struct PayReq {
    std::string partnerId;
    std::string prepayId;
    std::string package;
    std::string nonceStr;
    std::uint32_t timeStamp = 0;
    std::string sign;
};

class WXApi {
public:
    static constexpr const char* kSource = "com.tencent.xin";

    static bool registerApp(const std::string& appId, const std::string& description);
    static std::string registeredAppId();
    static bool isWXAppInstalled();
    // Hands the pay request to the app (false when no app was registered).
    static bool sendReq(const PayReq& request);
};

// --- Answering ---
// "alipay" or "wechat" while a payment waits.
std::optional<std::string> waitingApp();
// Answers the waiting payment; false with `why` when none waits. The
// operator's refusal (or no operator) turns a success into a failure.
bool answerWaiting(Answer answer, std::string* why);
// Drops the waiting payment and the registration (tests).
void reset();

}  // namespace platform::payapps
