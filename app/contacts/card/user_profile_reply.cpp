/*
 * Parses the body and fills in a profile only when the operation's own result test passes.
 */
#include "app/account/city_server_reply.h"
#include "app/contacts/card/user_profile_request.h"

UserProfileReply UserProfileReply::read(std::string_view body) {
    auto reply = CityServerReply::parse(body);
    UserProfileReply out;
    out.failed = !reply.succeeded(kOperation.test);
    if (!out.failed) out.profile = UserInfo::initWithDataDict(reply.root());
    return out;
}
