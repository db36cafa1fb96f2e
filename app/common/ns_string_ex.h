#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/crypto/bytes.h"
#include "platform/runtime/clock.h"

// Text checks and small text tools shared by the screens.
class NSStringEx {
public:
    // A new random UUID: 36 characters, upper-case hex in groups 8-4-4-4-12.
    static std::string stringWithUUID();

    // Mainland mobile number, optionally with a leading "0".
    static bool isValidateMobile(std::string_view text);
    static bool isValidateEmail(std::string_view text);
    // 6 to 16 ASCII letters and digits. Logs the expression it checks with.
    static bool isValidatePassword(std::string_view text);
    // A letter and five letters, digits or "_". Logs the expression.
    static bool validateCarNo(std::string_view text);
    // True when something is left after removing every space and line feed.
    static bool isValidateContent(std::string_view text);

    // Resolves the escapes of a quoted text: \uXXXX and \UXXXX (up to four
    // hex digits, surrogate pairs joined), \a \b \f \n \r \t \v, octal \ooo,
    // and a backslash before any other character stands for that character.
    // A literal backslash-r-backslash-n left afterwards becomes a line feed.
    // nullopt when the text cannot be read that way (a trailing lone
    // backslash, \U without digits, a backslash before a double quote,
    // ill-formed UTF-8).
    static std::optional<std::string> replaceUnicode(std::string_view text);

    // The bytes as UTF-8 text without any "\n\n \n", encoded again; nullopt
    // when the bytes are not UTF-8.
    static std::optional<platform::Bytes> filterSpecialChar(std::span<const std::uint8_t> data);

    // Parsing with "yyyy-MM-dd HH:mm:ss" (or the given format) in the
    // device's zone and locale; nullopt when the text does not parse.
    static std::optional<platform::TimeInterval> dateFromString(std::string_view text);
    static std::optional<platform::TimeInterval> dateFromStringWithFormat(std::string_view text,
                                                                           std::string_view format);
    // Milliseconds since 1970 of a "yyyy-MM-dd HH:mm:ss" text; 0 when it
    // does not parse.
    static double timeIntervalSince1970FromString(std::string_view text);
};
