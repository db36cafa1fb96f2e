#pragma once

#include <functional>
#include <optional>
#include <string>

// WeChat Pay: places the gateway's WeChat order (synchronously, from the
// page's script thread) and hands its pay data to the WeChat app. The
// outcome comes back as the return address the shell turns into
// "WXPayNotification".
class WechatPayService {
public:
    using Text = std::optional<std::string>;

    // "" once the pay request went to the app; a refused order (its
    // "txStatus" not "00", or no "payObject") sends none and gives the
    // gateway's reply text to the page (also "" when none came). The app is
    // talked to on the main thread afterwards (the script does not wait for
    // it); `sent` runs there once the request went out.
    static std::string wechatPay(const Text& rptUuid, const Text& payMethod, const Text& reqJrnNo,
                                 const Text& acceptBizNo, std::function<void()> sent = {});
    static bool isInstall();

    WechatPayService() = delete;
};
