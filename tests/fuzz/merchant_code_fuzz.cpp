// A scanned merchant text: accepted exactly when it splits at "," into four
// or six fields, which join back into the text unchanged.
#include <algorithm>

#include "app/wallet/pay/merchant_replies.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(fuzz::text(data, size));
    const auto fields = static_cast<std::size_t>(std::count(text.begin(), text.end(), ',')) + 1;
    const auto code = MerchantReplies::readMerchantCode(text);
    FUZZ_CHECK(code.has_value() == (fields == 4 || fields == 6));
    if (!code) return 0;
    FUZZ_CHECK(code->fields.size() == fields);
    std::string joined;
    for (std::size_t i = 0; i < code->fields.size(); ++i) joined += (i ? "," : "") + code->fields[i];
    FUZZ_CHECK(joined == text);
    FUZZ_CHECK(code->fixedAmount().has_value() == (fields == 6));
    return 0;
}
