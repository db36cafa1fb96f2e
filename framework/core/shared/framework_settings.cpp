/*
 * Reads the framework's deployment values from the shared settings store and shapes them into
 * addresses, passwords, a map centre and a map rectangle. Each call asks the store again and
 * nothing is cached here. Both passwords pass through one helper that registers them with the
 * log's redactor.
 */
#include "framework/core/shared/framework_settings.h"

#include "platform/bundle/settings.h"
#include "platform/log/redactor.h"

namespace zk::settings {

namespace {

std::string setting(const char* key) { return platform::Settings::shared().string(key); }

// A built-in password never reaches the log, whatever message carries it.
std::string secretSetting(const char* key) {
    // Registration comes before the return, so no caller can hold the password before the redactor
    // knows it.
    std::string value = setting(key);
    if (!value.empty()) platform::registerSecret(value);
    return value;
}

}  // namespace

std::string apiBase() { return "http://" + setting("frameworkApiHost"); }
std::string apiContextBase() { return apiBase() + kApiContext; }

std::string hostPassword() { return secretSetting("frameworkHostPassword"); }
std::string anonymousPassword() { return secretSetting("frameworkAnonymousPassword"); }
std::string probeAddress() { return setting("frameworkProbeAddress"); }

std::string defaultCityName() { return setting("frameworkCityName"); }
std::string defaultCityCode() { return setting("frameworkCityCode"); }

CityCenter defaultCityCenter() {
    const auto center = platform::Settings::shared().value("frameworkCityCenter");
    return CityCenter{static_cast<float>(center["latitude"].doubleValue()),
                      static_cast<float>(center["longitude"].doubleValue())};
}

platform::map::MapRect mapVisibleRect() {
    const auto rect = platform::Settings::shared().value("frameworkMapVisibleRect");
    const platform::map::MapRect read{{rect["x"].doubleValue(), rect["y"].doubleValue()},
                                      {rect["width"].doubleValue(), rect["height"].doubleValue()}};
    // Checked as a whole, so one bad measure discards the position as well as the size.
    return read.isWellFormed() ? read : platform::map::MapRect{};
}

}  // namespace zk::settings
