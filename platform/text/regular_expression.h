#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A range of a text in UTF-16 units. location is kNotFound (from utf16.h)
// for a capture group that took no part in a match.
struct TextRange {
    size_t location = 0;
    size_t length = 0;
    bool operator==(const TextRange&) const = default;
};

// A compiled ICU regular expression. Copies share the compiled pattern;
// matching is safe from several threads at once.
class RegularExpression {
public:
    struct Match {
        TextRange range;
        // groups[0] is the whole match, then each capture group in order.
        std::vector<TextRange> groups;
    };

    // nullopt (and the reason, when asked) for a pattern that does not compile.
    static std::optional<RegularExpression> make(std::string_view pattern, bool caseInsensitive = false,
                                                 std::string* error = nullptr);

    // True when the pattern matches the entire text.
    bool matchesEntirely(std::string_view text) const;
    // Every non-overlapping match, left to right.
    std::vector<Match> matches(std::string_view text) const;
    std::optional<Match> firstMatch(std::string_view text) const;

private:
    struct Compiled;
    explicit RegularExpression(std::shared_ptr<const Compiled> compiled);
    std::vector<Match> find(std::string_view text, bool firstOnly) const;
    std::shared_ptr<const Compiled> compiled_;
};

// The predicate "SELF MATCHES pattern": the pattern must match the whole text.
// An invalid pattern matches nothing.
bool matchesRegex(std::string_view text, std::string_view pattern);

}  // namespace platform
