// What a JSON conformance suite checks, as our reader answers it: every case
// is read by parseJSON and by the full reader it falls back on, which must
// agree with each other and with the expected archive text (which keeps
// integers and doubles apart), or both refuse with a reason.
#include <gtest/gtest.h>

#include <string>

#include "platform/value/value.h"
#include "platform/value/value_internal.h"

namespace platform {
namespace {

using namespace std::string_literals;

struct ConformanceCase {
    std::string json;
    const char* archived;  // nullptr: refused
};

void expectRead(const ConformanceCase& c) {
    SCOPED_TRACE(::testing::PrintToString(c.json));
    std::string error, fullError;
    const auto fast = Value::parseJSON(c.json, &error);
    const auto full = value_detail::parseJSONFully(c.json, &fullError);
    if (!c.archived) {
        EXPECT_FALSE(fast) << fast->archive();
        EXPECT_FALSE(full);
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(error, fullError);
        return;
    }
    ASSERT_TRUE(fast) << error;
    ASSERT_TRUE(full) << fullError;
    EXPECT_EQ(fast->archive(), c.archived);
    EXPECT_EQ(full->archive(), c.archived);
}

TEST(ValueJSONConformance, Numbers) {
    const ConformanceCase cases[] = {
        {"0", "0"},
        {"-0", "0"},
        {"-0.0", "-0.0"},
        {"0e0", "0.0"},
        {"-0e0", "-0.0"},
        {"1E5", "100000.0"},
        {"1e-400", "0.0"},
        {"-1e-400", "-0.0"},
        {"4.9e-324", "5e-324"},
        {"1.7976931348623157e308", "1.7976931348623157e+308"},
        {"9223372036854775807", "9223372036854775807"},
        {"-9223372036854775808", "-9223372036854775808"},
        // Past the int64 range: the nearest double, also past 64 bits.
        {"9223372036854775808", "9.223372036854776e+18"},
        {"18446744073709551615", "1.8446744073709552e+19"},
        {"18446744073709551616", "1.8446744073709552e+19"},
        {"-9223372036854775809", "-9.223372036854776e+18"},
        {"[123456789012345678901234567890]", "[1.2345678901234568e+29]"},
        // Doubles past 2^53: the nearest one (ties to even), written with the
        // fewest digits that read back as it.
        {"9007199254740993.0", "9007199254740992.0"},
        {"27440737095516152.7", "27440737095516150.0"},
        {"0.1", "0.1"},
        {"2.2250738585072011e-308", "2.225073858507201e-308"},
        {"01", nullptr},
        {"-01", nullptr},
        {"1.", nullptr},
        {"-", nullptr},
        {".5", nullptr},
        {"+1", nullptr},
        {"1e", nullptr},
        {"1e+", nullptr},
        {"1e400", nullptr},
        {"-1e400", nullptr},
        {"0x10", nullptr},
        {"1_000", nullptr},
        {"NaN", nullptr},
        {"Infinity", nullptr},
        {"-Infinity", nullptr},
    };
    for (const auto& c : cases) expectRead(c);
}

TEST(ValueJSONConformance, TextsAndEscapes) {
    const ConformanceCase cases[] = {
        {R"("\ud83d\ude00")", "\"\xF0\x9F\x98\x80\""},
        {R"("\uD83D\uDE00")", "\"\xF0\x9F\x98\x80\""},
        {R"("\u00e9\/\b\f\n\r\t\"\\")", "\"\xC3\xA9/\\b\\f\\n\\r\\t\\\"\\\\\""},
        {R"("\u0000")", R"("\u0000")"},
        {"\"a\x7F\"", "\"a\x7F\""},
        {"\"\xF0\x9F\x98\x80\"", "\"\xF0\x9F\x98\x80\""},
        // Lone and broken surrogates.
        {R"("\ud800")", nullptr},
        {R"("\udc00")", nullptr},
        {R"("\ud800\u0041")", nullptr},
        {R"("\ud800x")", nullptr},
        // Escapes JSON lacks.
        {R"("\x41")", nullptr},
        {R"("\'")", nullptr},
        {R"("\u12")", nullptr},
        // Control characters must be escaped.
        {"\"a\tb\"", nullptr},
        {"\"a\nb\"", nullptr},
        {"\"a\x01\"", nullptr},
        {"\"a\x1F\"", nullptr},
        {"\"a\0b\""s, nullptr},
        // Ill-formed UTF-8: a surrogate, an overlong form, past U+10FFFF, a stray byte, cut short.
        {"\"\xED\xA0\x80\"", nullptr},
        {"\"\xC0\xAF\"", nullptr},
        {"\"\xF4\x90\x80\x80\"", nullptr},
        {"\"\xFF\"", nullptr},
        {"\"\xE5\x8C\"", nullptr},
        {"\"unterminated", nullptr},
        {R"("a""b")", nullptr},
    };
    for (const auto& c : cases) expectRead(c);
}

TEST(ValueJSONConformance, StructureAndWhitespace) {
    const std::string deepest = std::string(512, '[') + std::string(512, ']');
    const std::string tooDeep = std::string(513, '[') + std::string(513, ']');
    const std::string deepObjects = [] {
        std::string s;
        for (int i = 0; i < 513; ++i) s += "{\"a\":";
        return s + "1" + std::string(513, '}');
    }();
    const ConformanceCase cases[] = {
        {"[]", "[]"},
        {"{}", "{}"},
        {" \t\r\n[ 1 , { \"a\" : null } ]\n", "[1,{\"a\":null}]"},
        {R"({"":1})", R"({"":1})"},
        {R"({"a":1,"a":2,"b":3})", R"({"a":2,"b":3})"},
        {"\xEF\xBB\xBF{}", "{}"},
        {"true", "true"},
        {"null", "null"},
        {"[1,]", nullptr},
        {R"({"a":1,})", nullptr},
        {"[,1]", nullptr},
        {"{,}", nullptr},
        {"[1 2]", nullptr},
        {R"({"a" 1})", nullptr},
        {R"({"a":})", nullptr},
        {"{1:2}", nullptr},
        {"{'a':1}", nullptr},
        {R"(["a",])", nullptr},
        {"[1]x", nullptr},
        {"[1] ]", nullptr},
        {"1 2", nullptr},
        {"truefalse", nullptr},
        {"tru", nullptr},
        {"TRUE", nullptr},
        {"nul", nullptr},
        // Only one byte order mark, and only first.
        {"\xEF\xBB\xBF", nullptr},
        {"\xEF\xBB", nullptr},
        {"\xEF\xBB\xBF\xEF\xBB\xBF{}", nullptr},
        {" \xEF\xBB\xBF{}", nullptr},
        // Blanks JSON does not count as whitespace.
        {"\v1", nullptr},
        {"\f1", nullptr},
        {"1\v", nullptr},
        {"\xC2\xA0" "1", nullptr},
        {"", nullptr},
        {"  ", nullptr},
        {"1\0xyz"s, nullptr},
        {"[1,\0 2]"s, nullptr},
        {tooDeep, nullptr},
        {deepObjects, nullptr},
    };
    for (const auto& c : cases) expectRead(c);
    const auto deep = Value::parseJSON(deepest);
    ASSERT_TRUE(deep);
    EXPECT_EQ(deep->archive(), deepest);
}

// Documents past the size whose buffers a thread keeps read the same, and
// the thread's kept buffers still serve small ones afterwards.
TEST(ValueJSONConformance, LargeDocumentsReadAsSmallOnes) {
    const std::string filler(1500, 'x');
    std::string big = "[";
    for (int i = 0; i < 2000; ++i) big += std::to_string(i) + ",\"\\u5317" + filler + "\",";
    big += "{\"k\":-0.5}]";
    ASSERT_GT(big.size(), 2u << 20);
    const auto v = Value::parseJSON(big);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->count(), 4001u);
    EXPECT_EQ((*v)[3999].text(), "北" + filler);
    EXPECT_EQ((*v)[4000]["k"].doubleValue(), -0.5);
    EXPECT_EQ(Value::parseJSON("[1]")->archive(), "[1]");
}

}  // namespace
}  // namespace platform
