/*
 * Checks the text tests and digests of Helper against tables of literal inputs and results. The
 * functions are called directly, with no fixture or shared state, and the table loops print the
 * input of a failing row.
 */
#include "app/common/helper.h"

#include <gtest/gtest.h>

using platform::Value;

TEST(Helper, ValidateMobileAcceptsTheCarrierBlocks) {
    struct Case {
        const char* number;
        bool valid;
    };
    const Case cases[] = {
        {"13412345678", true},   // 134 block
        {"17012345678", true},   // 170 block
        {"13312345678", true},
        {"18912345678", true},
        {"15412345678", false},  // 154 is in no block
        {"18112345678", false},
        {"12012345678", false},  // starts with 12
        {"1341234567", false},   // 10 digits
        {"134123456789", false}, // 12 digits
        {"013412345678", false}, // no leading 0 here
        {"1341234567a", false},
        {"", false},
    };
    // The whole text must be eleven digits, and the first three decide the block: 134 passes, 154
    // does not.
    for (const auto& c : cases) EXPECT_EQ(Helper::validateMobile(c.number), c.valid) << c.number;
}

TEST(Helper, CheckUserIdCardTakesFifteenOrEighteenCharacters) {
    struct Case {
        const char* id;
        bool valid;
    };
    const Case cases[] = {
        {"110101199003071234", true},
        {"11010119900307123x", true},
        {"11010119900307123X", true},
        {"110101900307123", true},     // 15 digits
        {"1101011990030712", false},   // 16
        {"1101011990030712345", false},// 19
        {"11010119900307123y", false},
        {"x11010119900307123", false},
        {"", false},
    };
    // Length and characters count, not the check digit: the same 17 digits pass with 4, x and X at
    // the end. The letter is accepted in last place only.
    for (const auto& c : cases) EXPECT_EQ(Helper::checkUserIdCard(c.id), c.valid) << c.id;
}

TEST(Helper, ValidateNotNullRejectsOnlyAbsentNullAndEmptyText) {
    EXPECT_FALSE(Helper::validateNotNull(Value()));
    EXPECT_FALSE(Helper::validateNotNull(Value::null()));
    EXPECT_FALSE(Helper::validateNotNull(Value("")));
    // Text is not trimmed, so a single space counts as a value, as do zero, false and empty
    // containers.
    EXPECT_TRUE(Helper::validateNotNull(Value(" ")));
    EXPECT_TRUE(Helper::validateNotNull(Value(0)));
    EXPECT_TRUE(Helper::validateNotNull(Value(false)));
    EXPECT_TRUE(Helper::validateNotNull(Value::array()));
    EXPECT_TRUE(Helper::validateNotNull(Value::object()));
    const Value reply = *Value::parseJSON(R"({"name": null, "code": ""})");
    EXPECT_FALSE(Helper::validateNotNull(reply["name"]));
    EXPECT_FALSE(Helper::validateNotNull(reply["code"]));
    // A missing key reads as an absent value, so a field of a reply can be tested without asking
    // first whether it exists.
    EXPECT_FALSE(Helper::validateNotNull(reply["missing"]));
}

TEST(Helper, DigestsAreLowerCaseHexOfTheUtf8Bytes) {
    struct Case {
        const char* text;
        const char* md5;
        const char* sha1;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"你好，世界", "dbefd3ada018615b35588a01e216ae6e", "3becb03b015ed48050611c8d7afe4b88f70d5a20"},
        {"密码123", "d18902dd4cc8df459a9e769dc749888d", "2888b30ad91c749c005ded5d30cfe63cf4a766ab"},
    };
    for (const auto& c : cases) {
        // The comparison is exact, so upper-case digits would fail, and the Chinese rows would
        // fail if another encoding were hashed.
        EXPECT_EQ(Helper::md5(c.text), c.md5) << c.text;
        EXPECT_EQ(Helper::sha1(c.text), c.sha1) << c.text;
    }
}
