#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/value/value.h"

// The older generation's current city (user-defaults store): its name and
// its code (the city's telephone area code, as the map search gives it).
// The store holds one city: the GPS and the last-location accessors share
// the two entries. Writing none removes an entry. Beside it: each city's
// violation-query rules (the older car form reads them) and day values of a
// city that nothing calls. Class operations only; any thread.
class ZKOldCountryLocalObject {
public:
    ZKOldCountryLocalObject() = delete;

    static constexpr const char* kCityNameKey = "countryGpsCityName";
    static constexpr const char* kCityCodeKey = "countryGpsCityCode";

    static void setGPSLocCityName(const std::optional<std::string>& name);
    static void setLastLocCityName(const std::optional<std::string>& name);
    static void setGPSLocCityCode(const std::optional<std::string>& code);
    static void setLastLocCityCode(const std::optional<std::string>& code);

    static std::optional<std::string> getLastLocCityName();
    static std::optional<std::string> getLastLocCityCode();
    // The stored text unless it is empty by the framework's null test; then
    // what the last-location reader answers (the same entry).
    static std::optional<std::string> getGPSLocCityName();
    static std::optional<std::string> getGPSLocCityCode();

    // --- Violation-query rules, keyed by the two texts joined (stored files
    // rely on that form). Each text must be one character, as a plate's first
    // two are: anything else would let a text pick any defaults key, so it
    // stores and reads nothing.
    static std::optional<std::string> conditionKey(std::string_view province, std::string_view cityWord);
    static void setWZQueryCondition(std::string_view province, std::string_view cityWord,
                                    const platform::Value& condition);
    // The stored dictionary, or absent (also for a stored value of another kind).
    static platform::Value getWZQueryCondition(std::string_view province, std::string_view cityWord);

    // --- Values nothing calls ---
    static constexpr const char* kNowCityCodeKey = "nowcitycode";
    static constexpr const char* kCityListKey = "countryCitryAttrList";
    static constexpr const char* kCarLimitPrefix = "countryTodayCarLimitCityCode_";
    static constexpr const char* kWeatherPrefix = "countryTodayWeatherCityCode_";
    static constexpr const char* kCrashIndexPrefix = "countryTodayCrashIndexCityCode_";
    static constexpr const char* kTodayTemperaturePrefix = "countryTodayTemparetureCityCode_";
    static constexpr const char* kCurrentTemperaturePrefix = "countryCurrentTemparetureCityCode_";

    static void setNowCityCode(const std::optional<std::string>& code);
    static std::optional<std::string> getNowCityCode();
    // Day values: written under today's key ("yyyyMMdd"), yesterday's key of
    // the city removed; read from today's.
    static void setCarLimitForTodayByCityCode(const std::string& cityCode, const std::optional<std::string>& limit);
    static std::optional<std::string> getCarLimitForTodayByCityCode(const std::string& cityCode);
    static void setWeatherForTodayByCityCode(const std::string& cityCode, const std::optional<std::string>& weather);
    static std::optional<std::string> getWeatherForTodayByCityCode(const std::string& cityCode);
    // The index is worded first: empty "不宜洗车", containing "较适宜" "适宜",
    // then "洗车" appended unless it is there.
    static void setCrashIndexForCurrentByCityCode(const std::string& cityCode,
                                                  const std::optional<std::string>& crashIndex);
    static std::optional<std::string> getCrashIndexForCurrentByCityCode(const std::string& cityCode);
    static void setTemparetureForTodayByCityCode(const std::string& cityCode,
                                                 const std::optional<std::string>& tempareture);
    static std::optional<std::string> getTemparetureForTodayByCityCode(const std::string& cityCode);
    static void setTemparetureForCurrentByCityCode(const std::string& cityCode,
                                                   const std::optional<std::string>& tempareture);
    static std::optional<std::string> getTemparetureForCurrentByCityCode(const std::string& cityCode);
    static void setCountryCityAttrList(const platform::Value& list);
    static platform::Value getCountryCityAttrList();
};
