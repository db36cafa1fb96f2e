#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "framework/core/shared/shared_tools_base.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/value/value.h"

// The older screens' shared tools (class operations only, any thread) and
// the old layer's accounts by type: 0 the device identifier with the built-in
// anonymous password, 2 "zkLoginAccount" with "zkLoginPasswd" (secure store),
// 3 "vimboLoginAccount" with the built-in host-application password, any
// other type none.
class ZKOldSharedInterface : public zk::SharedToolsBase {
public:
    ZKOldSharedInterface() = delete;

    static constexpr const char* kOwnAccountKey = "zkLoginAccount";
    static constexpr const char* kOwnPasswordKey = "zkLoginPasswd";
    static constexpr const char* kHostAccountKey = "vimboLoginAccount";

    static ui::Font getCustomFont(float size, int type);
    static ui::Font getFont(float size);
    static float getScaleForViewWidth();   // screen width / 360
    static float getScaleForViewHeight();  // screen height / 640

    static std::shared_ptr<ui::Label> createNaviBarStatus();
    static std::shared_ptr<ui::Label> createNaviBarTitle(const std::string& title, const ui::Rect& frame);
    // "page_back" in the normal and highlighted states.
    static std::shared_ptr<ui::Button> createNaviBarBackBtn();
    // "ZKVimbo.bundle/" + name + "@2x.png"; none when missing.
    static ui::ImagePtr getBundleImage(const std::string& imageName);

    static std::string getDeviceUUID();
    static std::string getCurrentTimeStr(const std::string& format);
    static std::string getPasteTimeStr(const std::string& format, std::int64_t seconds);

    static bool checkNSDictionaryIsNull(const platform::Value& value);
    // "lon,lat" gives {"lon": before the first comma, "lat": after it};
    // none for a null text or one without a comma.
    static platform::Value getCutCoordByNSString(const std::optional<std::string>& text);

    struct Coordinate {
        double latitude = 0;
        double longitude = 0;
    };
    static float distanceFromPointX(Coordinate start, Coordinate end);

    static std::optional<std::string> getLoginAccount(std::int32_t type);
    // Type 3 writes "vimboLoginAccount", type 2 "zkLoginAccount"; none removes.
    static void setLoginAccount(const std::optional<std::string>& account, std::int32_t type);
    static std::optional<std::string> getLoginPasswd(std::int32_t type);
    // Only type 2 keeps a password ("zkLoginPasswd", secure store).
    static void setLoginPasswd(const std::optional<std::string>& password, std::int32_t type);

    // Seeds the old city's name and code and the last position where they
    // are missing, then hands the new store's current account to the old
    // store (ZKOldPubInterface setLoginAccount:).
    static void initFirstCity();
};
