#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/value/value.h"

// The readers of the replies the home page acts on, one per reply shape.
// Each answers nothing when the reply must change nothing.
namespace HomeReplies {

// What a weather reply shows: the temperature text and the picture named by
// the condition (none: the picture is cleared).
struct Weather {
    std::string temperature;                 // "<tmp>°"; "--°" without a text or number "tmp"
    std::optional<std::string> pictureName;  // only a plain resource name
};
// Nothing for no body, a body that is not a JSON object and the service's
// "errNum" 300209; otherwise the last entry of "HeWeather data service 3.0"
// and its "now".
std::optional<Weather> weather(const std::optional<std::string>& body);

// Whether a condition text may name a shipped picture: not empty, no "/",
// "\" or "..", not starting with ".".
bool isPlainPictureName(std::string_view name);

// The web server's "flag" "1": the region post went through.
bool regionPosted(const std::optional<std::string>& body);

// The number of status records of a successful status reply (a single
// record counts one); nothing for any other reply.
std::optional<long long> statusRecordCount(const std::optional<std::string>& body);

// The city assistant's messaging account: "data"."account" of a hall reply
// whose "flag" is 1; nothing otherwise or when the account is empty.
std::optional<std::string> assistantAccount(const std::optional<std::string>& body);

// The bicycle server's answer on the rider: "data" of a reply whose "flag"
// is "1".
struct Rider {
    bool onFile = false;  // "type" "0"
    long long times = 0;  // identity checks made today
    std::string realName, certNo, phone;
};
std::optional<Rider> rider(const std::optional<std::string>& body);

}  // namespace HomeReplies
