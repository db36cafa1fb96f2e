/*
 * Prepares history texts for display: parts that isNullText recognises vanish, so "A", "(null)",
 * "B" join to "AB", and null parts alone give an empty string.
 */
#include "framework/core/history/recent_history.h"

#include "framework/core/shared/framework_values.h"

namespace zk {

std::string historyText(std::string_view text) { return isNullText(text) ? std::string() : std::string(text); }

std::string historyJoined(std::initializer_list<std::string_view> parts) {
    std::string joined;
    for (const auto part : parts)
        if (!isNullText(part)) joined.append(part);
    return joined;
}

}  // namespace zk
