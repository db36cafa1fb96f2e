// The address-book friends' replies: any body reads without failing; a
// list comes only when "result" is 0 (as does an invitation's success), one
// entry per object row, each with a phone that is absent or not empty and a
// type that is never empty.
#include "app/account/city_server_reply.h"
#include "app/contacts/address_book/phone_list_requests.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body = fuzz::text(data, size);
    const auto entries = PhoneListRequests::readPhoneList(body);
    const auto reply = CityServerReply::parse(body);
    FUZZ_CHECK(entries.has_value() == reply.succeeded(CityResultTest::NotZeroFails));
    FUZZ_CHECK(PhoneListRequests::invitationSent(body) == entries.has_value());
    if (!entries) return 0;
    FUZZ_CHECK(entries->size() == reply.rows(CityItemReading::ItemObject).size());
    for (const auto& entry : *entries) {
        FUZZ_CHECK(!entry.phone || !entry.phone->empty());
        FUZZ_CHECK(!entry.usertype.empty());
    }
    return 0;
}
