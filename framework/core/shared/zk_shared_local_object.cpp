/*
 * Holds the layout, picture, time and distance helpers of the newer screens, some of which
 * ZKOldSharedInterface forwards to. The calls are independent of one another; the one state they
 * keep is the navigation-bar colour in the user defaults.
 */
#include "framework/core/shared/zk_shared_local_object.h"

#include <cmath>

#include "framework/core/shared/framework_values.h"
#include "framework/core/shared/navi_bar_pieces.h"
#include "platform/date/date_formatter.h"
#include "platform/device/device_info.h"
#include "platform/runtime/clock.h"
#include "platform/store/user_defaults.h"
#include "platform/ui/screen.h"

// None is written as black rather than removing the key; the text is not checked to be a valid hex
// colour.
void ZKSharedLocalObject::setNaviBackGroundColorWithHex(const std::optional<std::string>& hex) {
    platform::UserDefaults::standard().setString(kNaviColourKey, hex.value_or("000000"));
}

std::string ZKSharedLocalObject::getNaviBackGroundHexColor() {
    return platform::UserDefaults::standard().stringForKey(kNaviColourKey).value_or("000000");
}

ui::Font ZKSharedLocalObject::getCustomFontSize(float size, unsigned) { return ui::Font::systemFont(size); }

float ZKSharedLocalObject::getScaleForViewWidth() {
    return static_cast<float>(ui::Screen::main().bounds().size.width / 320.0);
}
float ZKSharedLocalObject::getScaleForViewHeight() {
    return static_cast<float>(ui::Screen::main().bounds().size.height / 640.0);
}
float ZKSharedLocalObject::getScaleForDesigner() { return 0.5f; }

ui::ImagePtr ZKSharedLocalObject::getImageFromBundleName(const std::optional<std::string>& bundleName, int format,
                                                         const std::optional<std::string>& imageName, int size) {
    // Both names are dereferenced below, so this test has to come first.
    if (zk::isNullText(bundleName) || zk::isNullText(imageName)) return nullptr;
    const char* suffix = size == 1 ? "" : size == 3 ? "@3x" : "@2x";
    const char* extension = format == 2 ? ".jpg" : ".png";
    return zk::bundleImage(*bundleName + ".bundle", *imageName + suffix + extension);
}

std::string ZKSharedLocalObject::getDeviceUUID() { return platform::DeviceInfo::current().identifierForVendor(); }

std::string ZKSharedLocalObject::getCurrentTimeStr(const std::string& format) { return zk::timeText(format); }

std::string ZKSharedLocalObject::getPasteTimeStr(const std::string& format, std::int64_t seconds) {
    return zk::timeText(format, static_cast<double>(seconds));
}

// A result of 0 is ambiguous: the text did not parse, the time is less than a minute away, or the
// count does not fit the return type.
std::int32_t ZKSharedLocalObject::getDiffrenceTime(const std::string& time) {
    platform::DateFormatter formatter("yyyy-MM-dd HH:mm:ss");
    formatter.setLocale("en_US");
    const auto then = formatter.date(time);
    if (!then) return 0;
    // Truncation goes towards zero on both sides of now: 119 seconds ago gives 1, and 119 seconds
    // ahead gives -1.
    const double minutes = std::trunc((platform::now() - *then) / 60.0);
    // Converting a double outside the int32 range is undefined in C++, so the range is tested
    // before the cast.
    if (minutes > 2147483647.0 || minutes < -2147483648.0) return 0;
    return static_cast<std::int32_t>(minutes);
}

// Float arguments round the coordinates before the distance is taken; the ZKOldSharedInterface
// variant passes doubles, so the two can differ slightly for the same points.
float ZKSharedLocalObject::distanceFromPointX(float startLat, float startLon, float endLat, float endLon) {
    return zk::distanceMetres(startLat, startLon, endLat, endLon);
}
