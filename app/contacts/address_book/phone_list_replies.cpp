// The readers of the address-book friends' replies, apart from the requests
// so that the fuzz build takes them alone.
#include "app/account/city_server_reply.h"
#include "app/contacts/address_book/phone_list_requests.h"

namespace PhoneListRequests {

namespace {

// A reply value as text (a number as its decimal text); nothing when it is
// missing, null or empty.
std::optional<std::string> field(const platform::Value& entry, std::string_view key) {
    auto text = entry[key].stringValue();
    if (text.empty()) return std::nullopt;
    return text;
}

}  // namespace

std::optional<std::vector<Entry>> readPhoneList(std::string_view body) {
    const auto reply = CityServerReply::parse(body);
    if (!reply.succeeded(CityResultTest::NotZeroFails)) return std::nullopt;
    std::vector<Entry> entries;
    for (const auto& item : reply.rows(CityItemReading::ItemObject)) {
        Entry entry;
        entry.phone = field(item, "model.user_phone");
        entry.account = field(item, "model.user_account").value_or("");
        entry.usertype = field(item, "model.usertype").value_or("1");
        entries.push_back(std::move(entry));
    }
    return entries;
}

bool invitationSent(std::string_view body) {
    return CityServerReply::parse(body).succeeded(CityResultTest::NotZeroFails);
}

}  // namespace PhoneListRequests
