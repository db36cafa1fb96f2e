#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

// The Alipay channel's texts: the gateway's "payObject" read into order
// pairs, the order text handed to the Alipay app, and its result read back
// into the codes and the result text the caller hears.
class AlipayService {
public:
    using Pairs = std::map<std::string, std::string>;

    // 9000 → 1, 8000 → 4, 4000 → 2, 6001 → 17, 6002 → 18, anything else 2.
    static int getAlipaymentStatus(std::string_view resultStatus);
    // The caller's result text: a pretty-printed JSON object of "rptUuid",
    // "acceptBizNo", "merOrderId", "txAmt", "ccy", "prdName", "prdDesc",
    // "paySuccess" in this order, absent ones left out; the result's
    // "subject", "body", "total_fee" and "success" values as they are
    // (quotes included).
    static std::string getPaymentResult(std::string_view result, const std::optional<std::string>& rptUuid,
                                        const std::optional<std::string>& acceptBizNo,
                                        const std::optional<std::string>& merOrderId,
                                        const std::optional<std::string>& ccy);
    // The order pairs of a "payObject" written out as text: double quotes
    // and backslashes dropped, split at "&"; the first piece's third
    // "="-part is "partner", every later piece "key=value" (a piece with
    // fewer parts is skipped).
    static Pairs getAlipayData(std::string_view payObjectText);
    // The order text: partner, seller_id, out_trade_no, subject, body,
    // total_fee, notify_url, service, payment_type, _input_charset, it_b_pay,
    // return_url as key="value" joined by "&" (missing ones left out), then
    // &sign="…"&sign_type="RSA". The subject's escapes ("U" and four hex
    // digits, their backslash dropped by the gateway's text) are decoded; a
    // "U" that starts no such escape stays as it is.
    static std::string orderText(const Pairs& pairs);
    // The subject with its "U" escapes decoded (surrogate pairs joined, a
    // lone half as U+FFFD).
    static std::string decodeSubject(std::string_view subject);

    AlipayService() = delete;
};
