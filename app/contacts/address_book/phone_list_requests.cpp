/*
 * Builds the requests for looking up many numbers, looking up one number and inviting one. Each
 * function fills a form and pairs it with a fixed operation that names the servlet and says how
 * the result is tested; nothing is sent here.
 */
#include "app/contacts/address_book/phone_list_requests.h"

namespace PhoneListRequests {

namespace {

constexpr CityOperation kGetPhoneList{CityServlets::kUser, "getphonelist", CityResultTest::NotZeroFails, false};
constexpr CityOperation kFindResident{CityServlets::kUser, "getuserinfobyaccount", CityResultTest::NotZeroFails,
                                      false};
constexpr CityOperation kInvitation{CityServlets::kUser, "invitation", CityResultTest::NotZeroFails, true};

}  // namespace

CityRequest getPhoneList(std::string_view joinedNumbers, std::string_view ownAccount) {
    CityForm form;
    form.addSecret("model.phones", joinedNumbers).add("model.user_account", ownAccount);
    return CityRequest{kGetPhoneList, form};
}

CityRequest findResident(std::string_view number) {
    CityForm form;
    // The field that carries the user's own account in getPhoneList carries the contact's number
    // here, so it is added as a secret.
    form.addSecret("model.user_account", number).addSessionId(CityServer::kSessionIdField);
    return CityRequest{kFindResident, form};
}

CityRequest invitation(std::string_view ownPhone, std::string_view number) {
    CityForm form;
    // The session id goes under another field name than in findResident, so the two constants are
    // not interchangeable.
    form.addSessionId(CityServer::kSessionIdCapitalField)
        .addSecret("model.user_phone", ownPhone)
        .addSecret("model.phones", number);
    return CityRequest{kInvitation, form};
}

}  // namespace PhoneListRequests
