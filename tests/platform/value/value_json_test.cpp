/*
 * Checks the two text forms of a Value: plain JSON through parseJSON and toJSON, and the archive
 * through archive and unarchive. Plain JSON may lose a type, since 2.0 is written as 2 and bytes
 * become base64 text, while the archive has to restore each type in its table exactly. Both
 * readers return an empty result on bad input and put a reason into the string passed by pointer.
 * Many checks lean on Value equality, which compares numbers by value, so type and sign are tested
 * separately where they matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/value/value.h"

namespace platform {

namespace {

TEST(ValueJSON, TopLevelFragments) {
    struct Case {
        const char* json;
        Value expected;
        Value::Type type;
    };
    // The long numbers sit on the edges of a signed 64-bit integer. 9223372036854775807 stays an
    // Integer, while one more no longer fits and becomes a Double instead of wrapping or failing.
    const Case cases[] = {
        {"3", Value(3), Value::Type::Integer},
        {"1.0", Value(1.0), Value::Type::Double},
        {"-0.5e1", Value(-5.0), Value::Type::Double},
        {"\"x\"", Value("x"), Value::Type::String},
        {"true", Value(true), Value::Type::Boolean},
        {"null", Value::null(), Value::Type::Null},
        {"  [1, \"a\"]\n", Value::array({1, "a"}), Value::Type::Array},
        {"\xEF\xBB\xBF{\"k\":1}", Value::object({{"k", 1}}), Value::Type::Object},
        {"\"\\u5317\\ud83d\\ude00\"", Value("北😀"), Value::Type::String},
        {"9223372036854775807", Value(9223372036854775807LL), Value::Type::Integer},
        {"-9223372036854775808", Value(-9223372036854775807LL - 1), Value::Type::Integer},
        {"9223372036854775808", Value(9223372036854775808.0), Value::Type::Double},
        {"123456789012345678901234567890", Value(1.2345678901234568e29), Value::Type::Double},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto v = Value::parseJSON(c.json, &error);
        ASSERT_TRUE(v) << c.json << ": " << error;
        // Equality alone would let "1.0" pass as the Integer 1, so the type is compared as well.
        EXPECT_EQ(v->type(), c.type) << c.json;
        EXPECT_EQ(*v, c.expected) << c.json;
    }
}

TEST(ValueJSON, BodiesThatAreNotJSONFailWithAReason) {
    const std::string deep(600, '[');
    const char* cases[] = {
        "",
        "   ",
        "<html><body>502 Bad Gateway</body></html>",
        "{\"result\":\"0\",\"item\":[1,2",
        "{\"result\":",
        "\"unterminated",
        "{\"a\":1} trailing",
        "{'a':1}",
        "[1,]",
        "NaN",
        "1e400",
        "\"bad \xC3\x28 utf8\"",
        "\"\\ud800 lone surrogate\"",
        deep.c_str(),
    };
    for (const char* body : cases) {
        // A fresh string for each body, so a reason left by the previous one cannot satisfy the
        // check below.
        std::string error;
        EXPECT_FALSE(Value::parseJSON(body, &error)) << body;
        EXPECT_FALSE(error.empty()) << body;
    }
    EXPECT_FALSE(Value::parseJSON(Value::Bytes{}));
    const Value::Bytes html = {'<', 'h', 't', 'm', 'l', '>'};
    EXPECT_FALSE(Value::parseJSON(html));
}

TEST(ValueJSON, BytesInputAndNestingWithinLimit) {
    const std::string text = "{\"result\":\"0\",\"item\":[{\"id\":7}]}";
    const auto v = Value::parseJSON(Value::Bytes(text.begin(), text.end()));
    ASSERT_TRUE(v);
    EXPECT_EQ((*v)["item"][0]["id"].integerValue(), 7);

    // 500 levels, each closed again, must still parse: a nesting limit may not be lowered beneath
    // that.
    const std::string nested = std::string(500, '[') + std::string(500, ']');
    EXPECT_TRUE(Value::parseJSON(nested));
}

TEST(ValueJSON, DuplicateKeyKeepsFirstPositionAndLastValue) {
    const auto v = Value::parseJSON(R"({"a":1,"b":2,"a":3})");
    ASSERT_TRUE(v);
    // The second "a" overwrites the value in the first one's slot: 1 becomes 3 at index 0 and "b"
    // stays at index 1.
    ASSERT_EQ(v->members().size(), 2u);
    EXPECT_EQ(v->members()[0].first, "a");
    EXPECT_EQ(v->members()[0].second.integerValue(), 3);
    EXPECT_EQ(v->toJSON(), R"({"a":3,"b":2})");

    // Large objects take the indexed path for the same rule.
    std::string big = "{";
    // Writes k0 to k39, each ending in a comma, so the repeated k3 can follow directly. The count
    // stays 40 and index 3 holds the new text.
    for (int i = 0; i < 40; ++i) big += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    big += "\"k3\":\"again\"}";
    const auto b = Value::parseJSON(big);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->count(), 40u);
    EXPECT_EQ(b->members()[3].first, "k3");
    EXPECT_EQ((*b)["k3"].stringValue(), "again");
}

TEST(ValueJSON, WritingKeepsMemberOrderAndTypes) {
    Value v = Value::object({{"z", 1}, {"a", "text"}, {"m", Value::array({true, Value::null(), 2.5, 2.0})}});
    v.set("b", Value::object());
    EXPECT_EQ(v.toJSON(), R"({"z":1,"a":"text","m":[true,null,2.5,2],"b":{}})");
    EXPECT_EQ(v.toJSON(true),
              "{\n"
              "  \"z\": 1,\n"
              "  \"a\": \"text\",\n"
              "  \"m\": [\n"
              "    true,\n"
              "    null,\n"
              "    2.5,\n"
              "    2\n"
              "  ],\n"
              "  \"b\": {}\n"
              "}");
    const auto back = Value::parseJSON(v.toJSON(true));
    ASSERT_TRUE(back);
    // The 2.0 was written as 2 and comes back as an Integer. The values still match because
    // numbers compare across the two types.
    EXPECT_EQ(*back, v);
}

TEST(ValueJSON, WritingSpecialValues) {
    // An absent member is left out of an object, but an absent array element is written as null,
    // so the elements after it keep their indices.
    Value::Object withAbsent = {{"gone", Value()}, {"kept", 1}};
    EXPECT_EQ(Value(withAbsent).toJSON(), R"({"kept":1})");
    EXPECT_EQ(Value(Value::Array{Value(), 1}).toJSON(), "[null,1]");
    EXPECT_EQ(Value().toJSON(), "null");
    EXPECT_EQ(Value::bytes({'h', 'i', '!'}).toJSON(), "\"aGkh\"");
    EXPECT_EQ(Value::date(1.5).toJSON(), "1.5");
    EXPECT_EQ(Value(std::numeric_limits<double>::infinity()).toJSON(), "null");
    EXPECT_EQ(Value("q\"b\\s/\n\t\x01 北").toJSON(), "\"q\\\"b\\\\s/\\n\\t\\u0001 北\"");
    // 0xFF can't occur in UTF-8, so it is replaced by U+FFFD, whose three bytes are EF BF BD.
    EXPECT_EQ(Value("bad\xFF").toJSON(), "\"bad\xEF\xBF\xBD\"");
    EXPECT_EQ(Value(1e21).toJSON(), "1e+21");
}

// A whole double is written so that it reads back as the same number: beyond
// 2^53 padded shortest digits would name another integer.
TEST(ValueJSON, WrittenDoublesReadBackAsTheSameNumber) {
    // Doubles between 2^54 and 2^55 lie four apart, so the .7 is already gone when the first
    // literal is read: the number is 27440737095516152, and those digits must survive.
    for (double d : {27440737095516152.7, 9007199254740994.0, -27440737095516152.0, 9007199254740991.0, 1e16,
                     99999999999999984.0, 0.1, 123.25}) {
        SCOPED_TRACE(d);
        const std::string written = Value(d).toJSON();
        const auto back = Value::parseJSON(written);
        ASSERT_TRUE(back) << written;
        EXPECT_EQ(back->doubleValue(), d) << written;
        EXPECT_EQ(*back, Value(d)) << written;
    }
    EXPECT_EQ(Value(9007199254740991.0).toJSON(), "9007199254740991");
    // -0.0 equals 0.0, so a comparison would miss a lost sign. An integer has no negative zero,
    // hence the checks for Double and for the sign bit.
    const auto negativeZero = Value::parseJSON(Value(-0.0).toJSON());
    ASSERT_TRUE(negativeZero);
    EXPECT_EQ(negativeZero->type(), Value::Type::Double);
    EXPECT_TRUE(std::signbit(negativeZero->doubleValue()));
}

// The parser underneath ends its input at a NUL: what follows one must not
// pass unread.
TEST(ValueJSON, ANulByteAnywhereIsNotJSON) {
    using namespace std::string_literals;
    // The s suffix keeps the full length. As plain C strings these would end at the NUL, and the
    // first would be just "1", which is valid JSON.
    for (const std::string& text : {"1\0xyz"s, "{\"a\":1}\0{"s, "\0"s, "[1,\0 2]"s, "\"a\0b\""s}) {
        SCOPED_TRACE(::testing::PrintToString(text));
        std::string error;
        EXPECT_FALSE(Value::parseJSON(text, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(Value::unarchive(text));
    }
    // \xC3 opens a two-byte sequence that never ends. The writer has to replace it, or its own
    // output would not parse.
    EXPECT_TRUE(Value::parseJSON(Value("bad\xC3").toJSON()));
}

TEST(ValueArchive, RoundTripOfEveryType) {
    // The objects with keys such as "$bytes" and "$date" look like the tags of the archive itself.
    // They must return as ordinary objects, not be decoded into bytes or dates.
    const Value cases[] = {
        Value(),
        Value::null(),
        Value(true),
        Value(false),
        Value(0),
        Value(-9223372036854775807LL - 1),
        Value(2.0),
        Value(-0.0),
        Value(0.1),
        Value(1e300),
        Value(std::numeric_limits<double>::infinity()),
        Value(-std::numeric_limits<double>::infinity()),
        Value(""),
        Value("北京 😀 \"quoted\""),
        Value::bytes({}),
        Value::bytes({0, 1, 2, 0xFF, 0xFE}),
        Value::date(0),
        Value::date(1700000000.25),
        Value::array({1, 2.0, "x", Value::bytes({9}), Value::date(3), Value::array()}),
        Value::object({{"$bytes", "not really bytes"}}),
        Value::object({{"$object", Value::object({{"$date", 1}})}}),
        Value::object({{"$date", 1}, {"other", 2}}),
        Value::object({{"nested", Value::object({{"$double", "nan"}})}, {"d", Value::date(-1.5)}}),
    };
    for (const Value& v : cases) {
        const std::string archived = v.archive();
        std::string error;
        const auto back = Value::unarchive(archived, &error);
        ASSERT_TRUE(back) << archived << ": " << error;
        EXPECT_EQ(back->type(), v.type()) << archived;
        EXPECT_EQ(*back, v) << archived;
        // Archiving again has to give the same text. This also catches what equality ignores, such
        // as -0.0 turning into 0.0.
        EXPECT_EQ(back->archive(), archived);
    }
    // Integer and double stay apart even where they compare equal.
    EXPECT_EQ(Value::unarchive(Value(2.0).archive())->type(), Value::Type::Double);
    EXPECT_EQ(Value::unarchive(Value(2).archive())->type(), Value::Type::Integer);
    EXPECT_TRUE(std::signbit(Value::unarchive(Value(-0.0).archive())->doubleValue()));
    // NaN is unequal even to itself, so it can't go through the table's equality check.
    const auto nan = Value::unarchive(Value(std::nan("")).archive());
    ASSERT_TRUE(nan);
    EXPECT_TRUE(std::isnan(nan->doubleValue()));
}

TEST(ValueArchive, PlainJSONReadsAsItselfAndBadTagsFail) {
    const auto plain = Value::unarchive(R"({"a":[1,"b"]})");
    ASSERT_TRUE(plain);
    EXPECT_EQ(*plain, Value::object({{"a", Value::array({1, "b"})}}));

    // A tag with a payload of the wrong kind fails the whole read instead of passing as a plain
    // object, also when it is nested in an array.
    for (const char* bad : {R"({"$bytes":"@@@"})", R"({"$bytes":3})", R"({"$date":"x"})", R"({"$double":"1"})",
                            R"({"$object":[1]})", R"([{"$bytes":"***"}])", "not an archive"}) {
        std::string error;
        EXPECT_FALSE(Value::unarchive(bad, &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

}  // namespace
}  // namespace platform
