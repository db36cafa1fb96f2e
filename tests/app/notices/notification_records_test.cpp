// The notice record, the forms of the notice operations and the readers of
// their replies.
#include <gtest/gtest.h>

#include "app/common/user_info.h"
#include "app/common/user_utils.h"
#include "app/notices/notifications/notification_requests.h"
#include "platform/text/percent_escape.h"
#include "tests/app/notices/community_fixture.h"

namespace {

namespace NR = NotificationRequests;

// value() takes a successful parse for granted, so a fixture text must be valid JSON. A bare array
// or string parses as well, which the shape table relies on to feed the model something other than
// an object.
platform::Value recordJson(std::string_view text) { return platform::Value::parseJSON(text).value(); }

// The record keeps what the server sent, no-value words included, and notificationShownText blanks
// them only when a text is to be shown. Attachments differ: their "NULL" is already emptied while
// the record is read.
TEST(NotificationRecord, ReadsItsKeysAndKeepsTheServersNoValueWords) {
    const auto m = NotificationModel::initWithDataDict(recordJson(R"({
        "pkid": "41", "model.pkid": "wrong", "model.title": "停水", "model.content": "明天停水",
        "model.create_time": "2026-05-20 09:30", "model.createby": 7, "model.createname": "NULL",
        "model.count": "null", "model.readflg": "0",
        "messageAttPojos": [{"attachment.name": "image", "attachment.url": "/upload/a.png", "attachment.type": "1"},
                            {"attachment.name": "record", "attachment.url": "NULL", "attachment.type": "2"}]})"));
    // The id comes from the bare "pkid" key. The fixture also carries "model.pkid" with another
    // value, so a reader that prefers the prefixed key fails here.
    EXPECT_EQ(m.pkId, "41");
    EXPECT_EQ(m.title, "停水");
    EXPECT_EQ(m.content, "明天停水");
    EXPECT_EQ(m.create_time, "2026-05-20 09:30");
    // The reply holds the number 7, not a string; the model turns it into text.
    EXPECT_EQ(m.createby, "7");
    EXPECT_EQ(m.createname, "NULL");
    EXPECT_EQ(m.count, "null");
    EXPECT_TRUE(m.isUnread());
    ASSERT_EQ(m.pojoArray.size(), 2u);
    EXPECT_EQ(m.pojoArray[0].imageURL, "/upload/a.png");
    EXPECT_EQ(m.pojoArray[0].fileType, "1");
    EXPECT_EQ(m.pojoArray[1].name, "record");
    EXPECT_EQ(m.pojoArray[1].imageURL, "");  // attachments read "NULL" as empty
    // Both spellings, "NULL" in createname and "null" in count, are blanked for display although
    // the record still holds them.
    EXPECT_EQ(notificationShownText(m.createname), "");
    EXPECT_EQ(notificationShownText(m.count), "");
    // A zero is a real count and has to stay visible, unlike the no-value words.
    EXPECT_EQ(notificationShownText("0"), "0");
}

// Replies of odd shapes must still give a usable record: one attachment object counts as a list of
// one, while a string, null or empty array counts as none. An array yields one attachment per
// element whatever its type, so [1, {}] gives 2.
TEST(NotificationRecord, AttachmentsAndReadStateByShape) {
    struct Case {
        const char* json;
        size_t attachments;
        // Unread needs a flag that reads as zero, as text or as a number. A missing flag is not
        // unread, and neither are "1" and "3".
        bool unread;
    };
    const Case cases[] = {
        {R"({"messageAttPojos": {"attachment.name": "image"}})", 1, false},
        {R"({"messageAttPojos": []})", 0, false},
        {R"({"messageAttPojos": "x", "model.readflg": "1"})", 0, false},
        {R"({"messageAttPojos": null, "model.readflg": 0})", 0, true},
        {R"({"messageAttPojos": [1, {}], "model.readflg": "3"})", 2, false},
        {R"({})", 0, false},
        {R"([1, 2])", 0, false},
        {R"("text")", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto m = NotificationModel::initWithDataDict(recordJson(c.json));
        EXPECT_EQ(m.pojoArray.size(), c.attachments);
        EXPECT_EQ(m.isUnread(), c.unread);
    }
    // A default-constructed value, with no JSON behind it, gives an empty record just as a foreign
    // shape does.
    const auto none = NotificationModel::initWithDataDict(platform::Value());
    EXPECT_TRUE(none.pkId.empty() && none.content.empty() && none.pojoArray.empty());
}

// readPage yields a page only when "result" is zero, written as "0" or 0. An empty or absent
// result is not taken for zero, and neither is a body that isn't JSON.
TEST(NotificationReplies, PagesSucceedOnZeroOnly) {
    struct Case {
        // nullopt stands for no reply and "" for an empty one. Both lead to no page.
        std::optional<std::string> body;
        bool page;
        // Elements that aren't objects are dropped here, unlike in the attachments: [{"pkid":"1"},
        // "x", 3] has three elements and gives 1 notice. A single object counts as one notice.
        size_t notices;
        // The page count falls back to 0 when it is absent, not a number, an array or negative,
        // and the page itself still succeeds. So "-2" gives 0 while "3" and a plain 2 are read as
        // they stand.
        long long totalPage;
    };
    const Case cases[] = {
        {R"({"result":"0","totalPage":"3","item":[{"pkid":"1"},{"pkid":"2"}]})", true, 2, 3},
        {R"({"result":0,"totalPage":2,"item":{"pkid":"9"}})", true, 1, 2},
        {R"({"result":"0","item":[{"pkid":"1"}, "x", 3]})", true, 1, 0},
        {R"({"result":"0","totalPage":"many","item":"none"})", true, 0, 0},
        {R"({"result":"0","totalPage":[3]})", true, 0, 0},
        {R"({"result":"0","totalPage":"-2"})", true, 0, 0},
        {R"({"result":"1","totalPage":"3","item":[{"pkid":"1"}]})", false, 0, 0},
        {R"({"result":"-1"})", false, 0, 0},
        {R"({"result":""})", false, 0, 0},
        {R"({"totalPage":"3"})", false, 0, 0},
        {"<html>busy</html>", false, 0, 0},
        {"", false, 0, 0},
        {std::nullopt, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.value_or("(nothing)"));
        const auto page = NR::readPage(c.body);
        ASSERT_EQ(page.has_value(), c.page);
        // A refused reply has no page to look into, so the two counts of such a row are not
        // compared.
        if (!page) continue;
        EXPECT_EQ(page->notices.size(), c.notices);
        EXPECT_EQ(page->totalPage, c.totalPage);
    }
    // The count alone would not show that the single object was really read, so its id is checked
    // too.
    EXPECT_EQ(NR::readPage(R"({"result":"0","item":{"pkid":"9","model.content":"x"}})")->notices[0].pkId, "9");
}

// readAnswer separates silence from refusal: only a missing body is NoReply, while text that isn't
// JSON is Failed with an empty message. The sending code can then fall back to its own wording
// when the message is empty.
TEST(NotificationReplies, AnswersKeepTheMessage) {
    struct Case {
        std::optional<std::string> body;
        NR::Answer::Kind kind;
        // The server's own words survive a failure, even when "result" is missing altogether.
        const char* message;
    };
    const Case cases[] = {
        {R"({"result":"0"})", NR::Answer::Kind::Succeeded, ""},
        {R"({"result":"1","message":"接收人不存在"})", NR::Answer::Kind::Failed, "接收人不存在"},
        {R"({"result":"-1","message":"x"})", NR::Answer::Kind::Failed, "x"},
        {R"({"message":"no result"})", NR::Answer::Kind::Failed, "no result"},
        {"not json", NR::Answer::Kind::Failed, ""},
        {std::nullopt, NR::Answer::Kind::NoReply, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.value_or("(nothing)"));
        const auto answer = NR::readAnswer(c.body);
        EXPECT_EQ(answer.kind, c.kind);
        EXPECT_EQ(answer.message, c.message);
    }
}

// These tests build requests and inspect their forms without sending them. The signed-in user from
// the base fixture supplies the ids.
class NotificationFormsTest : public CommunityTest {
protected:
    // Returns the names in form order with repeats kept, so comparing the list catches an extra,
    // missing or moved field. Looking up single values would miss an extra one.
    static std::vector<std::string> fieldNames(const CityRequest& request) {
        std::vector<std::string> out;
        for (const auto& f : request.form.fields()) out.push_back(f.name);
        return out;
    }
};

TEST_F(NotificationFormsTest, ListAndDeletionFields) {
    NotificationModel notice;
    notice.pkId = "41";
    notice.readflg = "0";
    struct Case {
        CityRequest request;
        const char* operation;
        // Only the fields that matter to a row are listed; the others go unchecked. The session id
        // is checked for all rows in the loop.
        std::vector<std::pair<std::string, std::string>> values;
    };
    // The list kind selects model.type: Received is "2", Sent "1" and Deleted "3". Without a third
    // argument the page size is 10. The three recoveries differ in model.status, and only
    // DeleteReceived replaces the notice's read flag, with "3".
    const Case cases[] = {
        {NR::getMessageList(NR::ListKind::Received, 2), "getmessagelist",
         {{"model.userid", kUserId}, {"pageNo", "2"}, {"pageSize", "10"}, {"model.type", "2"}}},
        {NR::getMessageList(NR::ListKind::Sent, 1), "getmessagelist", {{"model.type", "1"}, {"pageNo", "1"}}},
        {NR::getMessageList(NR::ListKind::Deleted, 3, 5), "getmessagelist", {{"model.type", "3"}, {"pageSize", "5"}}},
        {NR::delMessage(notice), "delmessage", {{"model.pkid", "41"}}},
        {NR::delOrRecovery(notice, NR::Recovery::DeleteReceived), "delorrecovery",
         {{"model.pkid", "41"}, {"model.userid", kUserId}, {"model.status", "2"}, {"model.readflg", "3"}}},
        {NR::delOrRecovery(notice, NR::Recovery::Restore), "delorrecovery", {{"model.status", "1"}, {"model.readflg", "0"}}},
        {NR::delOrRecovery(notice, NR::Recovery::DeleteForGood), "delorrecovery",
         {{"model.status", "3"}, {"model.readflg", "0"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operation);
        EXPECT_EQ(c.request.operation.name, c.operation);
        EXPECT_EQ(CityServer::operationAddress(c.request.operation),
                  city.baseUrl() + "/city/city/kqmmessage.cw?operate=" + c.operation);
        // Only the length can be compared here, as no expected id is at hand. An absent field
        // becomes "" and fails with size 0 instead of dereferencing an empty optional.
        EXPECT_EQ(c.request.form.value("model.sessionId").value_or("").size(), 36u);
        // value() returns an optional, so a field that is absent does not pass for one that is
        // present but empty.
        for (const auto& [name, value] : c.values) EXPECT_EQ(c.request.form.value(name), value) << name;
    }
    EXPECT_EQ(fieldNames(NR::delMessage(notice)), (std::vector<std::string>{"model.sessionId", "model.pkid"}));
    // With the flag now "1", DeleteReceived still sends "3", whereas Restore passes on the
    // notice's own value. This shows that the "0" in the table came from the notice and is not a
    // constant.
    notice.readflg = "1";
    EXPECT_EQ(NR::delOrRecovery(notice, NR::Recovery::DeleteReceived).form.value("model.readflg"), "3");
    EXPECT_EQ(NR::delOrRecovery(notice, NR::Recovery::Restore).form.value("model.readflg"), "1");
}

// Covers the form of a new notice twice: first at its barest, with no time and no attachments,
// then with a time, a picture and a recording.
TEST_F(NotificationFormsTest, SaveMessageFromTheSignedInUser) {
    // The user is read, changed and written back whole, so that only the name differs from what
    // the fixture signed in.
    UserInfo user = UserUtils::userInfo();
    user.username = "林晓";
    UserUtils::setUserInfo(user);
    NR::Draft draft;
    // The text mixes a percent sign, spaces, a plus, Chinese characters and an ampersand, since
    // each is a place where escaping can go wrong.
    draft.content = "50% off + 你好 a&b";
    draft.receivers = {"a", "b"};
    const auto request = NR::saveMessage(draft);
    EXPECT_EQ(request.operation.name, "savemessage");
    EXPECT_EQ(fieldNames(request),
              (std::vector<std::string>{"model.sessionId", "model.content", "model.createby", "model.createname",
                                        "model.ids", "model.attachment", "model.orderby", "model.topflg",
                                        "model.status", "model.send_time"}));
    // The content is escaped before it enters the form: "%" becomes %25, a space %20 and 你 its
    // three UTF-8 bytes %E4%BD%A0. "+" and "&" stay as they are at this level.
    EXPECT_EQ(request.form.value("model.content"), "50%25%20off%20+%20%E4%BD%A0%E5%A5%BD%20a&b");
    // Decoding must give back the draft exactly, which means a "+" stays a plus and is not read as
    // a space.
    EXPECT_EQ(platform::percentDecode(*request.form.value("model.content")), draft.content);
    EXPECT_EQ(request.form.value("model.createby"), kUserId);
    EXPECT_EQ(request.form.value("model.createname"), "林晓");
    EXPECT_EQ(request.form.value("model.ids"), "a,b");
    // Without attachments the field is still sent, holding an empty list.
    EXPECT_EQ(request.form.value("model.attachment"), R"({"items":[]})");
    // "0" stands in for the send time when the draft has none.
    EXPECT_EQ(request.form.value("model.send_time"), "0");
    for (const char* zero : {"model.orderby", "model.topflg", "model.status"}) EXPECT_EQ(request.form.value(zero), "0");

    // A single receiver must come out without a comma, where two gave "a,b".
    draft.receivers = {"a"};
    draft.sendTime = "2015-05-01 15:30";
    // The quotation mark in the path would break the attachment's JSON if it were pasted in
    // unescaped.
    draft.imagePath = "/upload/p\"x.png";
    draft.recordPath = "/upload/r.amr";
    const auto timed = NR::saveMessage(draft);
    EXPECT_EQ(timed.form.value("model.ids"), "a");
    // The draft's time stops at the minute; the form adds ":00" for the seconds.
    EXPECT_EQ(timed.form.value("model.send_time"), "2015-05-01 15:30:00");
    const auto attachment = platform::Value::parseJSON(*timed.form.value("model.attachment")).value();
    ASSERT_EQ(attachment["items"].count(), 2u);
    EXPECT_EQ(attachment["items"][0]["name"].text(), "image");
    EXPECT_EQ(attachment["items"][0]["url"].text(), "/upload/p\"x.png");
    EXPECT_EQ(attachment["items"][0]["type"].text(), "1");
    EXPECT_EQ(attachment["items"][1]["name"].text(), "record");
    EXPECT_EQ(attachment["items"][1]["type"].text(), "2");
    // An empty path leaves its item out instead of adding a blank one, so the recording moves up
    // to index 0.
    const auto recordOnly = platform::Value::parseJSON(NR::attachmentText("", "/upload/r.amr")).value();
    ASSERT_EQ(recordOnly["items"].count(), 1u);
    EXPECT_EQ(recordOnly["items"][0]["name"].text(), "record");
}

}  // namespace
