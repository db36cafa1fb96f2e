#include "app/contacts/address_book/phone_list_requests.h"

#include "app/account/city_server_reply.h"

namespace PhoneListRequests {

namespace {

constexpr CityOperation kGetPhoneList{CityServlets::kUser, "getphonelist", CityResultTest::NotZeroFails, false};
constexpr CityOperation kFindResident{CityServlets::kUser, "getuserinfobyaccount", CityResultTest::NotZeroFails,
                                      false};
constexpr CityOperation kInvitation{CityServlets::kUser, "invitation", CityResultTest::NotZeroFails, true};

// A reply value as text (a number as its decimal text); nothing when it is
// missing, null or empty.
std::optional<std::string> field(const platform::Value& entry, std::string_view key) {
    auto text = entry[key].stringValue();
    if (text.empty()) return std::nullopt;
    return text;
}

}  // namespace

CityRequest getPhoneList(std::string_view joinedNumbers, std::string_view ownAccount) {
    CityForm form;
    form.addSecret("model.phones", joinedNumbers).add("model.user_account", ownAccount);
    return CityRequest{kGetPhoneList, form};
}

std::optional<std::vector<Entry>> readPhoneList(std::string_view body) {
    const auto reply = CityServerReply::parse(body);
    if (!reply.succeeded(kGetPhoneList.test)) return std::nullopt;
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

CityRequest findResident(std::string_view number) {
    CityForm form;
    form.addSecret("model.user_account", number).addSessionId(CityServer::kSessionIdField);
    return CityRequest{kFindResident, form};
}

CityRequest invitation(std::string_view ownPhone, std::string_view number) {
    CityForm form;
    form.addSessionId(CityServer::kSessionIdCapitalField)
        .addSecret("model.user_phone", ownPhone)
        .addSecret("model.phones", number);
    return CityRequest{kInvitation, form};
}

bool invitationSent(std::string_view body) { return CityServerReply::parse(body).succeeded(kInvitation.test); }

}  // namespace PhoneListRequests
