/*
 * Feeds literal values and parsed JSON to the wallet's money conversions and record types and
 * compares the results with expected literals, with no server involved. Amounts pass through
 * WalletMoney as whole cents, and the records build on the same reading, so a balance may arrive
 * as a number or as a numeric text. The card and order tests cover the texts derived from stored
 * fields: masked numbers, bank labels and status names. One test installs a log sink and looks for
 * full card and phone numbers in what was logged.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/wallet/wallet_money.h"
#include "app/wallet/wallet_records.h"
#include "platform/log/log.h"
#include "platform/log/memory_log_sink.h"

namespace {

using platform::Value;

// Texts are trimmed, may carry a minus sign and are rounded at the third decimal: "12.345" gives
// 1235, "12.344" gives 1234. Booleans, null, a missing value, an exponent, a lone point and a
// number too large for the cents type give nullopt, which callers can tell from a real zero.
TEST(WalletMoney, AmountsReadIntoWholeCents) {
    struct Case {
        Value value;
        std::optional<WalletMoney::Cents> cents;
    };
    const Case cases[] = {
        {"1286.50", 128650}, {"12.5", 1250},   {" 3.2 ", 320},   {"0.01", 1},       {"12", 1200},
        {"-3", -300},        {"12.345", 1235}, {"12.344", 1234}, {Value(12.5), 1250}, {Value(7), 700},
        {Value(0.1), 10},    {"", std::nullopt}, {"abc", std::nullopt}, {"1e3", std::nullopt},
        {"12.3.4", std::nullopt}, {".", std::nullopt}, {Value(true), std::nullopt}, {Value::null(), std::nullopt},
        {Value(), std::nullopt}, {"99999999999999999999", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(WalletMoney::cents(c.value), c.cents) << c.value.description();
}

TEST(WalletMoney, CentsShowInTheFixedAndTheShortForm) {
    // The fixed form keeps two decimals, while the short form drops trailing zeros and then a bare
    // point: 1250 gives "12.5", 1200 gives "12", and 5 stays "0.05" since there is nothing to
    // drop.
    for (auto [cents, fixed, shortForm] : {std::tuple{1250, "12.50", "12.5"}, std::tuple{1200, "12.00", "12"},
                                           std::tuple{5, "0.05", "0.05"}, std::tuple{0, "0.00", "0"},
                                           std::tuple{-320, "-3.20", "-3.2"}, std::tuple{128650, "1286.50", "1286.5"}}) {
        EXPECT_EQ(WalletMoney::fixedText(cents), fixed);
        EXPECT_EQ(WalletMoney::shortText(cents), shortForm);
    }
    EXPECT_EQ(WalletMoney::yuanText(1250), "￥ 12.50");
}

TEST(WalletRecords, BalanceRecordsReadNumbersAndNumericTexts) {
    // The text "12.50" and the number 12.5 must both end as 1250 cents. A null and a missing key
    // both leave the field empty, and the account number sent as a number is kept as text.
    const auto record = YPCustNo::fromValue(Value::parseJSON(
        R"({"consAcBal":"12.50","totalBal":12.5,"frozBalance":null,"ccy":"CNY","eAcNo":62001,"extra":"x"})").value());
    EXPECT_EQ(record.consAcBal, 1250);
    EXPECT_EQ(record.totalBal, 1250);
    EXPECT_FALSE(record.frozBalance);
    EXPECT_FALSE(record.cashAcBal);
    EXPECT_EQ(record.ccy, "CNY");
    EXPECT_EQ(record.eAcNo, "62001");
    // Only object elements of a list are records.
    EXPECT_EQ(readCustNos(Value::parseJSON(R"([{"consAcBal":1},"x",null,{}])").value()).size(), 2u);
    EXPECT_TRUE(readCards(Value("not a list")).empty());
}

TEST(WalletRecords, CardsMaskTheirNumberAndNameTheirBank) {
    struct Case {
        const char* number;
        const char* hidden;
        const char* real;
    };
    // From eight characters on, the first four and last four stay around eight stars, whatever the
    // length between them. Shorter numbers keep just the stars and up to four last characters, so
    // "1234567" gives "********4567". The label in brackets uses the same ending, and an empty
    // number leaves the brackets empty.
    const Case cases[] = {
        {"1234567890125678", "1234********5678", "维萨银行(5678)"},
        {"6222021001100011", "6222********0011", "维萨银行(0011)"},
        {"12345678", "1234********5678", "维萨银行(5678)"},
        {"1234567", "********4567", "维萨银行(4567)"},
        {"123", "********123", "维萨银行(123)"},
        {"", "********", "维萨银行()"},
    };
    for (const auto& c : cases) {
        YPCardModel card;
        card.cardNo = c.number;
        card.setBankname("维萨银行");
        EXPECT_EQ(card.hideName(), c.hidden) << c.number;
        EXPECT_EQ(card.realName(), c.real) << c.number;
    }
    YPCardModel lower = YPCardModel::fromValue(Value::object({{"bankname", "澄岚银行"}}));
    EXPECT_EQ(lower.bankName(), "澄岚银行");
    EXPECT_EQ(lower.bankname(), "澄岚银行");
    // Either spelling of the key fills the one bank name that both getters return; when both are
    // present, "bankName" wins.
    YPCardModel both = YPCardModel::fromValue(Value::object({{"bankname", "澄岚银行"}, {"bankName", "维萨银行"}}));
    EXPECT_EQ(both.bankName(), "维萨银行");
    EXPECT_EQ(both.bankname(), "维萨银行");
    for (auto [flag, text] : {std::pair{"0", "未认证"}, std::pair{"1", "已认证"}, std::pair{"2", ""}}) {
        YPCardModel card;
        card.authFlag = flag;
        EXPECT_EQ(card.authText(), text);
    }
}

TEST(WalletRecords, ACardNumberSeenNeverReachesTheLog) {
    auto sink = std::make_shared<platform::MemoryLogSink>();
    // The guard has to live until the end of the test, so that the lines logged below land in this
    // sink.
    auto guard = platform::installLogSink(sink);
    (void)YPCardModel::fromValue(Value::object({{"cardNo", "6228480010009999"}, {"mobileNo", "13800000009"}}));
    // These two values were read into a card just before, and here they stand in free text. The
    // next line holds numbers that no record has read, under JSON keys.
    platform::logInfo("paid with 6228480010009999 from 13800000009");
    platform::logInfo(R"({"bankCardNo":"6228480010001234","payCode":"281234567890123456"})");
    EXPECT_FALSE(sink->contains("6228480010009999"));
    EXPECT_FALSE(sink->contains("13800000009"));
    EXPECT_FALSE(sink->contains("6228480010001234"));
    EXPECT_FALSE(sink->contains("281234567890123456"));
}

TEST(WalletRecords, OrderStatusesHaveTheirNames) {
    // "04" and "05" share the name of "03", and "09" that of "02". Codes without a name, "1"
    // without its leading zero and a missing status all give an empty text.
    const std::pair<std::optional<std::string>, const char*> names[] = {
        {"01", "未支付"}, {"02", "已支付"}, {"03", "已关闭"}, {"04", "已关闭"}, {"05", "已关闭"}, {"06", ""},
        {"07", "退款成功"}, {"08", "退款中"}, {"09", "已支付"}, {"10", ""}, {"1", ""}, {std::nullopt, ""},
    };
    for (const auto& [status, name] : names) {
        YPOrderRecord order;
        order.order_status = status;
        EXPECT_EQ(order.order_status_name(), name) << status.value_or("none");
    }
    YPOrderRecord order;
    // The amount arrives as a number and is kept as the text "12.5", not padded to two decimals.
    order.fill(Value::parseJSON(R"({"mer_order_id":"M1","tx_amt":12.5,"order_status_name":"x","userInfos":[1]})").value());
    EXPECT_EQ(order.mer_order_id, "M1");
    EXPECT_EQ(order.tx_amt, "12.5");
    EXPECT_EQ(order.userInfos.count(), 1u);
}

}  // namespace
