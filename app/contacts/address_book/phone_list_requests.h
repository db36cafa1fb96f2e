#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/account/city_server.h"
#include "app/common/user_info.h"

// The address-book friends' requests on "kqmuser.cw": the one place that
// builds their forms and reads their replies. Phone numbers are other
// people's: they go out as secrets (masked in the request log) and no reply
// that lists them is logged.
namespace PhoneListRequests {

// "getphonelist": which of the comma-joined numbers belong to residents,
// asked for the signed-in user's account.
CityRequest getPhoneList(std::string_view joinedNumbers, std::string_view ownAccount);

// One entry of its reply. An entry without "model.user_phone" (or with an
// empty one) has no phone and matches no contact; without "model.usertype"
// its type is "1".
struct Entry {
    std::optional<std::string> phone;
    std::string account;
    std::string usertype;
    bool operator==(const Entry&) const = default;
};
// The entries in reply order (one object under "item" counts as a list of
// one); nothing unless "result" is "0".
std::optional<std::vector<Entry>> readPhoneList(std::string_view body);

// "getuserinfobyaccount" for a contact's number, with a session id.
CityRequest findResident(std::string_view number);

// "invitation": the city server invites `number` on behalf of the user
// whose phone is `ownPhone`.
CityRequest invitation(std::string_view ownPhone, std::string_view number);
// True only on "result" "0".
bool invitationSent(std::string_view body);

}  // namespace PhoneListRequests
