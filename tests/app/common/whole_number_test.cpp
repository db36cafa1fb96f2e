/*
 * Pins down which JSON values count as a whole number, then feeds malformed status values to four
 * reply readers to show they come out as failures. The first test calls wholeNumber directly on
 * parsed values; the second builds whole reply bodies, so the readers' own handling of a refused
 * number is tested too.
 */
#include "app/common/whole_number.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/account/city_server_reply.h"
#include "app/account/sms_code_requests.h"
#include "app/contacts/friends/friend_link_requests.h"
#include "app/news/hot_news_requests.h"

namespace {

TEST(WholeNumberTest, OnlyWholeNumbersAndTextsOfDigitsCount) {
    struct Case {
        const char* json;  // the value, as a reply writes it
        std::optional<long long> number;
    };
    // A text may carry outer spaces and one sign directly before its digits. 1e300 is whole, and
    // the twenty nines are all digits, but both lie beyond long long.
    const Case cases[] = {
        {"0", 0},
        {"1", 1},
        {"-1", -1},
        {"0.0", 0},
        {"2.0", 2},
        {R"("1")", 1},
        {R"(" 0 ")", 0},
        {R"("+0")", 0},
        {R"("-12")", -12},
        {"true", std::nullopt},
        {"false", std::nullopt},
        {"1.9", std::nullopt},
        {"0.5", std::nullopt},
        {"1e300", std::nullopt},
        {"null", std::nullopt},
        {R"("")", std::nullopt},
        {R"("1.9")", std::nullopt},
        {R"("0abc")", std::nullopt},
        {R"("true")", std::nullopt},
        {R"("+-0")", std::nullopt},
        {R"("--1")", std::nullopt},
        {R"("- 1")", std::nullopt},
        {R"("99999999999999999999")", std::nullopt},
        {"[1]", std::nullopt},
        {R"({"code":0})", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto value = platform::Value::parseJSON(std::string(R"({"v":)") + c.json + "}");
        ASSERT_TRUE(value) << c.json;
        EXPECT_EQ(wholeNumber((*value)["v"]), c.number) << c.json;
    }
    // A value that was never set gives no number, not 0.
    EXPECT_EQ(wholeNumber(platform::Value()), std::nullopt);
}

// The city-server readers that take a status number: a malformed one is a failure,
// never the success code it happens to convert to.
TEST(WholeNumberTest, MalformedStatusesFailInEveryReader) {
    // Under a plain conversion false, 0.5 and "0abc" would become 0, and true would become 1.
    for (const char* result : {"false", "true", "0.5", R"("0abc")"}) {
        SCOPED_TRACE(result);
        const std::string body = std::string(R"({"result":)") + result + R"(,"message":"m"})";
        EXPECT_EQ(readCodeCheck(CityServerReply::parse(body)).check, CodeCheck::Wrong);
        EXPECT_EQ(readCodeSending(CityServerReply::parse(body)), CodeSending::NotSent);
        EXPECT_FALSE(FriendLinkRequests::readAnswer(body).accepted);
        EXPECT_FALSE(HotNewsRequests::readSucceeded(body));
    }
}

}  // namespace
