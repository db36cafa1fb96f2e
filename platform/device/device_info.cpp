#include "platform/device/device_info.h"

#include <cctype>
#include <charconv>

namespace platform {

DeviceInfo& DeviceInfo::current() {
    static DeviceInfo info;
    return info;
}

std::string DeviceInfo::systemVersion() const {
    std::lock_guard lock(mutex_);
    return systemVersion_;
}

void DeviceInfo::setSystemVersion(std::string version) {
    std::lock_guard lock(mutex_);
    systemVersion_ = std::move(version);
}

UserInterfaceIdiom DeviceInfo::userInterfaceIdiom() const {
    std::lock_guard lock(mutex_);
    return idiom_;
}

void DeviceInfo::setUserInterfaceIdiom(UserInterfaceIdiom idiom) {
    std::lock_guard lock(mutex_);
    idiom_ = idiom;
}

DeviceOrientation DeviceInfo::orientation() const {
    std::lock_guard lock(mutex_);
    return orientation_;
}

void DeviceInfo::setOrientation(DeviceOrientation orientation) {
    std::lock_guard lock(mutex_);
    orientation_ = orientation;
}

double DeviceInfo::versionNumber(const std::string& version) {
    // Only the leading "digits[.digits]" counts, as a decimal number: the
    // second dot of "7.1.2" ends it.
    size_t i = 0;
    while (i < version.size() && std::isspace(static_cast<unsigned char>(version[i]))) ++i;
    size_t start = i;
    while (i < version.size() && std::isdigit(static_cast<unsigned char>(version[i]))) ++i;
    if (i < version.size() && version[i] == '.') {
        ++i;
        while (i < version.size() && std::isdigit(static_cast<unsigned char>(version[i]))) ++i;
    }
    std::string number = version.substr(start, i - start);
    double value = 0;
    // Locale-independent, unlike strtod.
    if (std::from_chars(number.data(), number.data() + number.size(), value).ec != std::errc()) return 0;
    return value;
}

void DeviceInfo::reset() {
    std::lock_guard lock(mutex_);
    systemVersion_ = kDefaultSystemVersion;
    idiom_ = UserInterfaceIdiom::Phone;
    orientation_ = DeviceOrientation::Portrait;
}

}  // namespace platform
