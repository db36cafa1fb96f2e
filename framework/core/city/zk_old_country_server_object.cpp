/*
 * Asks the older city service for violation rules, weather, car limits and the city list, and
 * reshapes each answer into the app's own keys. Each call goes through request, then tests
 * "errCode" before it uses "outInfo". Only the violation rules are also written to
 * ZKOldCountryLocalObject; the other results are just returned. How failure is reported differs by
 * method: an absent value, an empty object or array, or nullopt.
 */
#include "framework/core/city/zk_old_country_server_object.h"

#include "framework/core/city/wz_rules_reader.h"
#include "framework/core/city/zk_old_country_local_object.h"
#include "framework/core/requests/zk_old_shared_lib_interface.h"
#include "framework/core/shared/framework_settings.h"
#include "framework/core/shared/framework_values.h"
#include "framework/core/users/zk_old_user_info_object.h"
#include "platform/text/percent_escape.h"

namespace {

using platform::Value;

constexpr const char* kSuccess = "000000";
// Only countryWZQueryCondition treats this code apart; for the other methods it is a failure like
// any other code.
constexpr const char* kNoData = "999990";

Value request(const char* method, std::int32_t accountType, const std::optional<std::string>& query) {
    return ZKOldSharedLibInterface::requestFromServers(zk::settings::apiContextBase(), method, accountType, query);
}

bool succeeded(const Value& result) { return result["errCode"].stringValue() == kSuccess; }

// The sections of a weather answer, every value in its text form; nullopt
// when one of them is empty.
std::optional<Value> section(const Value& source, std::initializer_list<std::pair<const char*, const char*>> fields,
                             const char* suffix = "") {
    Value out = Value::object();
    // Each pair is the key to write and the source member to read. With the suffix "℃",
    // {"temperature", "temp"} turns a "temp" of 21 into "21℃" under "temperature"; other keys take
    // no suffix.
    for (const auto& [key, member] : fields) {
        const Value& value = source[member];
        // This test must come before replyText, which would turn a missing member into the text
        // "(null)" and let it pass as a value.
        if (zk::isNullText(value)) return std::nullopt;
        out.set(key, zk::replyText(value) + (std::string_view(key) == "temperature" ? suffix : ""));
    }
    return out;
}

}  // namespace

Value ZKOldCountryServerObject::countryWZQueryCondition(const std::optional<std::string>& province,
                                                        const std::optional<std::string>& cityWord,
                                                        std::int32_t accountType) {
    // An absent result means no usable rules. It is returned before any request when a text is
    // missing or is not one character.
    if (!province || !cityWord) return {};
    // The prefix goes out as one query value and must be a store key.
    if (!ZKOldCountryLocalObject::conditionKey(*province, *cityWord)) return {};
    const Value result = request("/wz/params", accountType,
                                 "prehphm=" + platform::escapeFormValue(*province + *cityWord));
    const std::string code = result["errCode"].stringValue();
    Value rules;
    if (code == kSuccess) {
        auto read = zk::readWZRules(result["outInfo"]);
        // A success without a dictionary leaves the stored rules alone.
        if (!read) return {};
        rules = std::move(*read);
    } else if (code == kNoData) {
        // The defaults are stored below like real rules, so they replace whatever was kept for
        // this prefix.
        rules = zk::defaultWZRules();
    } else {
        // On any other code the earlier rules stay in the store, but the caller gets an absent
        // value and must read them itself.
        return {};
    }
    ZKOldCountryLocalObject::setWZQueryCondition(*province, *cityWord, rules);
    return rules;
}

Value ZKOldCountryServerObject::getCountryWeather(const std::optional<std::string>& cityName) {
    // Callers can tell two outcomes apart: absent for an empty city name or an incomplete section,
    // and an empty object when the request failed or brought no result dictionary.
    if (zk::isNullText(cityName)) return {};
    const Value result = request("/weather/index", ZKOldUserInfoObject::getUserAccountType(),
                                 "cityname=" + platform::escapeFormValue(*cityName));
    const Value& answer = result["outInfo"]["result"];
    if (!succeeded(result) || !answer.isObject()) return Value::object();
    Value weather = Value::object();
    // A missing "sk" only leaves "curweather" out, whereas one that is present with an empty
    // member discards the whole answer. "today" is treated the same way.
    if (!answer["sk"].isAbsent()) {
        auto current = section(answer["sk"],
                               {{"temperature", "temp"},
                                {"humidity", "humidity"},
                                {"winddir", "wind_direction"},
                                {"windstrength", "wind_strength"},
                                {"time", "time"}},
                               "℃");
        if (!current) return {};
        weather.set("curweather", std::move(*current));
    }
    if (!answer["today"].isAbsent()) {
        const Value& today = answer["today"];
        // The wind is required although it is not copied into "todayweather".
        if (zk::isNullText(today["wind"])) return {};
        auto kept = section(today, {{"cityname", "city"},
                                    {"date", "date_y"},
                                    {"week", "week"},
                                    {"temperature", "temperature"},
                                    {"weather", "weather"},
                                    {"carwashindex", "wash_index"}});
        if (!kept) return {};
        weather.set("todayweather", std::move(*kept));
    }
    Value future = Value::array();
    for (const auto& day : answer["future"].items()) {
        auto kept = section(day, {{"temperature", "temperature"},
                                  {"weather", "weather"},
                                  {"wind", "wind"},
                                  {"week", "week"},
                                  {"date", "date"}});
        // One incomplete day drops everything, including the sections already built. With no days
        // at all, "futureweather" is still set, as an empty array.
        if (!kept) return {};
        future.push(std::move(*kept));
    }
    weather.set("futureweather", std::move(future));
    return weather;
}

std::optional<std::string> ZKOldCountryServerObject::getCountryCarLimit(const std::optional<std::string>& cityCode) {
    if (zk::isNullText(cityCode)) return std::nullopt;
    const std::string escaped = platform::escapeFormValue(*cityCode);
    // The escaped code goes into both the path and the query. The temporary string behind c_str()
    // lives until the whole call has returned, so the pointer stays valid throughout the request.
    const Value result = request(("/limit/rule/" + escaped).c_str(), ZKOldUserInfoObject::getUserAccountType(),
                                 "citycode=" + escaped);
    if (!succeeded(result)) return std::nullopt;
    return zk::replyText(result["outInfo"]);
}

Value ZKOldCountryServerObject::getCountryCityAttrList() {
    const Value result = request("/city/all", ZKOldUserInfoObject::getUserAccountType(), std::nullopt);
    Value cities = Value::array();
    // A failed request gives the same empty array as a list without cities.
    if (!succeeded(result)) return cities;
    for (const auto& city : result["outInfo"]["lstCity"].items()) {
        const auto name = zk::storedText(city["name"]);
        const auto code = zk::storedText(city["code"]);
        // A city without a name or code is skipped and the rest are kept, unlike the weather,
        // where one gap voids the answer.
        if (!name || !code || name->empty() || code->empty()) continue;
        cities.push(Value::object({{"name", *name}, {"code", *code}}));
    }
    return cities;
}
