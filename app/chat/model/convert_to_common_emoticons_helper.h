#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Value;
}

// Chat texts travel with 35 emoji replaced by short bracketed ASCII codes
// ("😃" as "[:D]") and are shown with the codes turned back. Both
// directions apply one fixed table, row by row, each row a literal
// replace-all over the whole text. No code contains another code and no
// emoji is part of a code, so one pass is final and the row order changes
// nothing. Pure functions, any thread.
class ConvertToCommonEmoticonsHelper {
public:
    struct Pair {
        std::string_view emoji;  // one character, UTF-8
        std::string_view code;   // plain ASCII
    };
    // The table, in the order the conversions apply it.
    static const std::vector<Pair>& table();

    // Every emoji of the table replaced by its code.
    static std::string convertToCommonEmoticons(std::string_view text);
    // Every code of the table replaced by its emoji.
    static std::string convertToSystemEmoticons(std::string_view text);
    static std::string convertToSystemEmoticons(const std::string& text) {
        return convertToSystemEmoticons(std::string_view(text));
    }
    static std::string convertToSystemEmoticons(const char* text) {
        return convertToSystemEmoticons(std::string_view(text));
    }
    // Any value: one that is not a text (absent, null, a number, ...) gives "".
    static std::string convertToSystemEmoticons(const platform::Value& value);
};
