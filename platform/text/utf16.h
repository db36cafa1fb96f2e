#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Texts are UTF-8 throughout; lengths, indices and ranges are counted in
// UTF-16 units, as the platform counts them (a character outside the Basic
// Multilingual Plane, such as most emoji, is two units).
//
// Ill-formed input: every byte that does not start a well-formed UTF-8
// sequence stands for one U+FFFD (one unit), and is written out as U+FFFD
// wherever a text is produced. Nothing here throws or crashes on bad bytes.
//
// Ranges never split a surrogate pair: a boundary (start or end) that falls
// between the two halves of a pair moves back to the start of the pair. So
// substringToIndex(t, i) + substringFromIndex(t, i) is always t, and a range
// that asks for only the second half of a pair gets the whole character.
// Positions past the end are clamped to the end.

inline constexpr size_t kNotFound = static_cast<size_t>(-1);

size_t utf16Length(std::string_view text);
std::string utf16Substring(std::string_view text, size_t location, size_t length);
std::string substringFromIndex(std::string_view text, size_t index);
std::string substringToIndex(std::string_view text, size_t index);
// The UTF-16 unit at the index (possibly half of a pair); 0 past the end.
char16_t characterAt(std::string_view text, size_t index);

std::u16string utf8ToUtf16(std::string_view text);
// Unpaired surrogates become U+FFFD.
std::string utf16ToUtf8(std::u16string_view text);

// True when every byte belongs to a well-formed UTF-8 sequence.
bool isValidUtf8(std::string_view text);
// The text with every ill-formed byte replaced by U+FFFD.
std::string sanitizeUtf8(std::string_view text);

// Byte offset in the UTF-8 text of a UTF-16 position (after the boundary rule
// above; clamped to the end).
size_t utf8OffsetOfUtf16Index(std::string_view text, size_t index);

}  // namespace platform
