// The wallet's records from any reply object: one record per object element
// of a list; amounts read into cents that show and read back the same; a
// card number shows only its first and last four characters; a typed amount
// read strictly agrees with the general reading.
#include "app/wallet/wallet_money.h"
#include "app/wallet/wallet_records.h"
#include "platform/log/redactor.h"
#include "platform/text/utf16.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto value = platform::Value::parseJSON(fuzz::text(data, size));
    if (!value) return 0;
    std::size_t objects = 0;
    for (const auto& item : value->items()) objects += item.isObject() ? 1 : 0;
    const auto balances = readCustNos(*value);
    const auto cards = readCards(*value);
    FUZZ_CHECK(balances.size() == objects && cards.size() == objects);
    for (const auto& balance : balances)
        if (balance.consAcBal)
            FUZZ_CHECK(WalletMoney::centsFromText(WalletMoney::fixedText(*balance.consAcBal)) == balance.consAcBal);
    for (const auto& card : cards) {
        const std::string number = card.cardNo.value_or("");
        const std::size_t length = platform::utf16Length(number);
        const std::string last = length <= 4 ? number : platform::substringFromIndex(number, length - 4);
        const std::string expected =
            length < 8 ? "********" + last : platform::substringToIndex(number, 4) + "********" + last;
        FUZZ_CHECK(card.hideName() == expected);
    }
    // A typed amount the strict reading takes reads the same as any amount,
    // with at most two places, so it shows back as written ("%.2f").
    for (const auto& item : value->items())
        if (item.isString())
            if (auto cents = WalletMoney::centsFromPlainText(item.text())) {
                FUZZ_CHECK(WalletMoney::centsFromText(item.text()) == cents && *cents >= 0);
                FUZZ_CHECK(WalletMoney::centsFromText(WalletMoney::fixedText(*cents)) == cents);
            }
    // Every card number read is registered with the redactor; a fuzz run
    // would pile them up.
    platform::Redactor::shared().clearSecrets();
    YPOrderRecord order;
    order.fill(*value);
    (void)order.order_status_name();
    return 0;
}
