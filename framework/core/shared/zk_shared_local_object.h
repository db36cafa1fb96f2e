#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "framework/core/shared/shared_tools_base.h"
#include "platform/ui/color.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/value/value.h"

// The newer screens' shared tools (class operations only, any thread):
// layout scales, fonts, bundle pictures, time texts, distances and the
// stored navigation-bar colour; the null check, hex colours and rad() come
// from SharedToolsBase.
class ZKSharedLocalObject : public zk::SharedToolsBase {
public:
    ZKSharedLocalObject() = delete;

    static constexpr const char* kNaviColourKey = "zkSharedNaviBackGroundColor";

    // None stores "000000".
    static void setNaviBackGroundColorWithHex(const std::optional<std::string>& hex);
    // The stored colour, or "000000" before any.
    static std::string getNaviBackGroundHexColor();

    static ui::Font getCustomFontSize(float size, unsigned type);
    static float getScaleForViewWidth();   // screen width / 320
    static float getScaleForViewHeight();  // screen height / 640
    static float getScaleForDesigner();    // 0.5

    // bundleName + ".bundle/" + name + suffix + extension in the main bundle:
    // format 2 ".jpg", any other ".png"; size 1 no suffix, 3 "@3x", any other
    // "@2x". None when either name is null or the file is missing.
    static ui::ImagePtr getImageFromBundleName(const std::optional<std::string>& bundleName, int format,
                                               const std::optional<std::string>& imageName, int size);

    static std::string getDeviceUUID();
    // Now (and `seconds` from now) in the pattern, in the device's zone,
    // locale and calendar.
    static std::string getCurrentTimeStr(const std::string& format);
    static std::string getPasteTimeStr(const std::string& format, std::int64_t seconds);
    // Whole minutes from a "yyyy-MM-dd HH:mm:ss" time to now (positive for a
    // past time); 0 for a text that is no such time.
    static std::int32_t getDiffrenceTime(const std::string& time);

    static float distanceFromPointX(float startLat, float startLon, float endLat, float endLon);
};
