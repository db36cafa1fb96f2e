// Plates and vehicle numbers as typed, in one normal form.
#include <gtest/gtest.h>

#include "framework/violations/plate_text.h"

namespace {

// Each row gives a typed text, its expected normal form and whether that form is a full plate.
// Bytes that are not UTF-8 become one replacement character each, so two bad bytes give two.
TEST(ViolationPlateText, TypedTextsHaveOneNormalForm) {
    struct Case {
        const char* typed;
        const char* normal;
        bool plate;
    } cases[] = {
        {"浙A12345", "浙A12345", true},
        {"浙a12345", "浙A12345", true},
        {"浙Ａ１２３４５", "浙A12345", true},          // full-width letters and digits
        {" 浙 a 8k2m1\t", "浙A8K2M1", true},           // blanks anywhere
        {"浙\u3000A12345", "浙A12345", true},          // an ideographic space
        {"浙A123", "浙A123", true},                    // five characters
        {"浙A12", "浙A12", false},
        {"浙A123456", "浙A123456", false},
        {"浙112345", "浙112345", false},                // no city letter
        {"XA12345", "XA12345", false},                  // no province
        {"浙A1/345", "浙A1/345", false},
        {"浙A1.345", "浙A1.345", false},
        {"浙A1&hpzl=01", "浙A1&HPZL=01", false},
        {"\xff\xfe", "\xef\xbf\xbd\xef\xbf\xbd", false},  // no UTF-8
        {"浙e \u0301", "浙\u00c9", false},              // a dropped blank lets the mark compose
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::string normal = zk::plate::normalised(c.typed);
        EXPECT_EQ(normal, c.normal);
        // Normalising must be stable: 浙A8K2M1 put through again stays 浙A8K2M1.
        EXPECT_EQ(zk::plate::normalised(normal), normal);
        EXPECT_EQ(zk::plate::isPlate(normal), c.plate);
    }
}

// prefixOf reads the start of a text and ignores what follows, while isPrefix accepts nothing
// after the letter.
TEST(ViolationPlateText, APrefixIsAProvinceAndALetter) {
    EXPECT_EQ(zk::plate::prefixOf("浙A12345"), (zk::plate::Prefix{"浙", "A"}));
    EXPECT_EQ(zk::plate::prefixOf("沪A"), (zk::plate::Prefix{"沪", "A"}));
    for (const char* text : {"", "浙", "浙1", "A浙", "/.", "浙/"}) EXPECT_FALSE(zk::plate::prefixOf(text)) << text;
    EXPECT_TRUE(zk::plate::isPrefix("琼Z"));
    EXPECT_FALSE(zk::plate::isPrefix("琼Z1"));
}

TEST(ViolationPlateText, NumbersAreLettersAndDigits) {
    EXPECT_TRUE(zk::plate::isVehicleNumber(zk::plate::normalised("lsvau2180e24l7x21")));
    // An empty number passes, so this check does not tell whether a number is required.
    EXPECT_TRUE(zk::plate::isVehicleNumber(""));
    // Each text fails by its one sign alone: the blank in "6538 2&" is dropped, and the full-width
    // digits fold to plain ones.
    for (const char* text : {"6538 2&", "65382=", "6538%1", "６５３８２１-"})
        EXPECT_FALSE(zk::plate::isVehicleNumber(zk::plate::normalised(text))) << text;
}

}  // namespace
