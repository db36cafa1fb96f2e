/*
 * Checks that the two ways of building a ChatModel from JSON read different keys, turn "NULL",
 * "null" and JSON null into empty strings, and leave all fields absent when the input is no
 * dictionary.
 */
#include "app/contacts/chat_model.h"

#include <gtest/gtest.h>

namespace {

using platform::Value;

TEST(ChatModelTest, BothInitialisersReadTheirOwnKeysAndNormalise) {
    Value member = *Value::parseJSON(R"({"model.user_account": "u1", "model.remark": "NULL",
        "model.image": null, "model.username": "Null", "model.gourpid": "g7",
        "model.user_remark": "other", "model.user_name": "other", "model.group_id": "other"})");
    ChatModel a = ChatModel::initWithDataDict(member);
    EXPECT_EQ(a.user_account, "u1");
    EXPECT_EQ(a.remark, "");       // "NULL" is no value
    EXPECT_EQ(a.image, "");        // JSON null too
    EXPECT_EQ(a.username, "Null"); // other letter case stays
    EXPECT_EQ(a.groupid, "g7");

    // Here "model.gourpid" is the decoy: this initialiser wants "model.group_id", so "ignored"
    // must not reach groupid.
    Value lost = *Value::parseJSON(R"({"model.user_account": "u2", "model.user_remark": "r",
        "model.image": "/p.png", "model.user_name": "null", "model.gourpid": "ignored"})");
    ChatModel b = ChatModel::initWithdDataDict(lost);
    EXPECT_EQ(b.user_account, "u2");
    EXPECT_EQ(b.remark, "r");
    EXPECT_EQ(b.image, "/p.png");
    EXPECT_EQ(b.username, "");
    EXPECT_EQ(b.groupid, "");  // "model.group_id" missing
}

TEST(ChatModelTest, NoDictionaryLeavesEverythingAbsent) {
    // These inputs leave the fields std::nullopt, unlike a dictionary that lacks a key, which
    // gives an empty string.
    for (const Value& v : {Value(), Value::null(), Value("text"), Value::array({Value(1)})}) {
        EXPECT_EQ(ChatModel::initWithDataDict(v), ChatModel{});
        EXPECT_EQ(ChatModel::initWithdDataDict(v), ChatModel{});
    }
}

}  // namespace
