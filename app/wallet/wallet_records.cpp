/*
 * Turns JSON objects from the wallet service into typed records and derives their display texts.
 * Balances become cents, while the other members stay optional text, so a missing member can be
 * told from an empty one. The list readers build a record for each object in a list; card and
 * order records are filled from tables that pair a field with its key.
 */
#include "app/wallet/wallet_records.h"

#include <utility>

#include "app/wallet/wallet_secrets.h"
#include "platform/text/utf16.h"

// Numbers are accepted as well as strings, so a member may arrive in either form. Booleans are
// excluded explicitly, and they and other kinds give none.
std::optional<std::string> walletMemberText(const platform::Value& value) {
    if (value.isString()) return value.text();
    if (value.isNumber() && !value.isBoolean()) return value.stringValue();
    return std::nullopt;
}

namespace {

// An unreadable amount gives none, which stays distinct from a balance of 0.
std::optional<WalletMoney::Cents> amount(const platform::Value& object, std::string_view key) {
    return WalletMoney::cents(object[key]);
}

void text(std::optional<std::string>& field, const platform::Value& object, std::string_view key) {
    // The field is written only when there is a usable value; otherwise it keeps what it had.
    // YPOrderRecord::fill relies on this when it runs on a record that already holds data.
    if (auto value = walletMemberText(object[key])) field = std::move(value);
}

std::string lastFour(const std::string& number) {
    // Length and cut are both in UTF-16 units: "123456789012" has 12, so the cut at 8 leaves
    // "9012". The short case also keeps length - 4 from wrapping below zero.
    const std::size_t length = platform::utf16Length(number);
    return length <= 4 ? number : platform::substringFromIndex(number, length - 4);
}

}  // namespace

YPCustNo YPCustNo::fromValue(const platform::Value& object) {
    YPCustNo record;
    record.totalBal = amount(object, "totalBal");
    text(record.ccy, object, "ccy");
    text(record.masterAcNo, object, "masterAcNo");
    text(record.eAcStatus, object, "eAcStatus");
    record.frozBalance = amount(object, "frozBalance");
    text(record.eAcType, object, "eAcType");
    record.cashAcBal = amount(object, "cashAcBal");
    record.minStlBalance = amount(object, "minStlBalance");
    record.consAcBal = amount(object, "consAcBal");
    record.floatBalance = amount(object, "floatBalance");
    text(record.eAcNo, object, "eAcNo");
    return record;
}

YPCardModel YPCardModel::fromValue(const platform::Value& object) {
    YPCardModel card;
    // Keys are matched by exact spelling, so "bankname" and "bankName", like "cardtype" and
    // "cardType", fill separate fields. A new text member needs a row here to be read.
    const std::pair<std::optional<std::string>*, std::string_view> fields[] = {
        {&card.reqJrnNo, "reqJrnNo"}, {&card.errorMsg, "errorMsg"}, {&card.resDate, "resDate"},
        {&card.resTime, "resTime"},   {&card.txStatus, "txStatus"}, {&card.resJrnNo, "resJrnNo"},
        {&card.errorCode, "errorCode"}, {&card.cardName, "cardName"}, {&card.cardNo, "cardNo"},
        {&card.cardtype, "cardtype"}, {&card.ordNo, "ordNo"},       {&card.status, "status"},
        {&card.bankname_, "bankname"}, {&card.bankName_, "bankName"}, {&card.name, "name"},
        {&card.custName, "custName"}, {&card.cardType, "cardType"}, {&card.certNo, "certNo"},
        {&card.mobileNo, "mobileNo"}, {&card.bankLogo, "bankLogo"}, {&card.txAmt, "txAmt"},
        {&card.discAmt, "discAmt"},   {&card.authFlag, "authFlag"},
    };
    for (const auto& [field, key] : fields) text(*field, object, key);
    // Runs after the fields are filled, and skips absent ones. The pointers are to const, so the
    // card keeps its number for realName and hideName.
    for (const auto* secret : {&card.cardNo, &card.mobileNo, &card.certNo})
        if (*secret) WalletSecrets::hide(**secret);
    return card;
}

// With bank name "ABC" and number "123456789012" this gives "ABC(9012)"; missing parts are left
// empty, down to "()".
std::string YPCardModel::realName() const { return bankname().value_or("") + "(" + lastFour(cardNo.value_or("")) + ")"; }

std::string YPCardModel::hideName() const {
    const std::string number = cardNo.value_or("");
    const std::size_t length = platform::utf16Length(number);
    // Below 8 units the first four and last four would overlap, so only the end is shown:
    // "1234567" gives "********4567", and "123456789012" gives "1234********9012".
    if (length < 8) return "********" + lastFour(number);
    return platform::substringToIndex(number, 4) + "********" + lastFour(number);
}

std::string YPCardModel::authText() const {
    // An absent flag equals neither text, so it falls through to the empty string like an unknown
    // one.
    if (authFlag == "0") return "未认证";
    if (authFlag == "1") return "已认证";
    return "";
}

void YPOrderRecord::fill(const platform::Value& object) {
    // Members spelled with underscores and in camel case, such as "tx_amt" and "txAmt", are
    // separate fields and aren't merged.
    const std::pair<std::optional<std::string>*, std::string_view> fields[] = {
        {&accept_biz_no, "accept_biz_no"}, {&act_type, "act_type"}, {&ccy, "ccy"}, {&cust_name, "cust_name"},
        {&disc_amt, "disc_amt"}, {&extend3, "extend3"}, {&mer_cust_no, "mer_cust_no"},
        {&mer_order_id, "mer_order_id"}, {&operate_date, "operate_date"}, {&order_status, "order_status"},
        {&pkid, "pkid"}, {&req_jrn_no, "req_jrn_no"}, {&rpt_uuid, "rpt_uuid"}, {&store_id, "store_id"},
        {&store_logo, "store_logo"}, {&store_name, "store_name"}, {&store_no, "store_no"},
        {&totalcount, "totalcount"}, {&tx_amt, "tx_amt"}, {&type, "type"}, {&txAmt, "txAmt"},
        {&acceptBizNo, "acceptBizNo"}, {&reqJrnNo, "reqJrnNo"}, {&rptUuid, "rptUuid"},
        {&checkStandUrl, "checkStandUrl"}, {&merOrderId, "merOrderId"}, {&subBizNo, "subBizNo"},
        {&orderAmount, "orderAmount"}, {&busCode, "busCode"}, {&cardNum, "cardNum"}, {&cashierId, "cashierId"},
        {&channelType, "channelType"}, {&clientId, "clientId"}, {&discAmt, "discAmt"},
        {&posOrderId, "posOrderId"}, {&subBizName, "subBizName"}, {&userPayCode, "userPayCode"},
    };
    for (const auto& [field, key] : fields) text(*field, object, key);
    // Kept as the raw value, and only if it is an array; otherwise the earlier userInfos stays.
    if (object["userInfos"].isArray()) userInfos = object["userInfos"];
}

std::string YPOrderRecord::statusName(const std::optional<std::string>& status) {
    if (!status) return "";
    // Codes are compared as text with their leading zero, so "1" isn't "01" and gives an empty
    // name, as does any code not listed.
    if (*status == "01") return "未支付";
    if (*status == "02" || *status == "09") return "已支付";
    if (*status == "03" || *status == "04" || *status == "05") return "已关闭";
    if (*status == "07") return "退款成功";
    if (*status == "08") return "退款中";
    return "";
}

std::string YPOrderRecord::order_status_name() const { return statusName(order_status); }

std::vector<YPCustNo> readCustNos(const platform::Value& list) {
    std::vector<YPCustNo> records;
    // Items that aren't objects are skipped, so the order is kept but a record's index may be
    // lower than its place in the list.
    for (const auto& item : list.items())
        if (item.isObject()) records.push_back(YPCustNo::fromValue(item));
    return records;
}

std::vector<YPCardModel> readCards(const platform::Value& list) {
    std::vector<YPCardModel> cards;
    for (const auto& item : list.items())
        if (item.isObject()) cards.push_back(YPCardModel::fromValue(item));
    return cards;
}
