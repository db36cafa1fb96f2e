/*
 * Runs ICU regular expressions on UTF-8 text by converting pattern and text to UTF-16. make
 * compiles the pattern once into a shared, unchanging Compiled; matchesEntirely and find each
 * clone it, attach the converted text and search. Results are therefore offsets in UTF-16 units,
 * not bytes of the caller's UTF-8 text.
 */
#include "platform/text/regular_expression.h"

#include <unicode/uregex.h>
#include <unicode/utypes.h>

#include "platform/text/utf16.h"

namespace platform {
namespace {

struct RegexCloser {
    void operator()(URegularExpression* re) const { uregex_close(re); }
};
using RegexHandle = std::unique_ptr<URegularExpression, RegexCloser>;

}  // namespace

// The compiled pattern is never matched directly: ICU regex objects hold the
// matcher state, so each search runs on a cheap clone.
struct RegularExpression::Compiled {
    RegexHandle pattern;
};

// Private, so objects come from make or from copies, and compiled_ starts out holding a compiled
// pattern.
RegularExpression::RegularExpression(std::shared_ptr<const Compiled> compiled) : compiled_(std::move(compiled)) {}

std::optional<RegularExpression> RegularExpression::make(std::string_view pattern, bool caseInsensitive,
                                                         std::string* error) {
    const std::u16string source = utf8ToUtf16(pattern);
    UParseError parseError{};
    UErrorCode status = U_ZERO_ERROR;
    RegexHandle re(uregex_open(source.data(), static_cast<int32_t>(source.size()),
                               caseInsensitive ? UREGEX_CASE_INSENSITIVE : 0, &parseError, &status));
    // The handle already owns whatever ICU returned, so leaving here releases it. A negative
    // offset means no position is known and is left out of the message.
    if (U_FAILURE(status) || !re) {
        if (error) {
            *error = std::string("invalid regular expression: ") + u_errorName(status);
            if (parseError.offset >= 0) *error += " at offset " + std::to_string(parseError.offset);
        }
        return std::nullopt;
    }
    auto compiled = std::make_shared<Compiled>();
    compiled->pattern = std::move(re);
    return RegularExpression(std::move(compiled));
}

bool RegularExpression::matchesEntirely(std::string_view text) const {
    UErrorCode status = U_ZERO_ERROR;
    RegexHandle re(uregex_clone(compiled_->pattern.get(), &status));
    if (U_FAILURE(status)) return false;
    // ICU keeps a pointer to this text instead of copying it, so units must stay alive and
    // unchanged until matching is done.
    const std::u16string units = utf8ToUtf16(text);
    uregex_setText(re.get(), units.data(), static_cast<int32_t>(units.size()), &status);
    if (U_FAILURE(status)) return false;
    const UBool whole = uregex_matches(re.get(), 0, &status);
    return U_SUCCESS(status) && whole;
}

// An ICU failure ends the search and returns the matches completed so far; the one being filled is
// dropped. An empty result can thus mean either no match or a failure.
std::vector<RegularExpression::Match> RegularExpression::find(std::string_view text, bool firstOnly) const {
    std::vector<Match> found;
    UErrorCode status = U_ZERO_ERROR;
    RegexHandle re(uregex_clone(compiled_->pattern.get(), &status));
    if (U_FAILURE(status)) return found;
    const std::u16string units = utf8ToUtf16(text);
    uregex_setText(re.get(), units.data(), static_cast<int32_t>(units.size()), &status);
    if (U_FAILURE(status)) return found;
    const int32_t groupCount = uregex_groupCount(re.get(), &status);
    // findNext continues after the previous match and moves on past empty matches, so the loop
    // ends even for a pattern such as "a*".
    while (U_SUCCESS(status) && uregex_findNext(re.get(), &status) && U_SUCCESS(status)) {
        Match match;
        // Group 0 is the whole match and is not included in groupCount, hence the "<=".
        for (int32_t g = 0; g <= groupCount; ++g) {
            const int32_t start = uregex_start(re.get(), g, &status);
            const int32_t end = uregex_end(re.get(), g, &status);
            if (U_FAILURE(status)) return found;
            // ICU gives -1 for a group that took no part. "(a)|(b)" on "xb" yields {1, 1},
            // {kNotFound, 0}, {1, 1}.
            if (start < 0) {
                match.groups.push_back({kNotFound, 0});
            } else {
                match.groups.push_back({static_cast<size_t>(start), static_cast<size_t>(end - start)});
            }
        }
        match.range = match.groups.front();
        found.push_back(std::move(match));
        if (firstOnly) break;
    }
    return found;
}

std::vector<RegularExpression::Match> RegularExpression::matches(std::string_view text) const {
    return find(text, false);
}

std::optional<RegularExpression::Match> RegularExpression::firstMatch(std::string_view text) const {
    auto found = find(text, true);
    if (found.empty()) return std::nullopt;
    return std::move(found.front());
}

bool matchesRegex(std::string_view text, std::string_view pattern) {
    // Compiles the pattern on every call; for many texts, keep one RegularExpression and call
    // matchesEntirely.
    const auto re = RegularExpression::make(pattern);
    return re && re->matchesEntirely(text);
}

}  // namespace platform
