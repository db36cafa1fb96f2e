#pragma once

#include <memory>
#include <string>

namespace ui {
class AlertViewDelegate;
}

// The payment-gateway module's utilities: the network check, the gateway's
// date stamps, the module bundle's paths and its alerts.
class uPublic {
public:
    static constexpr const char* kBundle = "RararuvORU.bundle/";

    // Whether the device has a network: the reachability of the IPv4 any
    // address (0.0.0.0), as the device's radio state tells it.
    static bool connectedToNetwork();
    // "yyyyMMdd" and "yyyyMMddHHmmss" of now, in the device's zone.
    static std::string getFormateDate();
    static std::string getFormateTime();
    // "RararuvORU.bundle/" + name.
    static std::string getBundlePath(const std::string& name);
    // An alert with one button "确定" (the delegate told of its press).
    static void showAlter(const std::string& title, const std::string& message);
    static void showAlter(std::weak_ptr<ui::AlertViewDelegate> delegate, const std::string& title,
                          const std::string& message);

    uPublic() = delete;
};
