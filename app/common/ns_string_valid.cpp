/*
 * Tests a text with one anchored pattern; an empty text fails.
 */
#include "app/common/ns_string_valid.h"

#include "platform/text/regular_expression.h"

bool NSStringValid::isChinese(std::string_view text) {
    return platform::matchesRegex(text, R"((^[\u4e00-\u9fa5]+$))");
}
