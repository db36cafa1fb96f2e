#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/account/city_server.h"
#include "platform/net/http_client.h"
#include "platform/value/value.h"

// The city server's record of a group, the counterpart of a messaging
// group: what "getgroupinfo" of group.cw answers and "creategroup" takes.
// Each text comes from the reply key of its name with "model." before it.
class GroupModel {
public:
    std::string group_code;   // the group's id on the messaging service
    std::string group_name;
    std::string group_pic;    // picture path
    std::string group_qr;     // QR-code picture path below the base address
    std::string group_sign;   // the description given at creation
    std::string user_id;      // the creator's city-server user id
    std::string max_count;    // member limit as text
    std::string type_id;
    std::string create_time;  // as the server writes it

    // Every field from its "model." key (a missing key, null and "NULL"
    // read as empty); other keys are ignored. Anything but a dictionary
    // gives an empty record.
    static GroupModel initWithDataDict(const platform::Value& dict);

    bool operator==(const GroupModel&) const = default;
};

// "getgroupinfo" of group.cw: "result" 0 succeeds, anything else fails.
inline constexpr CityOperation kGroupInfoOperation{CityServlets::kGroup, "getgroupinfo", CityResultTest::NotZeroFails};

// "getgroupinfo" of group.cw for the group id ("model.group_code" and a
// fresh "model.sessionid"). The completion runs on the main thread with the
// record when the reply's "result" is "0", else with nothing (no reply, a
// refusal, a body that is no JSON object).
platform::HttpTask requestGroupInfo(const std::string& groupId,
                                    std::function<void(std::optional<GroupModel>)> completion);

// The reader of that reply: the record for result 0, else nothing.
std::optional<GroupModel> readGroupInfo(std::string_view body);
