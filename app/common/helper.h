#pragma once

#include <string>
#include <string_view>

#include "platform/value/value.h"

// Shared input checks and digests.
class Helper {
public:
    // Any mainland mobile block, or one of the three carriers' blocks.
    static bool validateMobile(std::string_view mobile);
    // 15 digits, or 17 digits followed by a digit, "X" or "x". The check
    // digit is not computed.
    static bool checkUserIdCard(std::string_view idCard);
    // False for an absent value, the null value and the empty text; values of
    // any other kind count as present.
    static bool validateNotNull(const platform::Value& value);

    // Lower-case hexadecimal digests of the text's UTF-8 bytes.
    static std::string md5(std::string_view text);
    static std::string sha1(std::string_view text);
};
