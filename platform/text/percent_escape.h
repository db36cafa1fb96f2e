#pragma once

#include <string>
#include <string_view>

namespace platform {

// Percent-escaping, upper-case hex, byte by byte of the UTF-8 text.
//
// escapeAddress: for a whole address. Leaves every printable ASCII character
// except  " < > \ ^ ` { | }  (so letters, digits, - . _ ~, the URL punctuation
// ! * ' ( ) ; : @ & = + $ , / ? # [ ] and % itself stay as they are);
// escapes space, controls (00-1F, 7F), those eight characters and every
// non-ASCII byte. An already escaped address is left unchanged.
std::string escapeAddress(std::string_view text);

// escapeFormValue: for one field name or value of a form body. Leaves exactly
// A-Z a-z 0-9 - . _ and escapes everything else, "~" and space ("%20")
// included.
std::string escapeFormValue(std::string_view text);

// Turns each "%XX" (either case of hex) back into its byte. A "%" not followed
// by two hex digits is kept as it is. "+" stays "+".
std::string percentDecode(std::string_view text);
// Like percentDecode, but "+" is a space, as in a form body.
std::string formDecode(std::string_view text);

}  // namespace platform
