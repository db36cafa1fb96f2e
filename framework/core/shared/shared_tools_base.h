#pragma once

#include <optional>
#include <string>

#include "framework/core/shared/framework_values.h"

namespace zk {

// What ZKSharedLocalObject, ZKOldSharedInterface and ZKInfSharedObject offer
// alike: each derives these class operations from here.
struct SharedToolsBase {
    static bool checkStringisNULL(const platform::Value& value) { return isNullText(value); }
    static bool checkStringisNULL(const std::optional<std::string>& text) { return isNullText(text); }
    static bool checkStringisNULL(const std::string& text) { return isNullText(std::string_view(text)); }
    static bool checkStringisNULL(const char* text) { return !text || isNullText(std::string_view(text)); }

    static ui::Color colorWithHexString(const std::string& hex) { return colourFromHex(hex); }
    static double rad(double degrees) { return zk::rad(degrees); }
};

}  // namespace zk
