/*
 * Draws 200 texts from uuidString() and checks their length, their upper-case version 4 form and
 * that none repeats.
 */
#include "platform/text/uuid.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/text/regular_expression.h"

namespace platform {
namespace {

TEST(Uuid, UpperCaseVersionFourTexts) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string id = uuidString();
        // 32 hex digits in groups of 8, 4, 4, 4 and 12, plus 4 hyphens.
        ASSERT_EQ(id.size(), 36u);
        EXPECT_TRUE(matchesRegex(id, "[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}")) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 200u);
}

}  // namespace
}  // namespace platform
