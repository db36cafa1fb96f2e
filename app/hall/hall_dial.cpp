/*
 * Reduces displayed contact text to a number using plain string rules.
 */
#include "app/hall/hall_dial.h"

#include "platform/text/utf16.h"

namespace HallDial {

std::string dialable(std::string_view number) {
    std::string out;
    for (const char c : number)
        if ((c >= '0' && c <= '9') || c == '+' || c == '*' || c == '#' || c == '-') out.push_back(c);
    return out;
}

std::string firstListed(std::string_view text) {
    constexpr std::string_view kSeparator = "、";
    const auto at = text.find(kSeparator);
    return std::string(at == std::string_view::npos ? text : text.substr(0, at));
}

std::string departmentNumber(std::string_view text) {
    std::string cut = platform::substringToIndex(text, 12);
    // Removed after the cut, so hyphens count towards the 12 units: "010-12345678-9" is cut to
    // "010-12345678" and gives "01012345678".
    std::erase(cut, '-');
    return cut;
}

}  // namespace HallDial
