/*
 * Pins down how a Value converts, answers lookups, changes and compares. Conversions and lookups
 * of the wrong kind give zero, an empty text or an absent Value rather than an error, so calls can
 * be chained without checks. Changes through set, push and find must not reach earlier copies.
 * Absent and null answer alike in conversions but are different values, and absent also has a role
 * in changes: setting it removes a member and pushing it does nothing.
 */
#include "platform/value/value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace platform {

namespace {

// The two texts differ on purpose: description names what it shows, even "(null)" and "<null>",
// while stringValue is empty for absent, null, bytes and containers.
struct DescriptionCase {
    Value value;
    std::string description;
    std::string stringValue;
};

TEST(ValueConversions, DescriptionAndStringValueOfScalars) {
    // Doubles switch to an exponent at both ends: 1e16 is written out but 1e17 is not, and 0.0001
    // is but 0.00001 is not. A date drops its fraction, so 1700000000.75 shows second 20. Bytes
    // are grouped by four.
    const DescriptionCase cases[] = {
        {Value(), "(null)", ""},
        {Value::null(), "<null>", ""},
        {Value(true), "1", "1"},
        {Value(false), "0", "0"},
        {Value(3), "3", "3"},
        {Value(-42LL), "-42", "-42"},
        {Value(9223372036854775807LL), "9223372036854775807", "9223372036854775807"},
        {Value(0.1), "0.1", "0.1"},
        {Value(2.0), "2", "2"},
        {Value(-2.5), "-2.5", "-2.5"},
        {Value(1.0 / 3), "0.3333333333333333", "0.3333333333333333"},
        {Value(116.397128), "116.397128", "116.397128"},
        {Value(1e21), "1e+21", "1e+21"},
        {Value(1e16), "10000000000000000", "10000000000000000"},
        {Value(1e17), "1e+17", "1e+17"},
        {Value(1.5e17), "1.5e+17", "1.5e+17"},
        {Value(0.0001), "0.0001", "0.0001"},
        {Value(0.00001), "1e-05", "1e-05"},
        {Value(1.25e-7), "1.25e-07", "1.25e-07"},
        {Value(1e300), "1e+300", "1e+300"},
        {Value(0.0), "0", "0"},
        {Value(std::numeric_limits<double>::quiet_NaN()), "nan", "nan"},
        {Value(-std::numeric_limits<double>::infinity()), "-inf", "-inf"},
        {Value("text"), "text", "text"},
        {Value(""), "", ""},
        {Value::date(0), "1970-01-01 00:00:00 +0000", "1970-01-01 00:00:00 +0000"},
        {Value::date(1700000000.75), "2023-11-14 22:13:20 +0000", "2023-11-14 22:13:20 +0000"},
        {Value::bytes({0x01, 0x02, 0xab, 0xcd, 0x0e}), "<0102abcd 0e>", ""},
        {Value::array(), "()", ""},
        {Value::object(), "{}", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.description(), c.description) << c.description;
        EXPECT_EQ(c.value.stringValue(), c.stringValue) << c.description;
    }
}

TEST(ValueConversions, LargeUnsignedBecomesDouble) {
    // The largest unsigned value does not fit a signed 64-bit integer and would turn negative
    // there, so it becomes a Double. 9223372036854775807 is the last that fits.
    EXPECT_EQ(Value(18446744073709551615ULL).type(), Value::Type::Double);
    EXPECT_EQ(Value(9223372036854775807ULL).type(), Value::Type::Integer);
}

TEST(ValueConversions, ContainerDescriptionIsPropertyListStyle) {
    // Plain words stand bare. A space, a quotation mark or a non-ASCII letter puts a key or text
    // in quotes, and so does being empty, as the last check shows. Each level indents by four
    // spaces and empty containers stay on one line.
    Value v = Value::object({{"name", "Ann"},
                             {"full name", "Ann \"A\" Lee"},
                             {"tags", Value::array({1, Value::null(), "x y", Value::array()})},
                             {"inner", Value::object({{"k", 2.5}})},
                             {"城市", "北京"}});
    EXPECT_EQ(v.description(),
              "{\n"
              "    name = Ann;\n"
              "    \"full name\" = \"Ann \\\"A\\\" Lee\";\n"
              "    tags = (\n"
              "        1,\n"
              "        <null>,\n"
              "        \"x y\",\n"
              "        ()\n"
              "    );\n"
              "    inner = {\n"
              "        k = 2.5;\n"
              "    };\n"
              "    \"城市\" = \"北京\";\n"
              "}");
    EXPECT_EQ(Value::array({"a\nb", ""}).description(), "(\n    \"a\\nb\",\n    \"\"\n)");
}

// The three readings of a text are independent, so one text may be zero as an integer and still
// have a number or count as true.
struct NumberCase {
    const char* text;
    long long integer;
    double number;
    bool boolean;
};

TEST(ValueConversions, NumbersReadFromTexts) {
    // The integer reading stops at the first character that is no digit: "3.5e2" gives 3, while
    // the double reading takes the exponent and gives 350. ".5" is 0 and false although its number
    // is 0.5. "YES" is true with both numbers zero. Integers beyond 64 bits stop at the nearest
    // limit, and 1e400 becomes infinite.
    const NumberCase cases[] = {
        {"12abc", 12, 12, true},
        {"  -7", -7, -7, true},
        {"\t\n+5", 5, 5, true},
        {"abc", 0, 0, false},
        {"", 0, 0, false},
        {"-", 0, 0, false},
        {"3.9", 3, 3.9, true},
        {"-3.9", -3, -3.9, true},
        {"3.5e2", 3, 350, true},
        {"3.5e", 3, 3.5, true},
        {".5", 0, 0.5, false},
        {"1e400", 1, HUGE_VAL, true},
        {"0.0000001e-400", 0, 0, false},
        {"99999999999999999999", 9223372036854775807LL, 1e20, true},
        {"-99999999999999999999", -9223372036854775807LL - 1, -1e20, true},
        {"007", 7, 7, true},
        {"0", 0, 0, false},
        {"YES", 0, 0, true},
        {" true", 0, 0, true},
        {"no", 0, 0, false},
        {"0x1A", 0, 0, false},
        {"1,5", 1, 1, true},
    };
    for (const auto& c : cases) {
        const Value v(c.text);
        EXPECT_EQ(v.integerValue(), c.integer) << c.text;
        EXPECT_EQ(v.doubleValue(), c.number) << c.text;
        EXPECT_EQ(v.boolValue(), c.boolean) << c.text;
    }
    // The narrower reading clamps too. Keeping the low 32 bits of 99999999999 would give
    // 1215752191, a plausible but wrong number.
    EXPECT_EQ(Value("99999999999").intValue(), 2147483647);
    EXPECT_EQ(Value("-99999999999").intValue(), -2147483647 - 1);
}

TEST(ValueConversions, NumbersConvertBetweenKinds) {
    EXPECT_EQ(Value(3.99).integerValue(), 3);
    EXPECT_EQ(Value(-3.99).integerValue(), -3);
    // In C++ converting a double outside the integer's range, or NaN, is undefined, so these need
    // results chosen beforehand: the nearest limit for 1e30 and 0 for NaN.
    EXPECT_EQ(Value(1e30).integerValue(), 9223372036854775807LL);
    EXPECT_EQ(Value(std::nan("")).integerValue(), 0);
    EXPECT_EQ(Value(true).integerValue(), 1);
    EXPECT_EQ(Value(7).doubleValue(), 7.0);
    EXPECT_TRUE(Value(0.5).boolValue());
    EXPECT_FALSE(Value(0).boolValue());
}

TEST(ValueConversions, NullAndAbsentAnswerAsEmpty) {
    for (const Value& v : {Value(), Value::null()}) {
        EXPECT_EQ(v.stringValue(), "");
        EXPECT_EQ(v.integerValue(), 0);
        EXPECT_EQ(v.doubleValue(), 0.0);
        EXPECT_FALSE(v.boolValue());
        EXPECT_EQ(v.count(), 0u);
        EXPECT_TRUE(v.items().empty());
        EXPECT_TRUE(v.members().empty());
        EXPECT_TRUE(v["any"].isAbsent());
        EXPECT_TRUE(v[0].isAbsent());
        EXPECT_FALSE(v.asString());
    }
}

TEST(ValueAccess, LookupsNeverThrow) {
    const Value v = Value::object({{"list", Value::array({1, 2})}, {"n", Value::null()}});
    EXPECT_TRUE(v["missing"].isAbsent());
    EXPECT_TRUE(v["n"].isNull());
    EXPECT_TRUE(v.contains("n"));
    EXPECT_FALSE(v.contains("missing"));
    EXPECT_EQ(v["list"][1].integerValue(), 2);
    EXPECT_TRUE(v["list"][2].isAbsent());
    EXPECT_TRUE(v["list"][-1].isAbsent());
    // A key on an array, and below an index on an object, are lookups of the wrong kind and give
    // absent, just like an index past either end.
    EXPECT_TRUE(v["list"]["key"].isAbsent());
    EXPECT_TRUE(v[0].isAbsent());
    EXPECT_TRUE(Value("text")["key"].isAbsent());
}

TEST(ValueAccess, CountOfTextsIsInUtf16Units) {
    EXPECT_EQ(Value("a😀b").count(), 4u);
    EXPECT_EQ(Value("北京").count(), 2u);
    EXPECT_EQ(Value::bytes({1, 2, 3}).count(), 3u);
    EXPECT_EQ(Value::array({1, 2}).count(), 2u);
    EXPECT_EQ(Value(12345).count(), 0u);
}

TEST(ValueMutation, SetKeepsOrderAndReplacesInPlace) {
    Value v;
    // The first set turns an absent Value into an object, as it does a null one further down.
    v.set("b", 1);
    v.set("a", 2);
    v.set("b", 3);
    ASSERT_TRUE(v.isObject());
    ASSERT_EQ(v.members().size(), 2u);
    EXPECT_EQ(v.members()[0].first, "b");
    EXPECT_EQ(v.members()[0].second.integerValue(), 3);
    EXPECT_EQ(v.members()[1].first, "a");

    v.set("a", Value());  // setting absent removes
    EXPECT_FALSE(v.contains("a"));
    EXPECT_FALSE(v.remove("a"));
    EXPECT_TRUE(v.remove("b"));
    EXPECT_EQ(v.count(), 0u);
    // Losing the last member leaves an empty object; it doesn't fall back to absent.
    EXPECT_TRUE(v.isObject());

    Value n = Value::null();
    n.set("k", "x");
    EXPECT_EQ(n["k"].stringValue(), "x");

    // Only absent and null are turned into containers. A text ignores both calls, so existing data
    // is never replaced by accident.
    Value text("keep");
    text.set("k", 1);
    text.push(1);
    EXPECT_EQ(text, Value("keep"));
}

TEST(ValueMutation, PushMakesArraysAndSkipsAbsent) {
    Value v;
    v.push(1);
    v.push(Value());
    // The absent push before this took no slot, so "two" lands at index 1.
    v.push("two");
    ASSERT_TRUE(v.isArray());
    EXPECT_EQ(v.count(), 2u);
    EXPECT_EQ(v[1].stringValue(), "two");
}

TEST(ValueMutation, CopiesAreIndependent) {
    Value a = Value::object({{"list", Value::array({1})}, {"k", "v"}});
    const Value b = a;
    a.set("k", "changed");
    // find returns a pointer into a, or null for a missing key, so the push changes the nested
    // list in place. b was copied earlier and must still count one element.
    if (Value* list = a.find("list")) list->push(2);
    EXPECT_EQ(b["k"].stringValue(), "v");
    EXPECT_EQ(b["list"].count(), 1u);
    EXPECT_EQ(a["k"].stringValue(), "changed");
    EXPECT_EQ(a["list"].count(), 2u);
    EXPECT_EQ(a.find("missing"), nullptr);

    // A value set into itself is a snapshot, not a cycle.
    Value self = Value::object({{"x", 1}});
    // The argument is the object being changed. The member has to hold its state from before the
    // call, so self.me.me is absent.
    self.set("me", self);
    EXPECT_EQ(self["me"]["x"].integerValue(), 1);
    EXPECT_TRUE(self["me"]["me"].isAbsent());
}

TEST(ValueEquality, NumbersByValueObjectsIgnoringOrder) {
    // Only Integer and Double compare across types. A boolean, a text or a date with the same
    // number is different.
    EXPECT_EQ(Value(1), Value(1.0));
    EXPECT_NE(Value(1), Value(1.5));
    EXPECT_NE(Value(1), Value(true));
    EXPECT_NE(Value(1), Value("1"));
    EXPECT_NE(Value(), Value::null());
    EXPECT_EQ(Value::object({{"a", 1}, {"b", 2}}), Value::object({{"b", 2}, {"a", 1}}));
    EXPECT_NE(Value::object({{"a", 1}, {"b", 2}}), Value::object({{"a", 1}, {"c", 2}}));
    EXPECT_NE(Value::array({1, 2}), Value::array({2, 1}));
    EXPECT_EQ(Value::bytes({1, 2}), Value::bytes({1, 2}));
    EXPECT_NE(Value::bytes({1, 2}), Value::array({1, 2}));
    EXPECT_NE(Value::date(5), Value(5.0));
}

}  // namespace
}  // namespace platform
