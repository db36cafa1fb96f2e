#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/value/value.h"

// The older city service (class operations only): each call makes one
// synchronous request of the older layer on the calling thread and answers
// there. Only the violation-query rules have a caller (the older car form's
// worker); weather, car limit and city list are kept as the server offers them.
class ZKOldCountryServerObject {
public:
    ZKOldCountryServerObject() = delete;

    // The rules of the plate prefix province + cityWord, stored in the older
    // city store and answered; absent when either text is missing, the
    // server fails, or the prefix is no store key. "999990" (no data for the
    // prefix) stores and answers the defaults, which need neither number.
    static platform::Value countryWZQueryCondition(const std::optional<std::string>& province,
                                                   const std::optional<std::string>& cityWord,
                                                   std::int32_t accountType);
    // {"curweather", "todayweather", "futureweather"}; an empty dictionary for
    // a failed request; absent for an empty name or a section with an empty value.
    static platform::Value getCountryWeather(const std::optional<std::string>& cityName);
    static std::optional<std::string> getCountryCarLimit(const std::optional<std::string>& cityCode);
    // [{"name", "code"}], empty on any failure.
    static platform::Value getCountryCityAttrList();
};
