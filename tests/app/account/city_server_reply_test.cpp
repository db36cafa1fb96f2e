/*
 * Checks how the body of a server reply becomes a verdict and readable values.
 * CityServerReply::parse accepts text of whatever kind, even an HTML page, and the reply it
 * returns is then asked for an outcome, for single texts, for the page count or for its item rows.
 * The verdicts are table-driven: one row holds a body and the outcome expected under three result
 * tests. Unusable input shows up as a failure, an empty text, zero or no rows, so the callers here
 * need no separate error path.
 */
#include "app/account/city_server_reply.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::Value;

constexpr CityOutcome S = CityOutcome::Success;
constexpr CityOutcome F = CityOutcome::Failure;
constexpr CityOutcome I = CityOutcome::Ignored;

// One body with its verdict under three tests. A result of 2 shows how they differ: NotZeroFails
// gives Failure, OneFails gives Success and ZeroOrOne gives Ignored, whereas 0 succeeds and 1
// fails under all three.
struct ResultCase {
    const char* body;
    CityOutcome notZeroFails;
    CityOutcome oneFails;
    CityOutcome zeroOrOne;
};

class CityReplyResultTest : public ::testing::TestWithParam<ResultCase> {};

TEST_P(CityReplyResultTest, EachTestJudgesTheResult) {
    const ResultCase& c = GetParam();
    CityServerReply reply = CityServerReply::parse(c.body);
    // The body is added to the message because the suite's default case names are mere index
    // numbers.
    EXPECT_EQ(reply.outcome(CityResultTest::NotZeroFails), c.notZeroFails) << c.body;
    EXPECT_EQ(reply.outcome(CityResultTest::OneFails), c.oneFails) << c.body;
    EXPECT_EQ(reply.outcome(CityResultTest::ZeroOrOne), c.zeroOrOne) << c.body;
}

// The long numbers probe the signed 64-bit range. -9223372036854775808 is its lowest value and
// still counts as a number other than 0 and 1; one below it no longer fits, is taken as "1" and so
// fails under OneFails too.
INSTANTIATE_TEST_SUITE_P(
    Results, CityReplyResultTest,
    ::testing::Values(
        // Missing, empty or null: "1", a failure under every test.
        ResultCase{R"({"message":"x"})", F, F, F}, ResultCase{R"({"result":""})", F, F, F},
        ResultCase{R"({"result":null})", F, F, F},
        ResultCase{R"({"result":"0"})", S, S, S}, ResultCase{R"({"result":0})", S, S, S},
        ResultCase{R"({"result":0.0})", S, S, S}, ResultCase{R"({"result":" 0 "})", S, S, S},
        ResultCase{R"({"result":"1"})", F, F, F}, ResultCase{R"({"result":1})", F, F, F},
        ResultCase{R"({"result":"2"})", F, S, I}, ResultCase{R"({"result":-1})", F, S, I},
        // Not a whole number: counts as "1", never as a lucky 0.
        ResultCase{R"({"result":"ok"})", F, F, F}, ResultCase{R"({"result":"0abc"})", F, F, F},
        ResultCase{R"({"result":"0.5"})", F, F, F}, ResultCase{R"({"result":"99999999999999999999"})", F, F, F},
        ResultCase{R"({"result":{"code":0}})", F, F, F},
        // One sign at most, and only before the digits.
        ResultCase{R"({"result":"--0"})", F, F, F}, ResultCase{R"({"result":"--9"})", F, F, F},
        ResultCase{R"({"result":"+-0"})", F, F, F}, ResultCase{R"({"result":"-+0"})", F, F, F},
        ResultCase{R"({"result":"- 0"})", F, F, F}, ResultCase{R"({"result":"-"})", F, F, F},
        ResultCase{R"({"result":"+0"})", S, S, S}, ResultCase{R"({"result":"-0"})", S, S, S},
        ResultCase{R"({"result":"-9223372036854775808"})", F, S, I},
        ResultCase{R"({"result":"-9223372036854775809"})", F, F, F},
        // Not a JSON object at all.
        ResultCase{"<html>502 Bad Gateway</html>", F, F, F}, ResultCase{"", F, F, F},
        ResultCase{"[0]", F, F, F}, ResultCase{"0", F, F, F}));

TEST(CityReplyTest, ValuesReadAsTexts) {
    CityServerReply reply = CityServerReply::parse(
        R"({"result":0,"message":"手机号已注册","model.readnum":12,"model.x":null,"model.rate":1.5,"totalPage":"4"})");
    EXPECT_TRUE(reply.isObject());
    EXPECT_EQ(reply.result(), "0");
    EXPECT_EQ(reply.message(), "手机号已注册");
    EXPECT_EQ(reply.text("model.readnum"), "12");
    EXPECT_EQ(reply.text("model.x"), "");
    // A number keeps its fraction as text, while a null and a missing name both read as "" and
    // cannot be told apart through text().
    EXPECT_EQ(reply.text("model.rate"), "1.5");
    EXPECT_EQ(reply.text("model.missing"), "");
    EXPECT_EQ(reply.totalPage(), 4);
    // Names starting with "model." are returned in the order of the body, not sorted, and the null
    // one stays in the list with an empty text. result, message and totalPage are left out.
    std::vector<std::pair<std::string, std::string>> model = {
        {"model.readnum", "12"}, {"model.x", ""}, {"model.rate", "1.5"}};
    EXPECT_EQ(reply.modelFields(), model);
}

// Zero stands for missing as well as unreadable, so a caller cannot distinguish these from a real
// 0. A quoted number does count, as the "4" in the test above shows.
TEST(CityReplyTest, TotalPageIsZeroWhenMissingOrNotANumber) {
    EXPECT_EQ(CityServerReply::parse(R"({"totalPage":7})").totalPage(), 7);
    EXPECT_EQ(CityServerReply::parse(R"({})").totalPage(), 0);
    EXPECT_EQ(CityServerReply::parse(R"({"totalPage":"many"})").totalPage(), 0);
}

TEST(CityReplyTest, ItemRows) {
    // The reading matters when "item" is a single object; for a list both checks below use the
    // default.
    auto rows = [](const char* body, CityItemReading reading = CityItemReading::WholeReply) {
        return CityServerReply::parse(body).rows(reading);
    };

    auto list = rows(R"({"result":"0","item":[{"model.remark":"a"},{"model.remark":"b"}]})");
    // Must stop the test on a wrong size, as the indexing that follows would run past the end.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]["model.remark"].stringValue(), "a");
    EXPECT_EQ(list[1]["model.remark"].stringValue(), "b");

    // An empty list, a missing, null or mistyped item and a body that is not JSON give the same
    // answer: no rows.
    EXPECT_TRUE(rows(R"({"result":"0","item":[]})").empty());
    EXPECT_TRUE(rows(R"({"result":"0"})").empty());
    EXPECT_TRUE(rows(R"({"result":"0","item":null})").empty());
    EXPECT_TRUE(rows(R"({"result":"0","item":"none"})").empty());
    EXPECT_TRUE(rows("not json").empty());

    // Elements that are no records are skipped, the records kept.
    auto mixed = rows(R"({"item":[1,{"model.remark":"c"},null,"x"]})");
    ASSERT_EQ(mixed.size(), 1u);
    EXPECT_EQ(mixed[0]["model.remark"].stringValue(), "c");

    // A single object: the whole reply is the row, or the object itself.
    const char* single = R"({"result":"0","model.remark":"top","item":{"model.remark":"inner"}})";
    auto whole = rows(single);
    ASSERT_EQ(whole.size(), 1u);
    // "top" and the readable result show that the row is the outer object, not the one under
    // "item".
    EXPECT_EQ(whole[0]["model.remark"].stringValue(), "top");
    EXPECT_EQ(whole[0]["result"].stringValue(), "0");
    auto inner = rows(single, CityItemReading::ItemObject);
    ASSERT_EQ(inner.size(), 1u);
    // Compares the entire object, which also proves that nothing of the outer reply, such as its
    // result, was merged into the row.
    EXPECT_EQ(inner[0], Value::object({{"model.remark", "inner"}}));
}

}  // namespace
