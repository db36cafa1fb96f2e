/*
 * Parses the two activity replies and builds the address that a tapped activity opens. Both
 * readers share one root check: a body that fails it gives nothing, while a JSON object with
 * unusable "data" still gives a result, 0 or an empty list.
 */
#include "app/life/discover/activity_replies.h"

#include "app/common/address_origin.h"
#include "app/common/model_text.h"
#include "app/common/whole_number.h"
#include "app/life/school/school_replies.h"
#include "platform/text/percent_escape.h"
#include "platform/value/value.h"

namespace ActivityReplies {

namespace {

std::optional<platform::Value> root(std::string_view body) {
    auto parsed = platform::Value::parseJSON(body);
    if (!parsed || !parsed->isObject()) return std::nullopt;
    return parsed;
}

}  // namespace

std::optional<long long> readSum(std::string_view body) {
    const auto reply = root(body);
    if (!reply) return std::nullopt;
    return wholeNumber((*reply)["data"]["sum"]).value_or(0);
}

std::optional<std::vector<ActivityRecord>> readList(std::string_view body) {
    const auto reply = root(body);
    if (!reply) return std::nullopt;
    std::vector<ActivityRecord> out;
    const auto& data = (*reply)["data"];
    if (!data.isArray()) return out;
    for (const auto& item : data.items())
        if (item.isObject())
            out.push_back({modelText(item, "pkid"), modelText(item, "name"), modelText(item, "stime"),
                           modelText(item, "logourl"), modelText(item, "url")});
    return out;
}

std::optional<std::string> pageAddress(const ActivityRecord& activity, std::string_view token,
                                       std::string_view webServerBase) {
    auto address = loadableAddress(activity.url);
    if (!address) return std::nullopt;
    std::string query;
    if (isSameServer(*address, webServerBase)) query = "userToken=" + platform::escapeFormValue(token) + "&";
    query += "pkid=" + platform::escapeFormValue(activity.pkid);
    // An address that already has a query is continued with "&": on another server, one ending in
    // "a?x=1" with pkid "7" ends in "a?x=1&pkid=7", and one ending in "a" ends in "a?pkid=7".
    return *address + (address->find('?') == std::string::npos ? "?" : "&") + query;
}

}  // namespace ActivityReplies
