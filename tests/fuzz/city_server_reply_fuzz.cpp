// The city-server reply reader: success ("result" 0) only for a result that
// is a whole number of value 0, and every row it hands out is an object.
#include "app/account/city_server_reply.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// Blanks, one optional sign, digits that are all zeros.
bool writtenAsZero(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
    if (text.empty()) return false;
    for (char c : text)
        if (c != '0') return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const CityServerReply reply = CityServerReply::parse(fuzz::text(data, size));
    const std::string result = reply.result();
    FUZZ_CHECK(!result.empty());
    if (reply.resultCode() == 0) FUZZ_CHECK(writtenAsZero(result));
    if (writtenAsZero(result)) FUZZ_CHECK(reply.succeeded(CityResultTest::NotZeroFails));
    for (auto single : {CityItemReading::WholeReply, CityItemReading::ItemObject})
        for (const auto& row : reply.rows(single)) FUZZ_CHECK(row.isObject());
    (void)reply.totalPage();
    (void)reply.modelFields();
    (void)reply.message();
    return 0;
}
