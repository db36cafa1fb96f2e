/*
 * Finds grapheme cluster boundaries in UTF-8 text and uses them, with UTF-16 positions, to pick
 * what one deletion removes and to cut a text into characters. Both cluster functions read the
 * list made by boundaries(), which converts and scans the whole text on each call, so no state is
 * kept between calls. Replacement skips the clusters: it clamps its range and joins the two outer
 * parts around the new text.
 */
#include "platform/ui/text_input.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>

#include "platform/text/utf16.h"

namespace ui {

namespace {

// The grapheme boundaries of the text in UTF-16 units, 0 and the length
// included. Without ICU's break iterator, code points stand in.
std::vector<std::size_t> boundaries(std::string_view text) {
    const std::u16string units = platform::utf8ToUtf16(text);
    std::vector<std::size_t> out{0};
    if (units.empty()) return out;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_SUCCESS(status) && it) {
        // This string aliases the buffer of units instead of copying it, so units must stay alive
        // and unchanged while the iterator runs.
        const icu::UnicodeString ustr(false, reinterpret_cast<const UChar*>(units.data()),
                                      static_cast<int32_t>(units.size()));
        it->setText(ustr);
        for (int32_t b = it->next(); b != icu::BreakIterator::DONE; b = it->next())
            out.push_back(static_cast<std::size_t>(b));
    } else {
        for (std::size_t i = 0; i < units.size();) {
            // A surrogate without its partner counts as one unit. A letter followed by a surrogate
            // pair gives the cuts 0, 1, 3.
            const bool pair = units[i] >= 0xD800 && units[i] <= 0xDBFF && i + 1 < units.size() &&
                              units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF;
            i += pair ? 2 : 1;
            out.push_back(i);
        }
    }
    // Callers take the last entry as the text length, so it must be there even if the iterator
    // stopped short.
    if (out.back() != units.size()) out.push_back(units.size());
    return out;
}

}  // namespace

Range clampRange(Range range, std::size_t length) {
    const std::size_t location = std::min(range.location, length);
    // Comparing with the remainder avoids adding location and length, which could overflow. With
    // length 5, {3, 10} becomes {3, 2} and {9, 2} becomes {5, 0}.
    const std::size_t len = std::min(range.length, length - location);
    return {location, len};
}

Range composedCharacterRangeBefore(std::string_view text, std::size_t index) {
    const auto b = boundaries(text);
    index = std::min(index, b.back());
    if (index == 0) return {0, 0};
    // The last boundary before the index.
    std::size_t start = 0;
    // With cuts 0, 1, 3 an index of 3 gives {1, 2}. An index of 2, inside the last cluster, gives
    // {1, 1}: only the part before the index.
    for (std::size_t v : b) {
        if (v >= index) break;
        start = v;
    }
    return {start, index - start};
}

std::vector<std::string> composedCharacters(std::string_view text) {
    const auto b = boundaries(text);
    std::vector<std::string> out;
    // Each pair of neighbouring cuts bounds one character; an empty text has the single cut 0 and
    // yields an empty list.
    for (std::size_t i = 1; i < b.size(); ++i)
        out.push_back(platform::utf16Substring(text, b[i - 1], b[i] - b[i - 1]));
    return out;
}

std::string replacingCharacters(std::string_view text, Range range, std::string_view replacement) {
    // After clamping, a range past the end appends, and one of length zero inserts without
    // removing anything.
    const Range r = clampRange(range, platform::utf16Length(text));
    std::string out = platform::substringToIndex(text, r.location);
    out.append(replacement);
    out.append(platform::substringFromIndex(text, r.end()));
    return out;
}

}  // namespace ui
