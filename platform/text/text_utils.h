#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The text without leading and trailing white space and line breaks: ASCII
// blanks and controls \t \n \v \f \r, and the Unicode spaces U+0085, U+00A0,
// U+1680, U+2000-U+200A, U+2028, U+2029, U+202F, U+205F and U+3000.
std::string trimWhitespace(std::string_view text);

// As the platform answers them, an empty prefix or suffix is never found.
bool hasPrefix(std::string_view text, std::string_view prefix);
bool hasSuffix(std::string_view text, std::string_view suffix);

// The pieces between separators, empty ones included: "a,,b" gives
// {"a", "", "b"}, "" gives {""}. An empty separator gives the whole text.
std::vector<std::string> split(std::string_view text, std::string_view separator);

// Every occurrence, left to right, without overlaps; an empty target changes
// nothing.
std::string replaceAll(std::string_view text, std::string_view target, std::string_view replacement);

// A text format of the platform's object form: each "%@" takes the next
// argument, "%%" is "%"; a "%@" without an argument left gives "(null)". The
// arguments go in as they are (a "%@" inside one is not read), so texts from
// outside can never act as a format.
std::string formatWithObjects(std::string_view format, std::initializer_list<std::string_view> arguments);

// ASCII letters only; other bytes are kept.
std::string toLowerAscii(std::string_view text);
std::string toUpperAscii(std::string_view text);
// Every letter in its lower-case form (Unicode case mapping, no locale
// rules); malformed UTF-8 gives the text unchanged.
std::string toLowerUnicode(std::string_view text);

}  // namespace platform
