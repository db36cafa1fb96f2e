/*
 * Hands raw reply bodies to WalletReply::read and checks which of four outcomes comes back: no
 * reply, unreadable, refused or succeeded. The fake server's sealed() builds the enciphered
 * envelope for the cases that need one, optionally under another key. A refusal carries its data
 * on as the message, while a success carries the deciphered content as JSON or, in the Text shape,
 * as plain text.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/wallet/wallet_reply.h"
#include "tests/app/wallet/wallet_fixture.h"

namespace {

using Outcome = WalletReply::Outcome;

class WalletReplies : public WalletTest {};

TEST_F(WalletReplies, OnlyFlag1WithDataThatDeciphersIsAnAnswer) {
    const std::string answer = FakeWalletServer::sealed(R"({"custNo":"C1"})");
    // The same content as the good answer, enciphered under a different key, so the key alone
    // makes the outcome differ.
    const std::string otherKey = FakeWalletServer::sealed(R"({"custNo":"C1"})", "AnotherKey012345");
    const std::string notJson = FakeWalletServer::sealed("not json");
    struct Case {
        const char* name;
        std::optional<std::string> body;
        Outcome outcome;
        std::string message;
    };
    // The rows follow the order of the decisions: is there a body, is it a JSON object, is its
    // flag the text "1", does the data decipher, is the result JSON. A flag of 1 as a number is
    // not the text "1", so it counts as a refusal with message "x". Once the flag is "1", a
    // failure is unreadable and has no message.
    const Case cases[] = {
        {"no reply", std::nullopt, Outcome::NoReply, ""},
        {"HTML error page", "<html><body>502 Bad Gateway</body></html>", Outcome::Unreadable, ""},
        {"empty body", "", Outcome::Unreadable, ""},
        {"JSON list", R"([{"flag":"1"}])", Outcome::Unreadable, ""},
        {"refusal", R"({"flag":"0","data":"令牌失效，请重新登录"})", Outcome::Refused, "令牌失效，请重新登录"},
        {"refusal without data", R"({"flag":"0"})", Outcome::Refused, ""},
        {"no flag", R"({"data":"x"})", Outcome::Refused, "x"},
        {"flag as a number", R"({"flag":1,"data":"x"})", Outcome::Refused, "x"},
        {"flag 1, data not hex", R"({"flag":"1","data":"zz"})", Outcome::Unreadable, ""},
        {"flag 1, data a number", R"({"flag":"1","data":12})", Outcome::Unreadable, ""},
        {"flag 1, no data", R"({"flag":"1"})", Outcome::Unreadable, ""},
        {"flag 1, a wrong key", otherKey, Outcome::Unreadable, ""},
        {"flag 1, not JSON inside", notJson, Outcome::Unreadable, ""},
        {"answer", answer, Outcome::Succeeded, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply = WalletReply::read(c.body);
        EXPECT_EQ(reply.outcome, c.outcome);
        EXPECT_EQ(reply.message, c.message);
        // The content is looked at just for a success, since the other outcomes have none to
        // compare.
        if (c.outcome == Outcome::Succeeded) {
            EXPECT_EQ(reply.answer["custNo"].text(), "C1");
        }
    }
    // A deletion's answer is a plain text.
    const auto text = WalletReply::read(FakeWalletServer::sealed("删除成功"), WalletReply::Shape::Text);
    EXPECT_TRUE(text.succeeded());
    EXPECT_EQ(text.text, "删除成功");
    // The body that is unreadable as JSON above succeeds here, because the Text shape stops after
    // deciphering.
    EXPECT_TRUE(WalletReply::read(notJson, WalletReply::Shape::Text).succeeded());
}

TEST_F(WalletReplies, TheBodyIsLoggedAsReceived) {
    (void)WalletReply::read(std::string(R"({"flag":"0","data":"余额不足"})"));
    // The prefix runs straight into the body with no space, and the body keeps its own key order
    // and characters.
    EXPECT_TRUE(log->contains(R"(ZODOZEReturn{"flag":"0","data":"余额不足"})"));
}

}  // namespace
