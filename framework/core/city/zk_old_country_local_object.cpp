/*
 * Reads and writes the older generation's city entries straight in the user defaults, with no copy
 * held in memory. Three key forms are in use: fixed names, a prefix with the city code (with or
 * without the day), and the two plate characters joined. The small helpers at the top build the
 * day keys and make a missing text remove its entry, and the public methods mostly choose a key
 * and a helper.
 */
#include "framework/core/city/zk_old_country_local_object.h"

#include <cstdint>

#include <unicode/utf8.h>

#include "framework/core/shared/framework_values.h"
#include "platform/store/user_defaults.h"

namespace {

// Nullopt removes the entry, while an empty text is handed to the store like any other. This
// overload takes the constant keys, the later one the keys built at run time.
void write(const char* key, const std::optional<std::string>& text) {
    auto& defaults = platform::UserDefaults::standard();
    if (text) defaults.setString(key, *text);
    else defaults.removeObject(key);
}

std::optional<std::string> read(std::string_view key) { return platform::UserDefaults::standard().stringForKey(key); }

void write(const std::string& key, const std::optional<std::string>& text) {
    auto& defaults = platform::UserDefaults::standard();
    if (text) defaults.setString(key, *text);
    else defaults.removeObject(key);
}

// One character: one well-formed code point that is no control.
bool isOneCharacter(std::string_view text) {
    const auto length = static_cast<std::int32_t>(text.size());
    // A UTF-8 code point takes at most four bytes, so longer texts are refused unread. Length zero
    // must be refused here because U8_NEXT reads its first byte without checking the bound.
    if (length == 0 || length > 4) return false;
    std::int32_t at = 0;
    UChar32 c = 0;
    U8_NEXT(text.data(), at, length, c);
    // U8_NEXT gives a negative value for ill-formed bytes, so the lower bound refuses those too.
    // The last test refuses a second character: "京" ends with at 3 of 3 and passes, "AB" with at 1
    // of 2 and fails.
    return c >= 0x20 && c != 0x7F && at == length;
}

// Day keys are written with ASCII digits, whatever the device's locale.
std::string dayKey(const char* prefix, const std::string& cityCode, double secondsFromNow) {
    // For the car limit of city "010" this gives "countryTodayCarLimitCityCode_010_" and eight
    // date digits. A negative offset names an earlier day.
    return prefix + cityCode + "_" + zk::timeText("yyyyMMdd", secondsFromNow, "en_US_POSIX");
}

// The offset of -86400 seconds is one day back, so a city written daily keeps one entry per
// prefix. Passing nullopt clears today's entry as well as yesterday's.
void writeForToday(const char* prefix, const std::string& cityCode, const std::optional<std::string>& text) {
    write(dayKey(prefix, cityCode, 0), text);
    platform::UserDefaults::standard().removeObject(dayKey(prefix, cityCode, -86400));
}

std::optional<std::string> readForToday(const char* prefix, const std::string& cityCode) {
    // The day is part of the key, so a value stops being found once the date changes, even before
    // the next write removes it.
    return read(dayKey(prefix, cityCode, 0));
}

}  // namespace

void ZKOldCountryLocalObject::setGPSLocCityName(const std::optional<std::string>& name) { write(kCityNameKey, name); }
void ZKOldCountryLocalObject::setLastLocCityName(const std::optional<std::string>& name) { write(kCityNameKey, name); }
void ZKOldCountryLocalObject::setGPSLocCityCode(const std::optional<std::string>& code) { write(kCityCodeKey, code); }
void ZKOldCountryLocalObject::setLastLocCityCode(const std::optional<std::string>& code) { write(kCityCodeKey, code); }

std::optional<std::string> ZKOldCountryLocalObject::getLastLocCityName() { return read(kCityNameKey); }
std::optional<std::string> ZKOldCountryLocalObject::getLastLocCityCode() { return read(kCityCodeKey); }

std::optional<std::string> ZKOldCountryLocalObject::getGPSLocCityName() {
    auto name = read(kCityNameKey);
    return zk::isNullText(name) ? getLastLocCityName() : name;
}

std::optional<std::string> ZKOldCountryLocalObject::getGPSLocCityCode() {
    auto code = read(kCityCodeKey);
    return zk::isNullText(code) ? getLastLocCityCode() : code;
}

std::optional<std::string> ZKOldCountryLocalObject::conditionKey(std::string_view province, std::string_view cityWord) {
    // The key has no separator, yet two pairs cannot collide, because each half is exactly one
    // code point: "京" and "A" give "京A" and nothing else does.
    if (!isOneCharacter(province) || !isOneCharacter(cityWord)) return std::nullopt;
    return std::string(province) + std::string(cityWord);
}

void ZKOldCountryLocalObject::setWZQueryCondition(std::string_view province, std::string_view cityWord,
                                                  const platform::Value& condition) {
    const auto key = conditionKey(province, cityWord);
    if (!key) return;
    auto& defaults = platform::UserDefaults::standard();
    // Only an absent condition removes the rules. A pair that forms no key has already returned
    // above and changes nothing.
    if (condition.isAbsent()) defaults.removeObject(*key);
    else defaults.setObject(*key, condition);
}

platform::Value ZKOldCountryLocalObject::getWZQueryCondition(std::string_view province, std::string_view cityWord) {
    const auto key = conditionKey(province, cityWord);
    if (!key) return {};
    auto value = platform::UserDefaults::standard().object(*key);
    // These keys carry no prefix of their own in the shared defaults, so the kind is checked
    // before the value is handed out as rules.
    return value.isObject() ? value : platform::Value();
}

void ZKOldCountryLocalObject::setNowCityCode(const std::optional<std::string>& code) { write(kNowCityCodeKey, code); }
std::optional<std::string> ZKOldCountryLocalObject::getNowCityCode() { return read(kNowCityCodeKey); }

void ZKOldCountryLocalObject::setCarLimitForTodayByCityCode(const std::string& cityCode,
                                                            const std::optional<std::string>& limit) {
    writeForToday(kCarLimitPrefix, cityCode, limit);
}
std::optional<std::string> ZKOldCountryLocalObject::getCarLimitForTodayByCityCode(const std::string& cityCode) {
    return readForToday(kCarLimitPrefix, cityCode);
}
void ZKOldCountryLocalObject::setWeatherForTodayByCityCode(const std::string& cityCode,
                                                           const std::optional<std::string>& weather) {
    writeForToday(kWeatherPrefix, cityCode, weather);
}
std::optional<std::string> ZKOldCountryLocalObject::getWeatherForTodayByCityCode(const std::string& cityCode) {
    return readForToday(kWeatherPrefix, cityCode);
}

// Rewords the index in three steps whose order matters. "较适宜洗车" is first cut to "适宜", which drops
// the ending, and the last step puts it back as "适宜洗车". No index becomes "不宜洗车", which already has
// the ending and stays. Since a text always results, nullopt does not remove today's entry here,
// unlike the car limit and the weather.
void ZKOldCountryLocalObject::setCrashIndexForCurrentByCityCode(const std::string& cityCode,
                                                                const std::optional<std::string>& crashIndex) {
    std::string index = zk::isNullText(crashIndex) ? std::string("不宜洗车") : *crashIndex;
    if (index.find("较适宜") != std::string::npos) index = "适宜";
    if (index.find("洗车") == std::string::npos) index += "洗车";
    writeForToday(kCrashIndexPrefix, cityCode, index);
}
std::optional<std::string> ZKOldCountryLocalObject::getCrashIndexForCurrentByCityCode(const std::string& cityCode) {
    return readForToday(kCrashIndexPrefix, cityCode);
}

// Both temperatures are keyed by prefix and city code without a day, so despite the name a value
// does not expire. It stays until it is overwritten or removed with nullopt.
void ZKOldCountryLocalObject::setTemparetureForTodayByCityCode(const std::string& cityCode,
                                                               const std::optional<std::string>& tempareture) {
    write(kTodayTemperaturePrefix + cityCode, tempareture);
}
std::optional<std::string> ZKOldCountryLocalObject::getTemparetureForTodayByCityCode(const std::string& cityCode) {
    return read(kTodayTemperaturePrefix + cityCode);
}
void ZKOldCountryLocalObject::setTemparetureForCurrentByCityCode(const std::string& cityCode,
                                                                 const std::optional<std::string>& tempareture) {
    write(kCurrentTemperaturePrefix + cityCode, tempareture);
}
std::optional<std::string> ZKOldCountryLocalObject::getTemparetureForCurrentByCityCode(const std::string& cityCode) {
    return read(kCurrentTemperaturePrefix + cityCode);
}

void ZKOldCountryLocalObject::setCountryCityAttrList(const platform::Value& list) {
    auto& defaults = platform::UserDefaults::standard();
    if (list.isAbsent()) defaults.removeObject(kCityListKey);
    else defaults.setObject(kCityListKey, list);
}
platform::Value ZKOldCountryLocalObject::getCountryCityAttrList() {
    // The stored value is returned as it is, with no check of its kind such as getWZQueryCondition
    // makes.
    return platform::UserDefaults::standard().object(kCityListKey);
}
