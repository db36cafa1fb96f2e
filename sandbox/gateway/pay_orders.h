#pragma once

#include <string>
#include <string_view>

#include "sandbox/gateway/gateway_server.h"
#include "sandbox/gateway/payees.h"

// The gateway's orders for the payment apps (Alipay, WeChat Pay): placed by
// the pay-order transaction, settled or refused by the payment-app operator
// as the app answers.
namespace sandbox::gateway {

inline constexpr const char* kAlipayMethod = "12";
inline constexpr const char* kWechatMethod = "13";
inline constexpr const char* kAlipayChannel = "ALIPAY-SANDBOX";
// The hospital's account that Quenmar's fees are paid into.
inline constexpr const char* kHospitalAccount = "merchant:H0001";
inline constexpr const char* kWechatAppId = "wx0123456789abcdef";

extern const char* const kPayOrderSchema;

Answer alipayOrder(Context& context, const Call& call, const Payee& payee);
Answer wechatOrder(Context& context, const Payee& payee);
// The native cashier's pay order (it names the channel).
Answer nativePayOrder(const Call& call, Context& context);

// The app's answer for one of its orders: "settled" (paid once),
// "refused", "pending" (still processing) or "unknown".
std::string answerAppOrder(Context& context, std::string_view app, std::string_view orderNo, std::string_view answer);

// The Alipay order text's subject as the gateway writes it: every
// character outside ASCII as "\U" and four hex digits.
std::string escapedSubject(std::string_view subject);

}  // namespace sandbox::gateway
