/*
 * Takes one array of mixed values through propertyListXML and back through parsePropertyList,
 * checks that malformed texts yield no value, and repeats the round trip through a file in a
 * sandbox home.
 */
#include "platform/value/property_list.h"

#include <gtest/gtest.h>

#include "tests/support/sandbox_home.h"

namespace {

using platform::Value;

TEST(PropertyList, ValuesSurviveAWriteAndARead) {
    const Value value = Value::array({Value("a & <b>"), Value(42), Value(2.5), Value(true), Value(false),
                                      Value::object({{"title", "政务厅"}, {"list", Value::array({Value("x")})}}),
                                      Value::bytes({0, 1, 254}), Value::date(1700000000)});
    auto back = platform::parsePropertyList(platform::propertyListXML(value));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->toJSON(), value.toJSON());
    // JSON shows bytes as base64 text and a date as a bare number, so the comparison above could
    // not tell them from a string or a double. The typed accessors can.
    EXPECT_EQ((*back)[6].byteData(), (Value::Bytes{0, 1, 254}));
    EXPECT_EQ((*back)[7].dateValue(), 1700000000);
}

TEST(PropertyList, MalformedTextsReadAsNothing) {
    const char* bad[] = {
        "",
        "not xml",
        "<plist><array><string>open</array></plist>",     // not well formed
        "<other><array/></other>",                       // not a property list
        "<plist><dict><string>x</string></dict></plist>",  // a value without its key
        "<plist><array><integer>ten</integer></array></plist>",
        "<plist></plist>",
    };
    for (const char* text : bad) EXPECT_FALSE(platform::parsePropertyList(text)) << text;
}

TEST(PropertyList, FilesAreWrittenWhole) {
    SandboxHome home;
    const std::string path = home.file("list.plist");
    // Nothing is written yet: a missing file has to read as no value, not as an empty list.
    EXPECT_FALSE(platform::readPropertyListFile(path));
    ASSERT_TRUE(platform::writePropertyListFile(path, Value::array({Value("10001")})));
    auto read = platform::readPropertyListFile(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->toJSON(), R"(["10001"])");
}

}  // namespace
