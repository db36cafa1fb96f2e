/*
 * Checks the chat screen's rule functions on plain values: no client, hub or window is started, so
 * a result depends on the arguments alone. Two small helpers build the inputs, an extension
 * dictionary and a message, and each test passes them straight to one rule. Where a rule has a
 * limit or a flag, the cases sit on both sides of it, and refusals are tried with the other
 * conditions in favour, so that a single cause explains each result.
 */
#include <gtest/gtest.h>

#include "app/chat/screen/chat_message_rules.h"
#include "platform/messaging/attachment.h"
#include "platform/messaging/message.h"

namespace {

namespace rules = ChatMessageRules;
using rules::MenuItem;
namespace im = platform::im;

// The value goes in as text because the rules tell the text "1" from the number 1; the cases with
// numbers build their dictionary by hand.
platform::Value rulesBurn(const char* value) { return platform::Value::object({{"BurnAfterReading", value}}); }

// Leaving out `ext` gives an empty value, which means no BurnAfterReading entry at all, not an
// entry of "0".
std::shared_ptr<im::Message> rulesMessage(std::shared_ptr<im::MessageBody> body, const std::string& from, bool group,
                                          platform::Value ext = {}) {
    auto message = im::Message::create("anna", {std::move(body)});
    message->setFrom(from);
    message->setIsGroup(group);
    message->setExt(std::move(ext));
    return message;
}

TEST(ChatRules, MenuItemsBySenderKindAndAge) {
    struct Case {
        bool sender, text;
        long long age;
        std::vector<MenuItem> items;
    };
    const std::vector<Case> cases = {
        {true, true, 59, {MenuItem::Copy, MenuItem::Forward, MenuItem::Withdraw, MenuItem::Delete}},
        {true, true, 60, {MenuItem::Copy, MenuItem::Forward, MenuItem::Delete}},
        {true, false, 59, {MenuItem::Forward, MenuItem::Withdraw, MenuItem::Delete}},
        {true, false, 60, {MenuItem::Forward, MenuItem::Delete}},
        {false, true, 5, {MenuItem::Copy, MenuItem::Forward, MenuItem::Delete}},
        {false, false, 500, {MenuItem::Forward, MenuItem::Delete}},
    };
    // Ages 59 and 60 straddle the default limit: Withdraw is offered at 59 and gone at 60, so the
    // limit itself is already too old. A received message lacks it even at age 5, and Copy follows
    // the text flag alone.
    for (const auto& c : cases)
        EXPECT_EQ(rules::menuItems(rulesBurn("0"), c.sender, c.text, c.age), c.items) << c.sender << c.text << c.age;
    // A screen of its own choice of limit.
    EXPECT_EQ(rules::menuItems(rulesBurn("0"), true, false, 100, 120),
              (std::vector<MenuItem>{MenuItem::Forward, MenuItem::Withdraw, MenuItem::Delete}));
    // No entry (locations, forwarded copies, the hall's chats), a burning
    // message, an empty or non-text entry: no menu.
    EXPECT_TRUE(rules::menuItems({}, true, true, 1).empty());
    EXPECT_TRUE(rules::menuItems(rulesBurn("1"), true, true, 1).empty());
    EXPECT_TRUE(rules::menuItems(rulesBurn(""), true, true, 1).empty());
    EXPECT_TRUE(rules::menuItems(platform::Value::object({{"BurnAfterReading", 0}}), true, true, 1).empty());
}

TEST(ChatRules, AcknowledgementRule) {
    using im::MessageBody;
    auto text = rulesMessage(MessageBody::text("hi"), "ben", false);
    EXPECT_TRUE(rules::shouldAckMessage(*text, false, "anna"));
    auto location = rulesMessage(MessageBody::location(1, 2, "x"), "ben", false);
    EXPECT_TRUE(rules::shouldAckMessage(*location, false, "anna"));
    auto voice = rulesMessage(MessageBody::voice(im::Attachment::fromFile("/nonexistent.wav", "v.wav")), "ben", false);
    // Text and locations are acknowledged with the second argument false; a voice message has to
    // wait until it is true.
    EXPECT_FALSE(rules::shouldAckMessage(*voice, false, "anna"));
    EXPECT_TRUE(rules::shouldAckMessage(*voice, true, "anna"));
    // The flag is true here and in the next case, so only the group, or the sender being the user,
    // can be what refuses.
    EXPECT_FALSE(rules::shouldAckMessage(*rulesMessage(MessageBody::text("g"), "ben", true), true, "anna"));
    EXPECT_FALSE(rules::shouldAckMessage(*rulesMessage(MessageBody::text("own"), "anna", false), true, "anna"));
    // This is the message that passed at the top; the read mark is the one thing changed, and it
    // stops a second acknowledgement.
    text->setIsReadAcked(true);
    EXPECT_FALSE(rules::shouldAckMessage(*text, false, "anna"));
}

TEST(ChatRules, BurnsOnlyOnATrueText) {
    using im::MessageBody;
    EXPECT_TRUE(rules::burns(*rulesMessage(MessageBody::text("x"), "ben", false, rulesBurn("1"))));
    EXPECT_FALSE(rules::burns(*rulesMessage(MessageBody::text("x"), "ben", false, rulesBurn("0"))));
    EXPECT_FALSE(rules::burns(*rulesMessage(MessageBody::text("x"), "ben", false)));
    // A number where a text belongs is not the entry.
    EXPECT_FALSE(rules::burns(
        *rulesMessage(MessageBody::text("x"), "ben", false, platform::Value::object({{"BurnAfterReading", 1}}))));
}

TEST(ChatRules, WithdrawCommandNamesTheConversationAsReceiversKnowIt) {
    auto single = rules::withdrawCommand("m1", false, "ben", "anna");
    EXPECT_EQ(single["command"].stringValue(), "withdraw");
    EXPECT_EQ(single["messageId"].stringValue(), "m1");
    // Ben's side files a one-to-one chat under the sender, so the command carries "anna" and not
    // "ben". A group has one id for everybody, so "g9" stays.
    EXPECT_EQ(single["uuid"].stringValue(), "anna");
    EXPECT_EQ(rules::withdrawCommand("m1", true, "g9", "anna")["uuid"].stringValue(), "g9");
}

TEST(ChatRules, OnlyWebAndDialLinksOpen) {
    EXPECT_EQ(rules::openableLink("http://a.example/x?y=1"), "http://a.example/x?y=1");
    // The scheme is matched without regard to case, and the link comes back as it was written.
    EXPECT_EQ(rules::openableLink("HTTPS://a.example"), "HTTPS://a.example");
    // A dial link is cut at the semicolon; the next case drops spaces and parentheses but keeps
    // the plus and the hyphen.
    EXPECT_EQ(rules::openableLink("tel:12;x"), "tel:12");
    EXPECT_EQ(rules::openableLink("tel:+86 (10) 1234-5"), "tel:+86101234-5");
    for (const char* bad : {"javascript:alert(1)", "file:///etc/passwd", "vimbo://pay?x=1", "tel:;x", "", "httpx://a"})
        EXPECT_FALSE(rules::openableLink(bad)) << bad;
}

TEST(ChatRules, EvaluationAddressEscapesEachValueOnce) {
    const auto address = rules::evaluationAddress("http://w2:8085", "dep&x=1", std::string("g#1"),
                                                  std::string("户籍 办理"), "10001", 3702);
    // Unescaped, the & in "dep&x=1" would start a new parameter and the # in "g#1" would end the
    // query. Escaping twice would show as %2526 in place of %26.
    EXPECT_EQ(address,
              "http://w2:8085/web/gov/evaluate.html?depUserAccount=dep%26x%3D1&fGuid=g%231"
              "&fName=%E6%88%B7%E7%B1%8D%20%E5%8A%9E%E7%90%86&userAccount=10001&regionId=3702");
    // A missing guid or name is written as the literal "(null)"; the parameter is not left out,
    // and its parentheses are not escaped.
    EXPECT_EQ(rules::evaluationAddress("http://w2", "d", std::nullopt, std::nullopt, "u", 0),
              "http://w2/web/gov/evaluate.html?depUserAccount=d&fGuid=(null)&fName=(null)&userAccount=u&regionId=0");
}

}  // namespace
