/*
 * Sorts texts into the 27 sections of an alphabetical index by looking at their first code point
 * only. The constructor builds the titles in the order that sectionForString() counts in, so a
 * letter's offset from 'A' is also its title's index, and kLetters (26) is the index of "#".
 */
#include "platform/ui/indexed_collation.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace ui {

namespace {

constexpr int kLetters = 26;

// The Latin base letter of a code point (0..25), or -1.
int baseLetter(UChar32 c) {
    if (c >= 'a' && c <= 'z') return c - 'a';
    if (c >= 'A' && c <= 'Z') return c - 'A';
    UErrorCode status = U_ZERO_ERROR;
    // Compatibility decomposition puts the base letter first: é becomes e plus an accent and gives
    // 4, full-width Ａ becomes A and gives 0. The instance belongs to ICU and must not be deleted.
    const icu::Normalizer2* fold = icu::Normalizer2::getNFKDInstance(status);
    if (U_FAILURE(status) || !fold) return -1;
    icu::UnicodeString decomposed = fold->normalize(icu::UnicodeString(c), status);
    if (U_FAILURE(status) || decomposed.isEmpty()) return -1;
    const UChar32 base = decomposed.char32At(0);
    if (base >= 'a' && base <= 'z') return base - 'a';
    if (base >= 'A' && base <= 'Z') return base - 'A';
    return -1;
}

}  // namespace

IndexedCollation::IndexedCollation() {
    for (char c = 'A'; c <= 'Z'; ++c) titles_.emplace_back(1, c);
    titles_.emplace_back("#");
}

const IndexedCollation& IndexedCollation::currentCollation() {
    static const IndexedCollation collation;
    return collation;
}

int IndexedCollation::sectionForString(std::string_view text) const {
    if (text.empty()) return kLetters;
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    if (unicode.isEmpty()) return kLetters;
    // char32At joins a surrogate pair into one code point, so characters beyond the 16-bit range
    // are looked up whole.
    const int letter = baseLetter(unicode.char32At(0));
    return letter < 0 ? kLetters : letter;
}

}  // namespace ui
