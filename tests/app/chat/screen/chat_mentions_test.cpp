#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/chat/screen/chat_mentions.h"

namespace {

// One step of typing: the text after the change and the cursor (UTF-16).
struct MentionStep {
    std::string text;
    std::size_t cursor;
    bool opens;
    std::string shows;  // the text afterwards ("" = as typed)
};

std::vector<bool> mentionRun(ChatMentions& mentions, const std::vector<MentionStep>& steps) {
    std::vector<bool> opened;
    for (const auto& step : steps) {
        auto change = mentions.textChanged(step.text, step.cursor);
        opened.push_back(change.openPicker);
        const std::string shown = change.newText.value_or(step.text);
        EXPECT_EQ(shown, step.shows.empty() ? step.text : step.shows) << step.text;
        if (change.newText) mentions.setInputMessage(*change.newText);
    }
    return opened;
}

TEST(ChatMentionTyping, WhichAtOpensThePicker) {
    struct Case {
        std::string before;
        std::string after;
        bool opens;
        unsigned atType;
    };
    const std::vector<Case> cases = {
        {"", "@", true, 0},                // a lone @
        {"a", "a@", false, 0},             // after a Latin letter
        {"7", "7@", false, 0},             // after a digit
        {"hi ", "hi @", true, 1},          // after a space
        {"你好", "你好@", true, 1},         // after a Chinese character
        {"\U0001F603", "\U0001F603@", true, 1},  // after an emoji
        {"hi @", "hi @@", true, 2},        // a second @
        {"hello @x", "@", false, 0},       // deleted back to a lone @
    };
    for (const auto& c : cases) {
        ChatMentions mentions;
        mentions.setInputMessage(c.before);
        auto change = mentions.textChanged(c.after, 100);
        EXPECT_EQ(change.openPicker, c.opens) << c.after;
        EXPECT_EQ(mentions.atType(), c.atType) << c.after;
        EXPECT_EQ(mentions.inputMessage(), c.after);
    }
}

TEST(ChatMentionTyping, ChosenNamesJoinTheTextByHowTheyWereAskedFor) {
    ChatMentions mentions;
    mentions.setAtType(ChatMentions::kKeepTypedAt);
    EXPECT_EQ(mentions.insertMember("hi @", "ben", "Benny"), "hi @Benny ");
    mentions.setAtType(ChatMentions::kDropSecondAt);
    EXPECT_EQ(mentions.insertMember("x @@", "carl", "Carl"), "x @Carl ");
    mentions.setAtType(ChatMentions::kAddAt);
    EXPECT_EQ(mentions.insertMember("ok ", "dora", "多拉"), "ok @多拉 ");
    // A one-character input stays as it is.
    EXPECT_EQ(mentions.insertMember("k", "ben", "Benny"), "kBenny ");
    EXPECT_EQ(mentions.atList(), "ben,carl,dora,ben");
    EXPECT_EQ(mentions.atNameArray().front(), "@Benny");
    mentions.messageSent();
    EXPECT_EQ(mentions.atList(), "");
    EXPECT_TRUE(mentions.atMemberArray().empty());
}

TEST(ChatMentionTyping, TwoBackspacesRemoveAWholeMention) {
    ChatMentions mentions;
    mentions.setAtType(ChatMentions::kKeepTypedAt);
    mentions.setInputMessage("hi @");
    std::string text = mentions.insertMember("hi @", "ben", "Ben\U0001F603");
    mentions.setInputMessage(text);
    ASSERT_EQ(text, "hi @Ben\U0001F603 ");
    // The first backspace takes the space and marks the mention; the second
    // takes the emoji (two units) and the rest of the name goes with it.
    auto opened = mentionRun(mentions, {{"hi @Ben\U0001F603", 9, false, ""}, {"hi @Ben", 7, false, "hi "}});
    EXPECT_EQ(opened, (std::vector<bool>{false, false}));
    EXPECT_TRUE(mentions.atMemberArray().empty());
    EXPECT_TRUE(mentions.atNameArray().empty());
    EXPECT_FALSE(mentions.deleteName());
}

TEST(ChatMentionTyping, AStalePendingRemovalIsDropped) {
    ChatMentions mentions;
    mentions.setAtType(ChatMentions::kKeepTypedAt);
    std::string text = mentions.insertMember("@", "ben", "Ben");
    mentions.setInputMessage(text);
    ASSERT_EQ(text, "@Ben ");
    mentions.textChanged("@Ben", 4);
    ASSERT_TRUE(mentions.deleteName());
    // The text changed since (here: replaced by a shorter one): the mark goes,
    // the text is left alone, nothing is cut out of range.
    auto change = mentions.textChanged("x", 1);
    EXPECT_FALSE(change.newText);
    EXPECT_FALSE(mentions.deleteName());
    EXPECT_EQ(mentions.atList(), "ben");
    // Typing instead of the second backspace keeps the mention too.
    mentions.setInputMessage("@Ben ");
    mentions.textChanged("@Ben", 4);
    change = mentions.textChanged("@Ben!", 5);
    EXPECT_FALSE(change.newText);
    EXPECT_EQ(mentions.atList(), "ben");
}

}  // namespace
