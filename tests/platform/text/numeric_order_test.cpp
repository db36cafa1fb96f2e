/*
 * Checks a text comparison that reads runs of digits as numbers and compares the rest by UTF-16
 * unit. compareNumericAware may call two different texts equal; numericAwareLess separates those,
 * so it can be used for sorting.
 */
#include "platform/text/numeric_order.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(TextNumericOrder, DigitRunsCompareByValue) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    // "1.9" sorts before "1.10" because 9 < 10. The long digit runs exceed a 64-bit integer, so a
    // comparison that converted them to one would overflow.
    const Case cases[] = {
        {"k2", "k10", -1},
        {"k10", "k9", 1},
        {"k02", "k2", 0},
        {"1.9", "1.10", -1},
        {"2.0.10", "2.0.1", 1},
        {"a", "b", -1},
        {"ab", "a", 1},
        {"a1b", "a1", 1},
        {"99999999999999999999999", "100000000000000000000000", -1},
        {"acceptBizNo", "bankCardNo", -1},
        {"reqDate", "reqJrnNo", -1},
        {"Z", "a", -1},  // code units, not letters
        // UTF-16 units: U+FF21 sorts after U+1F600's lead surrogate (D83D).
        {"\xEF\xBC\xA1", "\xF0\x9F\x98\x80", 1},
        {"", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        const int r = compareNumericAware(c.a, c.b);
        // Only the sign of the result counts, so it is reduced to -1, 0 or 1 first: a result of 5
        // would become 1.
        EXPECT_EQ((r > 0) - (r < 0), c.sign);
        EXPECT_EQ(compareNumericAware(c.b, c.a) == 0, c.sign == 0);
    }
}

TEST(TextNumericOrder, LessIsATotalOrder) {
    std::vector<std::string> names = {"k10", "k2", "k02", "txCode", "k1", "version", "k002"};
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return numericAwareLess(a, b); });
    // "k002", "k02" and "k2" have equal numbers, and std::sort promises no order among equivalent
    // elements. This fixed order therefore needs a tie-break in numericAwareLess.
    EXPECT_EQ(names, (std::vector<std::string>{"k1", "k002", "k02", "k2", "k10", "txCode", "version"}));
    EXPECT_FALSE(numericAwareLess("k2", "k2"));
}

}  // namespace
}  // namespace platform
