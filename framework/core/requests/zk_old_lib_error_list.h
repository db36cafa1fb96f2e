#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/value/value.h"

// The older layer's result dictionary: "errCode" (six digits; left out when
// none), "errInfo" (the code's text, "未知错误" for a code not in the table)
// and "outInfo" (the payload, left out when none).
class ZKOldLibErrorList {
public:
    ZKOldLibErrorList() = delete;

    static platform::Value getErrorInfo(const std::optional<std::string>& code, const platform::Value& payload = {});
    static std::string_view textOfCode(std::string_view code);
};
