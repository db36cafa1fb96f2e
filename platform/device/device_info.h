#pragma once

#include <cstdint>
#include <mutex>
#include <string>

namespace platform {

// What kind of device the interface runs on.
enum class UserInterfaceIdiom { Unspecified, Phone, Pad };

// How the device is held, by the values screens set to turn the interface
// (landscape, then portrait again, brings it back upright).
enum class DeviceOrientation { Unknown = 0, Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4,
                               FaceUp = 5, FaceDown = 6 };

// The device's identity as the application sees it: the operating system's
// version text and the interface idiom. Defaults stand
// for a current phone; tests and the device console change them. Any thread.
class DeviceInfo {
public:
    static constexpr const char* kDefaultSystemVersion = "9.3";

    static DeviceInfo& current();

    // "9.3", "7.1.2"…
    std::string systemVersion() const;
    void setSystemVersion(std::string version);
    UserInterfaceIdiom userInterfaceIdiom() const;
    void setUserInterfaceIdiom(UserInterfaceIdiom idiom);
    // Portrait until a screen sets another; the interface itself stays portrait.
    DeviceOrientation orientation() const;
    void setOrientation(DeviceOrientation orientation);

    // The version read as a decimal number the way a text's leading number
    // is read: "7.1.2" → 7.1, "8" → 8, anything unreadable → 0.
    static double versionNumber(const std::string& version);

    // The identifier of this device for the vendor's applications: a UUID
    // made on first use and kept per home (Library/Device/identifierForVendor),
    // so it survives restarts; a new home is a new installation. Upper-case
    // 8-4-4-4-12 hex.
    std::string identifierForVendor();

    // Back to the defaults.
    void reset();

private:
    DeviceInfo() = default;
    mutable std::mutex mutex_;
    std::string systemVersion_ = kDefaultSystemVersion;
    UserInterfaceIdiom idiom_ = UserInterfaceIdiom::Phone;
    DeviceOrientation orientation_ = DeviceOrientation::Portrait;
    std::string vendorId_;
    std::uint64_t vendorIdHome_ = 0;
};

}  // namespace platform
