// The address-book friends: "getphonelist" tells which of a phone's numbers
// belong to residents ("3" a friend of the asking resident, "2" anybody
// else; the asker's own number and unknown numbers are left out), and
// "invitation" stands for the SMS the operator sends to a number on a
// resident's behalf (only logged, with the number masked). Both name the
// resident as the client says (the account, the inviter's phone), as the
// operator's server does; all numbers come in one request.
//
// Also the first resident's friend whose profile the remark download lacks
// (made after it): the star with emoji for a name (no letter: listed under "#"), account "10000" so
// that registrations still get the next number after the four residents.
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/log/log.h"
#include "platform/text/text_utils.h"
#include "sandbox/city/servlets.h"
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/installer.h"
#include "sandbox/core/residents.h"

namespace sandbox::city {

namespace {

constexpr const char* kLateFriendAccount = "10000";
constexpr const char* kLateFriendPhone = "13800000010";
constexpr const char* kLateFriendName = "\U0001F31F\U0001F319";

// All but the last four characters hidden.
std::string masked(const std::string& phone) {
    if (phone.size() <= 4) return std::string(phone.size(), '*');
    return std::string(phone.size() - 4, '*') + phone.substr(phone.size() - 4);
}

Reply getphonelist(const Request& request, Context& context) {
    auto phones = request.field("model.phones");
    auto own = request.field("model.user_account");
    if (!phones || !own) return Reply::json(failure(missingField(phones ? "model.user_account" : "model.phones")));
    auto asker = residentByAccount(context.db, *own);
    if (!asker) return Reply::json(failure("用户不存在"));
    platform::Value items = platform::Value::array();
    std::unordered_set<std::string> answered;
    for (const auto& number : platform::split(*phones, ",")) {
        if (number.empty()) continue;
        if (!answered.insert(number).second) continue;
        auto found = context.db.query("SELECT id, account FROM residents WHERE phone = ?", {number});
        if (found.empty()) continue;
        const long long id = std::stoll(found[0][0].value_or("0"));
        if (id == asker->id) continue;
        const bool isFriend =
            context.db.scalar("SELECT 1 FROM friends WHERE owner_id = ? AND friend_id = ?", {asker->id, id})
                .has_value();
        items.push(platform::Value::object({
            {"model.user_phone", number},
            {"model.user_account", found[0][1].value_or("")},
            {"model.usertype", isFriend ? "3" : "2"},
        }));
    }
    platform::Value reply = success();
    reply.set("item", std::move(items));
    return Reply::json(reply);
}

Reply invitation(const Request& request, Context& context) {
    auto inviterPhone = request.field("model.user_phone");
    auto number = request.field("model.phones");
    if (!inviterPhone || !number)
        return Reply::json(failure(missingField(inviterPhone ? "model.phones" : "model.user_phone")));
    if (number->empty()) return Reply::json(failure("请输入手机号码"));
    auto inviter = residentByLogin(context.db, *inviterPhone);
    if (!inviter || inviter->phone != *inviterPhone) return Reply::json(failure("用户不存在"));
    platform::logInfo("sandbox: SMS to " + masked(*number) + ": an invitation from " + inviter->name);
    return Reply::json(success("邀请已发出"));
}

void seedLateFriend(Context& context) {
    auto first = residentByAccount(context.db, "10001");
    if (!first || residentByAccount(context.db, kLateFriendAccount)) return;
    NewResident n;
    n.account = kLateFriendAccount;
    n.phone = kLateFriendPhone;
    n.password = "vimbo-1000";
    n.name = kLateFriendName;
    const Resident star = createResident(context, n);
    for (auto [owner, other] : {std::pair{first->id, star.id}, std::pair{star.id, first->id}})
        context.db.run("INSERT OR IGNORE INTO friends (owner_id, friend_id, remark) VALUES (?, ?, '')", {owner, other});
    // Made after the first resident's remark file: the download leaves it out.
    context.db.run("INSERT OR IGNORE INTO remark_download_gaps (owner_id, friend_id) VALUES (?, ?)",
                   {first->id, star.id});
}

}  // namespace

void installPhoneList(Installer& installer) {
    installer.seed(seedLateFriend);
    installer.city().operation(kUser, "getphonelist", getphonelist);
    installer.city().operation(kUser, "invitation", invitation);
}

}  // namespace sandbox::city
