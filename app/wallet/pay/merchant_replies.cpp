/*
 * Turns merchant codes and server answers into typed records, and checks amount texts. A wrong
 * overall shape gives none, while a missing member inside a record usually becomes an empty text,
 * so callers must still look at the fields.
 */
#include "app/wallet/pay/merchant_replies.h"

#include "app/common/address_origin.h"
#include "app/wallet/wallet_records.h"

namespace MerchantReplies {

// Only the six-field form carries an amount, in its fifth field.
std::optional<std::string> MerchantCode::fixedAmount() const {
    if (fields.size() != 6) return std::nullopt;
    return fields[4];
}

// Splits at commas and keeps empty fields: "a,,c,d" gives four fields and passes, "a,b,c,d,e"
// gives five and is refused.
std::optional<MerchantCode> readMerchantCode(std::string_view text) {
    MerchantCode code;
    std::size_t start = 0;
    while (true) {
        const auto comma = text.find(',', start);
        code.fields.emplace_back(text.substr(start, comma == std::string_view::npos ? comma : comma - start));
        if (comma == std::string_view::npos) break;
        if (code.fields.size() == 6) return std::nullopt;  // a seventh field follows
        start = comma + 1;
    }
    if (code.fields.size() != 4 && code.fields.size() != 6) return std::nullopt;
    return code;
}

std::optional<std::string> readActivityMark(const platform::Value& answer) {
    if (!answer.isObject()) return std::nullopt;
    return walletMemberText(answer["mark"]);
}

namespace {

// Only http and https logos load; anything else reads as no logo.
std::string loadableLogo(const platform::Value& value) {
    auto address = walletMemberText(value).value_or("");
    const auto origin = addressOrigin(address);
    if (!origin || (origin->scheme != "http" && origin->scheme != "https")) return "";
    return address;
}

// Needs an object, but absent members are left empty and do not fail the store.
std::optional<Store> readStore(const platform::Value& value) {
    if (!value.isObject()) return std::nullopt;
    return Store{walletMemberText(value["store_no"]).value_or(""), walletMemberText(value["store_name"]).value_or(""),
                 loadableLogo(value["store_logo"])};
}

}  // namespace

std::optional<Stores> readStores(const platform::Value& answer) {
    // The merchant comes first and the shop second; further elements are ignored.
    if (!answer.isArray() || answer.count() < 2) return std::nullopt;
    auto merchant = readStore(answer[0]);
    auto shop = readStore(answer[1]);
    if (!merchant || !shop) return std::nullopt;
    return Stores{std::move(*merchant), std::move(*shop)};
}

std::optional<ReceiptOrder> readReceiptOrder(const platform::Value& answer) {
    if (!answer.isObject()) return std::nullopt;
    ReceiptOrder order;
    order.rptUuid = walletMemberText(answer["rptUuid"]).value_or("");
    order.userInfos = answer["userInfos"];
    // Each row pairs the key to read with the name to report; they differ for reqJrnNo, reported
    // as "ordNo".
    const struct {
        const char* key;
        const char* name;
        std::string ReceiptOrder::*field;
    } required[] = {{"merOrderId", "merOrderId", &ReceiptOrder::merOrderId},
                    {"txAmt", "txAmt", &ReceiptOrder::txAmt},
                    {"acceptBizNo", "acceptBizNo", &ReceiptOrder::acceptBizNo},
                    {"reqJrnNo", "ordNo", &ReceiptOrder::reqJrnNo}};
    for (const auto& value : required) {
        order.*value.field = walletMemberText(answer[value.key]).value_or("");
        // The first empty field in table order wins: with txAmt and reqJrnNo both empty, missing
        // is "txAmt". The order is still returned, so callers must check missing.
        if (order.*value.field == "" && !order.missing) order.missing = value.name;
    }
    return order;
}

// Takes "0", "0.5" and "12.34". "012" fails because only a point may follow a leading zero, ".5"
// for want of a whole part, and "1.234" for its three decimals. Zero amounts pass.
bool validAmount(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && text[i] == '0') {
        ++i;
    } else if (i < text.size() && text[i] >= '1' && text[i] <= '9') {
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    } else {
        return false;
    }
    if (i == text.size()) return true;
    if (text[i] != '.') return false;
    const auto decimals = text.size() - i - 1;
    if (decimals > 2) return false;
    for (++i; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

}  // namespace MerchantReplies
