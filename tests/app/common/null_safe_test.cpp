/*
 * Checks that JSON values of an unexpected type can be read without failing, that a deep copy is
 * independent of its source, and how substring search treats empty input. replyLength answers 0
 * for null and logs a warning when it meets a number. The fixture captures that log, so tests can
 * demand a warning or its absence.
 */
#include "app/common/null_safe.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/common/string_contains.h"
#include "platform/log/log.h"
#include "platform/log/memory_log_sink.h"

namespace {

using platform::Value;

// Compared as a whole, so the spelling and the spaces are part of what must be logged.
constexpr std::string_view kWarning = "Error !!! Warnning !!! 数据类型类型搞错了!! length  NSNumber ";

class NullSafeTest : public ::testing::Test {
protected:
    std::shared_ptr<platform::MemoryLogSink> sink = std::make_shared<platform::MemoryLogSink>();
    // Declared after sink because its initializer uses it.
    platform::LogSinkGuard guard = platform::installLogSink(sink);
};

TEST_F(NullSafeTest, NullReplyFieldsReadAsEmpty) {
    auto reply = Value::parseJSON(R"({"message": null, "item": null, "result": 0})");
    ASSERT_TRUE(reply.has_value());
    const Value& message = (*reply)["message"];
    EXPECT_EQ(replyLength(message), 0u);
    EXPECT_EQ(message.stringValue(), "");
    EXPECT_NE(message.stringValue(), "ok");
    EXPECT_EQ(message.intValue(), 0);

    const Value& item = (*reply)["item"];
    EXPECT_EQ(item.count(), 0u);
    EXPECT_TRUE(item.items().empty());
    // A key looked up in a null gives an absent value rather than an error.
    EXPECT_TRUE(item["name"].isAbsent());
    EXPECT_TRUE(sink->messages().empty());
}

TEST_F(NullSafeTest, ANumberWhereATextWasExpectedAnswersItsDecimalLengthAndWarns) {
    auto reply = Value::parseJSON(R"({"result": 0, "code": -12, "rate": 3.9, "ok": true, "big": 1234567890})");
    ASSERT_TRUE(reply.has_value());
    struct Case {
        const char* key;
        std::size_t length;
    };
    // The length is that of the integer part, sign included: -12 gives 3, 3.9 is cut to 3 and
    // gives 1, and true counts as one digit.
    for (Case c : {Case{"result", 1}, Case{"code", 3}, Case{"rate", 1}, Case{"ok", 1}, Case{"big", 10}}) {
        SCOPED_TRACE(c.key);
        // Cleared for each key, so the single record checked below belongs to this value.
        sink->clear();
        EXPECT_EQ(replyLength((*reply)[c.key]), c.length);
        ASSERT_EQ(sink->size(), 1u);
        EXPECT_EQ(sink->records()[0].message, kWarning);
    }
    EXPECT_EQ((*reply)["result"].intValue(), 0);
}

TEST_F(NullSafeTest, TextsAnswerTheirUtf16LengthWithoutWarning) {
    struct Case {
        Value value;
        std::size_t length;
    };
    // The emoji takes two UTF-16 units, so with the letter before it the length is 3. Arrays and
    // objects answer 0 even with elements.
    for (const Case& c : {Case{"abc", 3}, Case{"", 0}, Case{"中文", 2}, Case{"a😀", 3}, Case{Value(), 0},
                          Case{Value::array({"a", "b"}), 0}, Case{Value::object({{"a", 1}}), 0}}) {
        SCOPED_TRACE(c.value.description());
        EXPECT_EQ(replyLength(c.value), c.length);
    }
    EXPECT_TRUE(sink->messages().empty());
}

TEST_F(NullSafeTest, DeepCopyIsIndependentOfItsSourceAtEveryLevel) {
    Value source = Value::object({{"A", Value::object({{"names", Value::array({"Ann", "Al"})}, {"n", 2}})},
                                  {"count", 5},
                                  {"title", "index"}});
    Value copy = mutableDeepCopy(source);
    EXPECT_EQ(copy, source);

    // find gives a pointer into the copy, so the edits below change it in place at the inner
    // levels.
    Value* inner = copy.find("A");
    ASSERT_NE(inner, nullptr);
    Value* names = inner->find("names");
    ASSERT_NE(names, nullptr);
    names->push("Amy");
    inner->set("n", 3);
    copy.set("count", 6);

    EXPECT_EQ(source["A"]["names"].count(), 2u);
    EXPECT_EQ(source["A"]["n"].intValue(), 2);
    EXPECT_EQ(source["count"].intValue(), 5);
    EXPECT_EQ(copy["A"]["names"].count(), 3u);

    // And the other way round.
    source.set("title", "changed");
    EXPECT_EQ(copy["title"].stringValue(), "index");
}

TEST(ContainsStringTest, AnEmptyOrMissingTextIsContainedInNothing) {
    struct Case {
        const char* text;
        std::optional<std::string_view> needle;
        bool contained;
    };
    // An empty needle is not contained, unlike with std::string::find, which would find it at
    // position 0.
    for (const Case& c : {Case{"abc", "b", true}, Case{"abc", "abc", true}, Case{"abc", "", false},
                          Case{"abc", std::nullopt, false}, Case{"", "", false}, Case{"", "a", false},
                          Case{"abc", "abcd", false}, Case{"城市服务", "服务", true}, Case{"城市服务", "务城", false}}) {
        SCOPED_TRACE(std::string(c.text) + " / " + std::string(c.needle.value_or("<none>")));
        EXPECT_EQ(containsString(c.text, c.needle), c.contained);
    }
    std::optional<std::string> missing;
    // A missing std::string converts to a missing view and is answered like nullopt in the table.
    EXPECT_FALSE(containsString("abc", missing));
}

}  // namespace
