#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/runtime/notification_center.h"

namespace ui {
class ViewController;
}

// What the wallet screens that open the gateway's cashier share about its
// outcome: the WeChat application id they hand it, and the return from
// WeChat Pay ("WXPayNotification", object "0" when paid).
namespace WalletPaymentReturn {

inline constexpr const char* kWeChatAppIdSetting = "wechatAppId";
inline constexpr const char* kNotification = "WXPayNotification";

// The setting "wechatAppId", the cashier's URL scheme.
std::string weChatAppId();
// The notification tells of a paid WeChat payment.
bool paid(const platform::Notification& notification);
// Pops the screen shown on top (the cashier) off its navigation stack,
// animated.
void popShownScreen();

// Observes the WeChat returns for one screen while it lives and hands on
// only those of payments its own cashier started: every list and page that
// observes hears every return.
class Observer {
public:
    using Handler = std::function<void(const platform::Notification&)>;
    Observer() = default;
    Observer(const Observer&) = delete;
    Observer& operator=(const Observer&) = delete;
    ~Observer();

    // Starts observing for `screen` (held weakly); a second call changes nothing.
    void observe(const std::shared_ptr<ui::ViewController>& screen, Handler handler);
    bool observing() const { return observing_; }

private:
    bool observing_ = false;
};

}  // namespace WalletPaymentReturn
