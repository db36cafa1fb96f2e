/*
 * Runs pairs of version strings through compareVersions and looks only at the sign of each result,
 * then checks that isVersionNewer is strict.
 */
#include "app/shell/version_compare.h"

#include <gtest/gtest.h>

TEST(VersionCompare, DigitRunsCompareAsNumbers) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    } cases[] = {
        {"1.10", "1.9", 1},     {"1.9", "1.10", -1},   {"2.0", "1.9.9", 1}, {"2.0.10", "2.0.1", 1},
        {"2.0.1", "2.0.1", 0},  {"1.0", "1.0.1", -1},  {"0", "1.0", -1},    {"1.01", "1.1", 0},
        {"99999999999999999999.1", "99999999999999999999.0", 1},            {"", "", 0},
        {"1.2a", "1.2b", -1},
    };
    for (const auto& c : cases) {
        int got = compareVersions(c.a, c.b);
        // Folds a result of any size into -1, 0 or 1, so 5 and 1 both match 1.
        EXPECT_EQ((got > 0) - (got < 0), c.expected) << c.a << " vs " << c.b;
    }
    EXPECT_TRUE(isVersionNewer("1.10", "1.9"));
    EXPECT_FALSE(isVersionNewer("1.9", "1.9"));
}
