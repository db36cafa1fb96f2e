/*
 * Searches for an exact, case-sensitive substring.
 */
#include "app/common/string_contains.h"

bool containsString(std::string_view text, std::optional<std::string_view> needle) {
    // find() reports an empty needle at position 0, so it is turned away first.
    if (!needle || needle->empty()) return false;
    return text.find(*needle) != std::string_view::npos;
}
