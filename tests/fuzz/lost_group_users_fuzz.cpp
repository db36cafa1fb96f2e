// The "lostgroupusers" reply reader: rows only for a reply whose result is
// success, and the accounts to ask for are each named once, none empty and
// none already known.
#include <set>
#include <string>
#include <vector>

#include "app/account/city_server_reply.h"
#include "app/chat/screen/lost_group_users.h"
#include "platform/text/text_utils.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto pieces = fuzz::parts(data, size, 3);
    const std::string body(pieces[0]);
    const auto rows = LostGroupUsers::rows(body);
    // The group details read a single "item" as the object itself.
    const auto itemRows = LostGroupUsers::rows(body, CityItemReading::ItemObject);
    if (!CityServerReply::parse(body).succeeded(CityResultTest::NotZeroFails)) {
        FUZZ_CHECK(rows.empty());
        FUZZ_CHECK(itemRows.empty());
    }
    // Either way one object makes one row and a list as many as it has objects.
    FUZZ_CHECK(rows.size() == itemRows.size());
    for (const auto& row : rows) (void)row.user_account;

    const auto occupants = platform::split(pieces[1], ",");
    const auto known = platform::split(pieces[2], ",");
    const std::string missing = LostGroupUsers::missingAccounts(occupants, known);
    if (!missing.empty()) {
        std::set<std::string> seen;
        const std::set<std::string> have(known.begin(), known.end());
        for (const auto& account : platform::split(missing, ",")) {
            FUZZ_CHECK(!account.empty());
            FUZZ_CHECK(seen.insert(account).second);
            FUZZ_CHECK(!have.count(account));
        }
    }
    return 0;
}
