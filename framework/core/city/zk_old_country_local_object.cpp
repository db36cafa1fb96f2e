#include "framework/core/city/zk_old_country_local_object.h"

#include "framework/core/shared/framework_values.h"
#include "platform/store/user_defaults.h"

namespace {

void write(const char* key, const std::optional<std::string>& text) {
    auto& defaults = platform::UserDefaults::standard();
    if (text) defaults.setString(key, *text);
    else defaults.removeObject(key);
}

std::optional<std::string> read(const char* key) { return platform::UserDefaults::standard().stringForKey(key); }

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
