/*
 * Checks how a page's call to native code is read and how the answer is written back.
 * readBridgeCall turns a JSON body into either a BridgeCall or an error text, so each test first
 * asks which of the two the variant holds. The other functions build the JSON for a value or an
 * error and the script that defines an object in the page.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/web/bridge_call.h"

namespace {

using platform::Value;
using platform::web::BridgeCall;
using platform::web::readBridgeCall;

TEST(BridgeCallReader, ReadsACallAndRefusesWhatIsNoneWithTheExportsError) {
    auto read = readBridgeCall(R"({"object":"RuvoAppPayJS","method":"payChannel","args":[{"amount":3},"card",null]})");
    ASSERT_TRUE(std::holds_alternative<BridgeCall>(read));
    const auto& call = std::get<BridgeCall>(read);
    EXPECT_EQ(call.object, "RuvoAppPayJS");
    EXPECT_EQ(call.method, "payChannel");
    ASSERT_EQ(call.arguments.size(), 3u);
    EXPECT_EQ(call.arguments[0]["amount"].intValue(), 3);
    EXPECT_TRUE(call.arguments[2].isNull());

    std::string deep = "1";
    for (int i = 0; i < 40; ++i) deep = "[" + deep + "]";
    std::string many = "[";
    for (int i = 0; i < 20; ++i) many += (i ? ",1" : "1");
    many += "]";
    // The j delimiter is needed in one body because its text contains )" and would end a plain raw
    // string. The last body carries 5 << 20, or 5242880, characters in one argument.
    const std::pair<std::string, std::string> refused[] = {
        {"", "Error: the call is not a JSON object"},
        {"[]", "Error: the call is not a JSON object"},
        {R"({"object":"o"})", "TypeError: not an object and method name"},
        {R"({"object":"o","method":"a.b"})", "TypeError: not an object and method name"},
        {R"j({"object":"x;alert(1)","method":"m"})j", "TypeError: not an object and method name"},
        {R"({"object":"o","method":"m","args":{"0":1}})", "TypeError: the arguments are not a list"},
        {R"({"object":"o","method":"m","args":)" + many + "}", "Error: too many arguments"},
        {R"({"object":"o","method":"m","args":[)" + deep + "]}", "Error: the arguments are nested too deeply"},
        {R"({"object":"o","method":"m","args":[")" + std::string(5 << 20, 'x') + R"("]})",
         "Error: the call's arguments are too large"},
    };
    for (const auto& [body, error] : refused) {
        auto result = readBridgeCall(body);
        // Only the first 80 characters are printed on failure, since one body runs to megabytes.
        ASSERT_TRUE(std::holds_alternative<std::string>(result)) << body.substr(0, 80);
        EXPECT_EQ(std::get<std::string>(result), error) << body.substr(0, 80);
    }
    // Arguments left out are no arguments.
    auto bare = readBridgeCall(R"({"object":"o","method":"m"})");
    ASSERT_TRUE(std::holds_alternative<BridgeCall>(bare));
    EXPECT_TRUE(std::get<BridgeCall>(bare).arguments.empty());
}

TEST(BridgeCallReader, AnswersAndDefinitionsAreScriptSafe) {
    EXPECT_EQ(platform::web::bridgeAnswer(Value::object({{"paid", true}})), R"({"value":{"paid":true}})");
    // An absent result has no "value" member at all, which keeps it apart from a null one.
    EXPECT_EQ(platform::web::bridgeAnswer(Value()), "{}");
    EXPECT_EQ(platform::web::bridgeError("Error: \"no\""), R"({"error":"Error: \"no\""})");
    // Names and methods come from native code, but stay literals in the page.
    const std::string script = platform::web::bridgeDefineScript("a'</script>", {"m\u2028"});
    EXPECT_EQ(script.find("</script>"), std::string::npos);
    EXPECT_EQ(script.find("\u2028"), std::string::npos);
    EXPECT_NE(script.find(R"("a'<\/script>")"), std::string::npos);
}

}  // namespace
