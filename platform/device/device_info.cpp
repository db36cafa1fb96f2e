/*
 * Keeps the device's simulated properties in one shared object and gives each home a lasting
 * identifier. Plain getters and setters copy values under the mutex. The identifier is looked for
 * in memory, then in a file under the library folder, and is generated only when neither has a
 * usable one. Parsing a version number touches no shared state.
 */
#include "platform/device/device_info.h"

#include <cctype>
#include <charconv>
#include <filesystem>

#include "platform/store/atomic_file.h"
#include "platform/store/sandbox.h"
#include "platform/text/uuid.h"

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

namespace {

bool isUuidText(std::string_view text) {
    // The exact length also refuses a trailing newline: such a file has 37 characters and is
    // replaced.
    if (text.size() != 36) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    }
    return true;
}

}  // namespace

std::string DeviceInfo::identifierForVendor() {
    // Held across the file work too, so two first callers cannot generate different identifiers.
    std::lock_guard lock(mutex_);
    const auto home = Sandbox::generation();
    // The remembered identifier counts only for the home generation it was read under; after a
    // change the file is consulted again.
    if (!vendorId_.empty() && vendorIdHome_ == home) return vendorId_;
    const std::string folder = Sandbox::libraryPath() + "/Device";
    const std::string path = folder + "/identifierForVendor";
    auto kept = readFile(path);
    if (kept && isUuidText(*kept)) {
        vendorId_ = *kept;
    } else {
        vendorId_ = uuidString();
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
        // Unwritten, it still serves this run; the next one makes another.
        writeFileAtomically(path, vendorId_, 0600);
    }
    vendorIdHome_ = home;
    return vendorId_;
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
    // For " 7.1.2" start is 1 and i stops at 4, giving "7.1". Text that begins with a letter or a
    // sign gives "", which from_chars rejects, so the result is 0.
    std::string number = version.substr(start, i - start);
    double value = 0;
    // Locale-independent, unlike strtod.
    if (std::from_chars(number.data(), number.data() + number.size(), value).ec != std::errc()) return 0;
    return value;
}

// The vendor identifier is left alone, in memory and on disk.
void DeviceInfo::reset() {
    std::lock_guard lock(mutex_);
    systemVersion_ = kDefaultSystemVersion;
    idiom_ = UserInterfaceIdiom::Phone;
    orientation_ = DeviceOrientation::Portrait;
}

}  // namespace platform
