/*
 * Translates between the payment app's texts and the wallet's own data. Going out, getAlipayData
 * breaks the server's order text into pairs, and orderText puts such pairs together again in a
 * fixed order with the signature at the end, decoding the subject on the way. Coming back,
 * getAlipaymentStatus maps the status text to a number and getPaymentResult turns the result text
 * into JSON. The functions shown keep no state between calls.
 */
#include "app/wallet/gateway/alipay_service.h"

#include <vector>

#include "platform/text/utf16.h"
#include "platform/value/value.h"

namespace {

// Empty pieces are kept: "a&&b" gives "a", "" and "b", and an empty text gives one empty piece, so
// the result has at least one element. The pieces are views into the text, which must outlive
// them.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads "U" and four hex digits as one UTF-16 unit: "U4e2d" gives 0x4E2D. No backslash is
// expected, since getAlipayData has already removed it. The length test comes first and keeps the
// reads inside the text; four digits reach at most 0xFFFF, which fits the unit.
std::optional<char16_t> escapeAt(std::string_view text, std::size_t at) {
    if (at + 5 > text.size() || text[at] != 'U') return std::nullopt;
    unsigned value = 0;
    for (std::size_t i = at + 1; i < at + 5; ++i) {
        const int digit = hexDigit(text[i]);
        if (digit < 0) return std::nullopt;
        value = value * 16 + static_cast<unsigned>(digit);
    }
    return static_cast<char16_t>(value);
}

}  // namespace

int AlipayService::getAlipaymentStatus(std::string_view resultStatus) {
    if (resultStatus == "9000") return 1;
    if (resultStatus == "8000") return 4;
    if (resultStatus == "6001") return 17;
    if (resultStatus == "6002") return 18;
    // Any status not listed above, an empty one included, ends up as 2.
    return 2;
}

std::string AlipayService::getPaymentResult(std::string_view result, const std::optional<std::string>& rptUuid,
                                            const std::optional<std::string>& acceptBizNo,
                                            const std::optional<std::string>& merOrderId,
                                            const std::optional<std::string>& ccy) {
    std::optional<std::string> prdName, prdDesc, txAmt, paySuccess;
    for (std::string_view piece : split(result, '&')) {
        if (piece.empty()) continue;
        const auto parts = split(piece, '=');
        // A piece without "=" has no value and is skipped; if a name occurs twice, the later value
        // wins.
        if (parts.size() < 2) continue;
        const std::string value(parts[1]);
        if (parts[0] == "subject") prdName = value;
        else if (parts[0] == "body") prdDesc = value;
        else if (parts[0] == "total_fee") txAmt = value;
        else if (parts[0] == "success") paySuccess = value;
    }
    platform::Value text = platform::Value::object();
    const std::pair<const char*, const std::optional<std::string>*> members[] = {
        {"rptUuid", &rptUuid}, {"acceptBizNo", &acceptBizNo}, {"merOrderId", &merOrderId}, {"txAmt", &txAmt},
        {"ccy", &ccy},         {"prdName", &prdName},         {"prdDesc", &prdDesc},       {"paySuccess", &paySuccess}};
    // A member that is absent is left out of the JSON, while one that is present but empty is
    // written as an empty text.
    for (const auto& [name, value] : members)
        if (*value) text.set(name, **value);
    return text.toJSON(true);
}

AlipayService::Pairs AlipayService::getAlipayData(std::string_view payObjectText) {
    std::string cleaned;
    cleaned.reserve(payObjectText.size());
    // Quotes and backslashes go before the split, so the values come out bare.
    for (char c : payObjectText)
        if (c != '"' && c != '\\') cleaned += c;
    Pairs pairs;
    const auto pieces = split(cleaned, '&');
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const auto parts = split(pieces[i], '=');
        // The first piece carries a name in front of the partner pair: x="partner="A" is
        // x=partner=A once cleaned, and the value is the third part. With fewer parts no partner
        // is stored.
        if (i == 0) {
            if (parts.size() >= 3) pairs["partner"] = std::string(parts[2]);
            continue;
        }
        if (parts.size() >= 2) pairs[std::string(parts[0])] = std::string(parts[1]);
    }
    return pairs;
}

std::string AlipayService::decodeSubject(std::string_view subject) {
    // Collected as UTF-16 so that two escapes forming a surrogate pair, such as "Ud83dUde00", join
    // into one character; converting each unit to UTF-8 alone would break it.
    std::u16string units;
    std::size_t i = 0;
    while (i < subject.size()) {
        if (auto unit = escapeAt(subject, i)) {
            units += *unit;
            i += 5;
            continue;
        }
        // Copy one UTF-8 character (or a stray byte) as it is.
        std::size_t next = i + 1;
        while (next < subject.size() && (static_cast<unsigned char>(subject[next]) & 0xC0) == 0x80) ++next;
        units += platform::utf8ToUtf16(subject.substr(i, next - i));
        i = next;
    }
    return platform::utf16ToUtf8(units);
}

// The order of kFields decides the text, not that of the pairs. An RSA signature fits only the
// exact text it was made over, so changing the order, the quotes or the skipping of fields can
// invalidate it. For example, partner A, subject U4e2d and sign S give
// partner="A"&subject="中"&sign="S"&sign_type="RSA".
std::string AlipayService::orderText(const Pairs& pairs) {
    static constexpr const char* kFields[] = {"partner",   "seller_id",    "out_trade_no",   "subject",
                                              "body",      "total_fee",    "notify_url",     "service",
                                              "payment_type", "_input_charset", "it_b_pay", "return_url"};
    std::string text;
    for (const char* field : kFields) {
        const auto found = pairs.find(field);
        if (found == pairs.end() || found->second.empty()) continue;
        // The view makes this a comparison of characters; two plain char pointers would be
        // compared by address.
        const std::string value = std::string_view(field) == "subject" ? decodeSubject(found->second) : found->second;
        if (!text.empty()) text += '&';
        text += std::string(field) + "=\"" + value + "\"";
    }
    const auto sign = pairs.find("sign");
    text += "&sign=\"" + (sign == pairs.end() ? std::string() : sign->second) + "\"";
    text += "&sign_type=\"RSA\"";
    return text;
}
