// The readers of the violation replies, both generations over one table.
#include <string>

#include <gtest/gtest.h>

#include "framework/violations/violation_replies.h"

namespace {

using platform::Value;
using zk::violations::readOldViolationList;
using zk::violations::readQueryCondition;
using zk::violations::readViolationList;

// A text that does not parse is recorded as a failure, but the test carries on with a default
// value.
Value json(const std::string& text) {
    auto value = Value::parseJSON(text);
    EXPECT_TRUE(value) << text;
    return value.value_or(Value());
}

// A reply's data for 浙A12345 holding one violation.
Value oneViolation(const std::string& violation) {
    // The violation is pasted in as raw JSON, so a row may also supply something that is no
    // object, such as a bare string.
    return json(R"({"result":{"hphm":"浙A12345","city":"0571","lists":[)" + violation + "]}}");
}

// One reply entry and what both readers should make of it. The defaults serve the rows that are
// dropped, where none of the later fields is compared.
struct ViolationCase {
    const char* name;
    const char* violation;
    bool kept;
    const char* date = "";     // as the newer record keeps it
    const char* oldDate = "";  // the older record's first ten characters
    const char* time = "";
    const char* address = "";
    const char* code = "";
    long long grade = 0, money = 0, state = 0;
    const char* oldGrade = "";  // the older record's texts
    const char* oldMoney = "";
};

// Numbers may arrive as texts or as JSON numbers. The newer record reads leading digits, so "12元"
// gives 12, "abc" gives 0, and 1e30, whose text is "1e+30", gives 1. The older record keeps the
// text itself and puts "0" where the field is missing or null. An entry without a date or with an
// empty offence is dropped.
const ViolationCase kViolations[] = {
    {"texts", R"({"date":"2015-03-01 08:30:00","area":"澄岚路","act":"闯红灯","code":"1625","fen":"6","money":"200","handled":"1"})",
     true, "2015-03-01 08:30:00", "2015-03-01", "08:30:00", "澄岚路", "1625", 6, 200, 1, "6", "200"},
    {"numbers", R"({"date":"2015-03-01 08:30:00","area":"a","act":"b","code":1625,"fen":6,"money":200,"handled":0})",
     true, "2015-03-01 08:30:00", "2015-03-01", "08:30:00", "a", "1625", 6, 200, 0, "6", "200"},
    {"ten characters", R"({"date":"2015-03-01","area":"a","act":"b"})", true, "2015-03-01", "2015-03-01", "", "a", "",
     0, 0, 0, "0", "0"},
    {"eleven characters", R"({"date":"2015-03-01 ","area":"a","act":"b"})", true, "2015-03-01 ", "2015-03-01", "",
     "a", "", 0, 0, 0, "0", "0"},
    // A violation without a place is still a violation: both generations keep it.
    {"no area", R"({"date":"2015-03-01 08:30:00","act":"b","fen":"3","money":"100"})", true, "2015-03-01 08:30:00",
     "2015-03-01", "08:30:00", "", "", 3, 100, 0, "3", "100"},
    {"null area and code", R"({"date":"2015-03-01","area":null,"act":"b","code":null,"fen":null})", true,
     "2015-03-01", "2015-03-01", "", "", "", 0, 0, 0, "0", "0"},
    {"fen not a number", R"({"date":"2015-03-01","area":"a","act":"b","fen":"abc","money":"12元"})", true,
     "2015-03-01", "2015-03-01", "", "a", "", 0, 12, 0, "abc", "12元"},
    {"money past any fine", R"({"date":"2015-03-01","area":"a","act":"b","money":1e30})", true, "2015-03-01",
     "2015-03-01", "", "a", "", 0, 1, 0, "0", "1e+30"},
    {"no date", R"({"area":"a","act":"b"})", false},
    {"null date", R"({"date":null,"area":"a","act":"b"})", false},
    {"empty offence", R"({"date":"2015-03-01","act":""})", false},
    {"not an object", R"("2015-03-01")", false},
};

// Runs each row through both readers, so a change to one that the other does not follow shows up
// here.
TEST(ViolationReplies, BothGenerationsReadAViolationAlike) {
    for (const auto& c : kViolations) {
        SCOPED_TRACE(c.name);
        const auto list = readViolationList(oneViolation(c.violation), "浙A12345", "2026-12-17");
        const auto old = readOldViolationList(oneViolation(c.violation), "浙A12345");
        // The plate is set even when the only violation is dropped: the reply still counts as an
        // answer, with an empty list.
        ASSERT_EQ(list.plate, "浙A12345");
        ASSERT_TRUE(old.isObject());
        ASSERT_EQ(list.illegallist.size(), c.kept ? 1u : 0u);
        ASSERT_EQ(old["illegallist"].count(), c.kept ? 1u : 0u);
        if (!c.kept) {
            // A dropped entry must not leak into the sums either.
            EXPECT_EQ(list.totalmoney, 0);
            EXPECT_EQ(old["totalmoney"].text(), "0");
            continue;
        }
        const auto& once = list.illegallist[0];
        EXPECT_EQ(once.plate, "浙A12345");
        EXPECT_EQ(once.date, c.date);
        EXPECT_EQ(once.time, c.time);
        EXPECT_EQ(once.address, c.address);
        // The table has no column for the offence text, so it is only checked to be present.
        EXPECT_FALSE(once.illegalinfo.empty());
        EXPECT_EQ(once.illegalcode, c.code);
        EXPECT_EQ(once.grade, c.grade);
        EXPECT_EQ(once.money, c.money);
        EXPECT_EQ(once.state, c.state);
        // With a single violation in the list, each total equals that violation's own value.
        EXPECT_EQ(list.totalgrade, c.grade);
        EXPECT_EQ(list.totalmoney, c.money);
        const Value& entry = old["illegallist"][0];
        EXPECT_EQ(entry["date"].text(), c.oldDate);
        EXPECT_EQ(entry["time"].text(), c.time);
        EXPECT_EQ(entry["address"].text(), c.address);
        EXPECT_EQ(entry["grade"].text(), c.oldGrade);
        EXPECT_EQ(entry["money"].text(), c.oldMoney);
        // The older totals are texts of the summed numbers, not of the raw entry: an entry of
        // "12元" still adds up to "12".
        EXPECT_EQ(old["totalmoney"].text(), std::to_string(c.money));
        EXPECT_EQ(old["totalgrade"].text(), std::to_string(c.grade));
    }
}

// The plate in the reply is compared exactly, letter case included, so 浙a12345 does not answer for
// 浙A12345.
TEST(ViolationReplies, OnlyAnAnswerForExactlyThePlateSentCounts) {
    struct Case {
        const char* name;
        const char* data;
        bool answer;
    } cases[] = {
        {"the plate", R"({"result":{"hphm":"浙A12345","lists":[]}})", true},
        {"another case", R"({"result":{"hphm":"浙a12345","lists":[]}})", false},
        {"another plate", R"({"result":{"hphm":"浙B12345","lists":[{"date":"2015-03-01","act":"b"}]}})", false},
        {"no plate", R"({"result":{"lists":[]}})", false},
        {"null plate", R"({"result":{"hphm":null}})", false},
        {"result not an object", R"({"result":[1]})", false},
        {"data not an object", R"(["浙A12345"])", false},
        {"data null", "null", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto list = readViolationList(json(c.data), "浙A12345", "2026-12-17");
        // The two readers report a rejected reply differently: the newer one leaves plate and date
        // empty, the older one returns something that is no object.
        EXPECT_EQ(list.plate.empty(), !c.answer);
        EXPECT_EQ(list.date.empty(), !c.answer);
        // This holds for the row of 浙B12345 too, whose reply does carry a violation: nothing may
        // be taken from another car's answer.
        EXPECT_TRUE(list.illegallist.empty());
        EXPECT_EQ(readOldViolationList(json(c.data), "浙A12345").isObject(), c.answer);
    }
}

TEST(ViolationReplies, ListsThatAreNoListOrHoldOddElementsKeepOnlyViolations) {
    // An object in place of the list counts as no violations, and a null city as an empty code,
    // yet the reply stays an answer with plate and date.
    auto list = readViolationList(json(R"({"result":{"hphm":"浙A12345","city":null,"lists":{"date":"x"}}})"),
                                  "浙A12345", "2026-12-17");
    EXPECT_EQ(list.plate, "浙A12345");
    EXPECT_EQ(list.citycode, "");
    EXPECT_EQ(list.date, "2026-12-17");
    EXPECT_TRUE(list.illegallist.empty());
    // Of five elements, four are no violations and are passed over without spoiling the one that
    // is, so the total is its 50.
    list = readViolationList(
        json(R"({"result":{"hphm":"浙A12345","lists":[1,null,"x",[],{"date":"2015-03-01","act":"b","money":"50"}]}})"),
        "浙A12345", "2026-12-17");
    ASSERT_EQ(list.illegallist.size(), 1u);
    EXPECT_EQ(list.totalmoney, 50);
}

// Separates three outcomes: rules for the city, a definite "no data" (999990), and failures that
// settle nothing. The first two get a date. Null, absent or incomplete rules count as supported
// but stay undated and ask for no number.
TEST(ViolationReplies, ConditionsTellACityFromAFailure) {
    using Result = ZKSharedServerErrorObject;
    // The result is the service's error object, holding an error number, a message and the data.
    // The remaining fields are the expected condition.
    struct Case {
        const char* name;
        Result result;
        bool supported;
        bool dated;
        bool cjh;
        long long cjhCount;
        bool engine;
        long long engineCount;
    } cases[] = {
        {"rules", {0, "", json(R"({"cityName":"宁波","cityCode":"0574","classa":1,"classno":6,"engine":"1","engineno":"0"})")},
         true, true, true, 6, true, 0},
        {"no rules (null)", {0, "", Value::null()}, true, false, false, 0, false, 0},
        {"no rules (absent)", {0, "", Value()}, true, false, false, 0, false, 0},
        {"rules without engineno", {0, "", json(R"({"classa":1,"classno":6,"engine":1})")}, true, false, false, 0,
         false, 0},
        {"no data for the city", {3010009, "999990", Value()}, false, true, false, 0, false, 0},
        {"another refusal", {3010009, "900003", Value()}, false, false, false, 0, false, 0},
        {"no reply", {3010006, "发送http请求失败", Value()}, false, false, false, 0, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto condition = readQueryCondition(c.result, "浙", "B", "2026-12-17");
        EXPECT_EQ(condition.isSupportQuery, c.supported);
        EXPECT_EQ(condition.date.empty(), !c.dated);
        // A need and its count are separate: in the first row the engine number is needed although
        // its count is 0. In the row without engineno even the complete frame rule is not taken.
        EXPECT_EQ(condition.isNeedCjh, c.cjh);
        EXPECT_EQ(condition.cjhCount, c.cjhCount);
        EXPECT_EQ(condition.isNeedEngine, c.engine);
        EXPECT_EQ(condition.engineCount, c.engineCount);
    }
    // Province and city letter come from the arguments, since this reply does not hold them; city
    // name and code come from the reply.
    const auto rules = readQueryCondition(cases[0].result, "浙", "B", "2026-12-17");
    EXPECT_EQ(rules.provinceWord + rules.cityWord, "浙B");
    EXPECT_EQ(rules.cityName, "宁波");
    EXPECT_EQ(rules.cityCode, "0574");
}

}  // namespace
