/*
 * Checks how hot news replies become records and how requests become form fields, with JSON
 * literals in place of a server. HotModel and CommentModel each have two initialisers that read
 * different fields of the same reply; a field that a form does not read stays unset, while one
 * that is read but missing becomes an empty string. The request builders take the user id from the
 * stored user, so the form tests sign in before they build anything. The reply readers take an
 * optional body, where nullopt means no reply, and give a value just for result "0".
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/common/user_info.h"
#include "app/common/user_utils.h"
#include "app/news/hot_news_requests.h"
#include "platform/value/value.h"
#include "tests/support/sandbox_home.h"

namespace {

using namespace HotNewsRequests;

// Text that does not parse becomes a default value, so a mistake in a literal shows up as missing
// fields and not as a parse error.
platform::Value json(const char* text) { return platform::Value::parseJSON(text).value_or(platform::Value()); }

// The form in build order as "name=value", the UUID checked for shape and
// written "<uuid>".
std::vector<std::string> layout(const CityRequest& request) {
    std::vector<std::string> out;
    for (const auto& f : request.form.fields()) {
        // Two spellings are in use: most forms send model.sessionId, while hotNewsView and
        // hotNewsCommentList send model.sessionid.
        const bool session = f.name == CityServer::kSessionIdField || f.name == CityServer::kSessionIdCapitalField;
        if (session) {
            EXPECT_EQ(f.value.size(), 36u) << f.name;
        }
        out.push_back(f.name + "=" + (session ? std::string("<uuid>") : f.value));
    }
    return out;
}

// One reply goes through both initialisers. EXPECT_FALSE on a field means the form does not read
// it, even where the reply has it; a comparison with "" means it was read and had no value.
TEST(HotModelTest, ListAndDetailFormsReadTheirOwnFields) {
    const auto reply = json(R"({"model.pkid":"7","model.hot_news_title":"NULL","model.user_name":"Null",
        "model.hot_news_content":"上午@$^%$#下午@$^%$#","model.hot_news_comment_count":12,"model.extend3":null,
        "model.hot_news_top":"1","model.hot_news_lat":"30.1","model.type.hot_news_type_name":"路况",
        "model.type":[{"model.type.hot_news_type_name":"交通"},{"other":"x"}],
        "model.pic":{"model.pic.pkid":"a","model.pic.hot_news_pic_path":"/p/a.png"}})");
    const HotModel list = HotModel::initWithDataDict(reply);
    // The list turns each "@$^%$#" into a line break, including the one at the end. The detail
    // below keeps the marks as they came.
    EXPECT_EQ(list.hot_news_content, "上午\n下午\n");
    EXPECT_EQ(list.hot_news_title, "");           // the word "NULL" is no value
    EXPECT_EQ(list.user_name, "Null");            // other spellings are kept
    EXPECT_EQ(list.hot_news_comment_count, "12"); // a number reads as its text
    EXPECT_EQ(list.user_avatar, "");
    EXPECT_EQ(list.is_praiseed, "");              // missing: offered for praise by the feed, not the detail
    EXPECT_EQ(list.hot_news_top, "1");
    EXPECT_FALSE(list.hot_news_lat);
    EXPECT_FALSE(list.type);
    EXPECT_FALSE(list.hot_news_type_name);
    ASSERT_EQ(list.pictureCount(), 1u);  // one object is one picture
    EXPECT_EQ(list.pic->front().headline_pic_path, "/p/a.png");

    const HotModel detail = HotModel::initWithDetailsDataDict(reply);
    EXPECT_EQ(detail.hot_news_content, "上午@$^%$#下午@$^%$#");
    EXPECT_EQ(detail.hot_news_lat, "30.1");
    EXPECT_EQ(detail.hot_news_lng, "");
    EXPECT_EQ(detail.hot_news_type_name, "路况");
    // The second entry has no type name and still yields an empty string, so the result has as
    // many types as the reply.
    EXPECT_EQ(detail.type, (std::vector<std::string>{"交通", ""}));
    EXPECT_FALSE(detail.hot_news_top);
    EXPECT_FALSE(detail.hot_news_so_hot);
    EXPECT_EQ(detail.pictureCount(), 1u);
}

// A list counts its dictionaries: empty ones count, the number 7 is skipped, and five pictures
// stay five. A single dictionary counts as a list of one, and a plain string as none.
TEST(HotModelTest, PictureAndTypeListsByShape) {
    struct Case {
        const char* reply;
        size_t pictures;
        size_t types;
    };
    const Case cases[] = {
        {R"({})", 0, 0},
        {R"({"model.pic":"x","model.type":"y"})", 0, 0},
        {R"({"model.pic":[{},{},{},{},{}],"model.type":{"model.type.hot_news_type_name":"a"}})", 5, 1},
        {R"({"model.pic":[{"model.pic.hot_news_pic_path":"/1"},7],"model.type":[{},{}]})", 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        const auto dict = json(c.reply);
        EXPECT_EQ(HotModel::initWithDataDict(dict).pictureCount(), c.pictures);
        const auto detail = HotModel::initWithDetailsDataDict(dict);
        EXPECT_EQ(detail.pictureCount(), c.pictures);
        // The detail form sets the type list even when it is empty, so callers can tell "no types"
        // from a model that was never filled.
        ASSERT_TRUE(detail.type);
        EXPECT_EQ(detail.type->size(), c.types);
    }
    // Not a dictionary, or the plain initialiser: no values and no lists.
    EXPECT_EQ(HotModel::initWithDetailsDataDict(json("[1]")), HotModel{});
    EXPECT_FALSE(HotModel{}.pic);
}

// The dictionary holds the fields of both forms, so each initialiser must leave the other's alone.
// user_name and username are two separate fields: the first form reads the one, the second form
// the other.
TEST(CommentModelTest, TheTwoFormsFillDisjointFields) {
    const auto dict = json(R"({"model.pkid":"c1","model.hot_news_comment_content":"好","model.hot_news_comment_from":"1",
        "model.hot_news_pkid":"null","model.contentid":"n1","model.username":"阿红","model.extend3":"/a.png"})");
    const auto comment = CommentModel::initWithHotDataDict(dict);
    EXPECT_EQ(comment.pkid, "c1");
    EXPECT_EQ(comment.hot_news_comment_content, "好");
    EXPECT_TRUE(comment.isOfficial());
    // The lower-case word "null" is no value either, like "NULL" in the title above.
    EXPECT_EQ(comment.hot_news_pkid, "");
    EXPECT_EQ(comment.extend3, "/a.png");
    EXPECT_EQ(comment.user_name, "");
    EXPECT_FALSE(comment.contentid);
    const auto reply = CommentModel::initWithDataDict(dict);
    EXPECT_EQ(reply.contentid, "n1");
    EXPECT_EQ(reply.username, "阿红");
    EXPECT_EQ(reply.createdate, "");
    EXPECT_FALSE(reply.pkid);
    // The second form does not read hot_news_comment_from, so its records are not official even
    // though the reply says "1".
    EXPECT_FALSE(reply.isOfficial());
}

class HotNewsFormsTest : public ::testing::Test {
protected:
    // Call this before building a request: the builders take no user id and read the stored user
    // at that moment.
    void signIn(const char* id) {
        UserInfo user;
        user.userid = id;
        UserUtils::setUserInfo(user);
    }
    SandboxHome home;
};

TEST_F(HotNewsFormsTest, EveryOperationPerCallerAndUserId) {
    struct Case {
        const char* userId;
        CityRequest request;
        const char* operation;
        std::vector<std::string> fields;
    };
    // A function and not a fixed table, because the requests have to be built after each signIn().
    // A table built once would keep the first user's id.
    auto cases = [](const char* id) {
        const std::string uid = id;
        // Forms treat an odd user id in three ways. The feed and the home card send "NULL" as
        // empty; the detail and the comment list send an empty id as "0" but leave "NULL" alone;
        // the others send the id unchanged.
        const std::string emptied = uid == "NULL" ? "" : uid;
        const std::string zeroed = uid.empty() ? "0" : uid;
        return std::vector<Case>{
            {id, list(Order::ByComments, 2, kFeedPageSize), "hotNewsList",
             {"model.sessionId=<uuid>", "model.hot_news_city_code=", "model.hot_news_order=2", "pageNo=2", "pageSize=15",
              "model.hot_news_user_id=" + emptied}},
            {id, homeCardList(), "hotNewsList",
             {"model.sessionId=<uuid>", "model.hot_news_city_code=", "model.hot_news_order=1", "pageNo=1", "pageSize=1",
              "model.hot_news_user_id=" + emptied}},
            {id, myList(3, 15), "myHotNewsList",
             {"model.sessionId=<uuid>", "model.hot_news_user_id=" + uid, "pageNo=3", "pageSize=15"}},
            {id, myListCount(), "myHotNewsList",
             {"model.sessionId=<uuid>", "model.hot_news_user_id=" + uid, "pageNo=0", "pageSize=1"}},
            {id, unreadCount(), "myHotNewsUnreadCommentTotalCount",
             {"model.sessionId=<uuid>", "model.hot_news_user_id=" + uid}},
            {id, unreadList(1), "myHotNewsUnreadCommentList",
             {"model.sessionId=<uuid>", "model.hot_news_user_id=" + uid, "pageNo=1", "pageSize=10"}},
            {id, view("p9"), "hotNewsView",
             {"model.hot_news_user_id=" + zeroed, "model.sessionid=<uuid>", "model.pkid=p9"}},
            {id, commentList("p9", 2), "hotNewsCommentList",
             {"model.hot_news_user_id=" + zeroed, "model.sessionid=<uuid>", "pageNo=2", "pageSize=20", "model.pkid=p9"}},
            {id, praiseSave("p9"), "hotNewsPraiseSave",
             {"model.sessionId=<uuid>", "model.pkid=p9", "model.hot_news_praise_user_id=" + uid}},
            {id, commentSave("p9", " 好 "), "hotNewsCommentSave",
             {"model.sessionId=<uuid>", "model.pkid=p9", "model.hot_news_comment_user_id=" + uid,
              "model.hot_news_comment_content= 好 ", "model.hot_news_comment_from=2"}},
        };
    };
    for (const char* id : {"u42", "", "NULL"}) {
        signIn(id);
        for (const Case& c : cases(id)) {
            SCOPED_TRACE(std::string(c.operation) + " as '" + id + "'");
            EXPECT_EQ(c.request.operation.name, c.operation);
            EXPECT_EQ(CityServer::operationAddress(c.request.operation),
                      CityServer::baseAddress() + "/city/hotNews.cw?operate=" + c.operation);
            // Compares names, values and order together, so moving a field in a builder fails here
            // as well.
            EXPECT_EQ(layout(c.request), c.fields);
        }
    }
}

// The builder returns no request at all when the post or the user is missing, so the caller has
// nothing to send by mistake.
TEST_F(HotNewsFormsTest, DeleteGoesOutOnlyForAPostAndAUser) {
    signIn("u42");
    auto request = deletePost(std::string("p1"));
    ASSERT_TRUE(request);
    EXPECT_EQ(request->operation.name, "hotNewsDelete");
    EXPECT_EQ(layout(*request),
              (std::vector<std::string>{"model.sessionId=<uuid>", "model.pkid=p1", "model.hot_news_user_id=u42"}));
    // The user is valid here, so the missing, empty or "null" post id is the reason for the
    // refusal.
    for (auto pkid : {std::optional<std::string>(), std::optional<std::string>(""), std::optional<std::string>("null")})
        EXPECT_FALSE(deletePost(pkid));
    // Now the post id is valid and the user is not. "NULL" counts as nobody signed in here,
    // although most forms above would send it.
    for (const char* id : {"", "NULL"}) {
        signIn(id);
        EXPECT_FALSE(deletePost(std::string("p1"))) << id;
    }
}

// The page, post and success readers must agree on which replies are good: JSON with result "0",
// as text or as a number.
TEST(HotNewsRepliesTest, PagesAndPostsFromGoodAndBadReplies) {
    struct Case {
        std::optional<std::string> body;
        bool read;
        size_t rows;
        long long pages;
    };
    // Rows and pages are read leniently once the result is good. "junk" between two records is
    // skipped, which leaves 2 rows; totalPage may be "3" or 4, and "many" reads as 0. A single
    // object under "item" is one row, a string none.
    const Case cases[] = {
        {std::nullopt, false, 0, 0},
        {"<html>busy</html>", false, 0, 0},
        {R"({"item":[{}]})", false, 0, 0},
        {R"({"result":"","item":[{}]})", false, 0, 0},
        {R"({"result":"1","item":[{}]})", false, 0, 0},
        {R"({"result":"0"})", true, 0, 0},
        {R"({"result":"0","totalPage":"3","item":[{"model.pkid":"a"},"junk",{"model.pkid":"b"}]})", true, 2, 3},
        {R"({"result":0,"totalPage":4,"item":{"x":1}})", true, 1, 4},
        {R"({"result":"0","totalPage":"many","item":"one"})", true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.value_or("(no reply)"));
        const auto posts = readPostPage(c.body);
        const auto comments = readCommentPage(c.body);
        ASSERT_EQ(posts.has_value(), c.read);
        ASSERT_EQ(comments.has_value(), c.read);
        EXPECT_EQ(readSucceeded(c.body), c.read);
        EXPECT_EQ(readPost(c.body).has_value(), c.read);
        // Unread replies have no page behind the optional, so the checks below must not look into
        // it.
        if (!c.read) continue;
        EXPECT_EQ(posts->posts.size(), c.rows);
        EXPECT_EQ(posts->totalPage, c.pages);
        EXPECT_EQ(comments->comments.size(), c.rows);
    }
    // A single record under "item" is the whole reply; the detail reads the top level.
    const auto one = readPostPage(std::string(R"({"result":"0","item":{"model.pkid":"in"},"model.pkid":"top"})"));
    EXPECT_EQ(one->posts.at(0).pkid, "top");
    const auto post = readPost(std::string(R"({"result":"0","model.pkid":"p","model.hot_news_content":"a@$^%$#b"})"));
    EXPECT_EQ(post->hot_news_content, "a@$^%$#b");
    // The reply has no types, and the detail still carries a list, an empty one.
    ASSERT_TRUE(post->type);
    const auto page = readCommentPage(std::string(R"({"result":"0","total":45,"item":[]})"));
    EXPECT_EQ(page->total, 45);
    EXPECT_EQ(readCommentPage(std::string(R"({"result":"0","total":"forty"})"))->total, 0);
    // The two count readers return text, so the number 7 comes back as "7". A result other than
    // "0" gives nothing instead of a zero.
    EXPECT_EQ(readTotal(std::string(R"({"result":"0","total":7})")), "7");
    EXPECT_EQ(readUnreadCount(std::string(R"({"result":"0","model.comment_total_count":"3"})")), "3");
    EXPECT_FALSE(readTotal(std::string(R"({"result":"2","total":7})")));
}

// Just the empty text and plain spaces are refused. A lone line break or tab may be sent, unlike
// in the post composer, where spaces and line breaks alone count as blank.
TEST(HotNewsRepliesTest, SendableComments) {
    for (const char* text : {"", " ", "   "}) EXPECT_FALSE(isSendableComment(text)) << '"' << text << '"';
    for (const char* text : {"好", " a ", "\n", "\t"}) EXPECT_TRUE(isSendableComment(text)) << '"' << text << '"';
}

}  // namespace
