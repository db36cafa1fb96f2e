#pragma once

#include <optional>
#include <string>

// The older generation's current city (user-defaults store): its name and
// its code (the city's telephone area code, as the map search gives it).
// The store holds one city: the GPS and the last-location accessors share
// the two entries. Writing none removes an entry. Class operations only;
// any thread.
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
};
