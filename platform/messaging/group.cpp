/*
 * Answers membership questions about a group and converts it to and from the Value form in which
 * it is stored and sent. toValue() and fromValue() agree on their keys, so a key renamed in one
 * has to be renamed in the other or the field is lost on the next read.
 */
#include "platform/messaging/group.h"

#include <algorithm>

namespace platform::im {

namespace {

Value list(const std::vector<std::string>& items) {
    Value v = Value::array();
    for (const auto& s : items) v.push(s);
    return v;
}

// Items that are not strings or are empty are skipped, so ["a", "", "b"] gives "a" and "b" in
// their order.
std::vector<std::string> readList(const Value& v) {
    std::vector<std::string> out;
    for (const auto& item : v.items())
        if (auto s = item.asString(); s && !s->empty()) out.push_back(*s);
    return out;
}

}  // namespace

Group Group::withId(std::string groupId) {
    Group g;
    g.groupId = std::move(groupId);
    return g;
}

bool Group::isPublic() const {
    return setting.style == GroupStyle::PublicJoinNeedApproval || setting.style == GroupStyle::PublicOpenJoin;
}

std::vector<std::string> Group::members() const {
    std::vector<std::string> out;
    for (const auto& o : occupants)
        if (o != owner) out.push_back(o);
    return out;
}

bool Group::hasOccupant(const std::string& account) const {
    return std::find(occupants.begin(), occupants.end(), account) != occupants.end();
}

Value Group::toValue() const {
    Value v = Value::object();
    v.set("groupId", groupId);
    v.set("subject", subject);
    v.set("description", description);
    v.set("owner", owner);
    v.set("occupants", list(occupants));
    v.set("bans", list(bans));
    v.set("style", static_cast<int>(setting.style));
    v.set("maxUsers", setting.maxUsers);
    v.set("pushEnabled", isPushNotificationEnabled);
    v.set("blocked", isBlocked);
    return v;
}

std::optional<Group> Group::fromValue(const Value& value) {
    auto id = value["groupId"].asString();
    // The id is the one required field: a record without it is no group at all, while other
    // missing fields are tolerated.
    if (!id || id->empty()) return std::nullopt;
    Group g;
    g.groupId = *id;
    g.subject = value["subject"].stringValue();
    g.description = value["description"].stringValue();
    g.owner = value["owner"].stringValue();
    g.occupants = readList(value["occupants"]);
    g.bans = readList(value["bans"]);
    long long s = value["style"].integerValue();
    // The range is checked before the cast, so a stored 9 becomes PrivateOnlyOwnerInvite and not a
    // value outside the enum.
    g.setting.style = (s >= 0 && s <= 3) ? static_cast<GroupStyle>(s) : GroupStyle::PrivateOnlyOwnerInvite;
    // A record without maxUsers or pushEnabled gets the defaults of a fresh Group, 200 and true.
    g.setting.maxUsers = value.contains("maxUsers") ? value["maxUsers"].intValue() : 200;
    g.isPushNotificationEnabled = value.contains("pushEnabled") ? value["pushEnabled"].boolValue() : true;
    g.isBlocked = value["blocked"].boolValue();
    return g;
}

}  // namespace platform::im
