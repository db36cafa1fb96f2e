// The wallet's one reply reader: any body reads without failing; there is an
// answer only for a JSON object whose "flag" is the text "1"; a refusal only
// for another flag; and any text sealed under the reply key reads back as it
// was sent.
#include "app/wallet/ns_data_aes256.h"
#include "app/wallet/wallet_reply.h"
#include "platform/bundle/settings.h"
#include "platform/text/utf16.h"
#include "tests/fuzz/fuzz_support.h"

namespace {
constexpr const char* kKey = "FuzzReplyKey0123";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool keyed = [] {
        platform::Settings::shared().setOverride("walletReplyKey", std::string(kKey));
        return true;
    }();
    (void)keyed;
    const std::string body(fuzz::text(data, size));
    for (auto shape : {WalletReply::Shape::Json, WalletReply::Shape::Text}) {
        const auto reply = WalletReply::parse(body, shape);
        const auto json = platform::Value::parseJSON(body);
        const bool flagged = json && json->isObject() && (*json)["flag"].asString() == std::optional<std::string>("1");
        if (reply.succeeded()) FUZZ_CHECK(flagged);
        if (reply.refused()) FUZZ_CHECK(json && json->isObject() && !flagged);
        FUZZ_CHECK(reply.outcome != WalletReply::Outcome::NoReply);
    }
    if (!body.empty() && platform::isValidUtf8(body)) {
        const auto hex = NSStringAES256::aes256_encrypt(body, kKey);
        FUZZ_CHECK(hex.has_value());
        const std::string sealed = platform::Value::object({{"flag", "1"}, {"data", *hex}}).toJSON();
        const auto reply = WalletReply::parse(sealed, WalletReply::Shape::Text);
        FUZZ_CHECK(reply.succeeded() && reply.text == body);
    }
    return 0;
}
