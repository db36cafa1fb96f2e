// The sandbox's operations behind the home page, through the application's
// own request shapes: reader posts with praise and comments, headlines,
// status records, the city assistant and the rider check.
#include <gtest/gtest.h>

#include "app/hall/hall_server.h"
#include "app/shell/home/home_replies.h"
#include "platform/bundle/settings.h"
#include "tests/sandbox/sandbox_fixture.h"

namespace {

// Exercises the services behind the home page: posts with praise and comments, headlines, status
// records, the city assistant, the rider check and a partner web page. City operations are built
// by hand as forms and go through send; the hall and bike servers get raw form bodies through
// post, and their answers are read by HomeReplies. The tests of city operations sign in first and
// take the user's pkid from that reply, because the forms carry the user's identifier themselves.
// Changes are checked by asking for the list again.
const CityOperation kHotNewsList{CityServlet{"/city/hotNews.cw"}, "hotNewsList"};
const CityOperation kPraise{CityServlet{"/city/hotNews.cw"}, "hotNewsPraiseSave"};
const CityOperation kComment{CityServlet{"/city/hotNews.cw"}, "hotNewsCommentSave"};
const CityOperation kHeadlines{CityServlet{"/city/headline.cw"}, "headlineList"};
const CityOperation kStatus{CityServlet{"/city/status.cw"}, "statusEachTypeOneDataList"};

class SandboxHomeServices : public SandboxTest {
protected:
    // The body is returned whatever the HTTP status, so a refusal written in an error answer still
    // reaches the reader under test. The result is nullopt when the transfer fails or nothing
    // arrives within ten seconds.
    std::optional<std::string> post(const std::string& url, const std::string& body) {
        bool done = false;
        std::optional<std::string> reply;
        platform::HttpClient::shared().send(platform::HttpRequest::postRaw(url, body, {{"Content-Type", "application/x-www-form-urlencoded"}}),
                                            [&](platform::HttpResult r) {
                                                if (r.ok()) reply = r.response->body;
                                                done = true;
                                            });
        runUntil([&] { return done; }, 10.0);
        return reply;
    }
    // Asks for the first 15 posts as seen by the given user. The identifier matters for
    // model.is_praiseed, which tells whether that reader has praised the post; an empty one asks
    // as nobody in particular.
    std::optional<CityServerReply> posts(const std::string& userId) {
        CityForm form;
        form.addSessionId("model.sessionId").add("model.hot_news_city_code", "").add("model.hot_news_order", "1");
        form.addPage(1, 15).add("model.hot_news_user_id", userId);
        return send({kHotNewsList, form});
    }
};

TEST_F(SandboxHomeServices, PostsArePraisedOnceAndCommented) {
    auto user = signIn("10001", "vimbo-1001");
    ASSERT_TRUE(user);
    const std::string me = user->text("model.pkid");
    auto list = posts(me);
    ASSERT_TRUE(list && list->succeeded(CityResultTest::NotZeroFails));
    auto rows = list->rows();
    ASSERT_EQ(rows.size(), 15u);  // the first page of the sample posts
    EXPECT_EQ(rows[0]["model.user_name"].stringValue(), "周远");  // the newest first
    EXPECT_EQ(rows[0]["model.is_praiseed"].stringValue(), "0");
    ASSERT_EQ(rows[0]["model.pic"].count(), 1u);
    const std::string pkid = rows[0]["model.pkid"].stringValue();

    // The same praise is sent twice and both must succeed: repeating it is no error, yet the count
    // checked below must be 1, not 2.
    for (int round = 0; round < 2; ++round) {
        auto praised = send({kPraise, CityForm{{"model.sessionId", "s"}, {"model.pkid", pkid}, {"model.hot_news_praise_user_id", me}}});
        ASSERT_TRUE(praised);
        EXPECT_TRUE(praised->succeeded(CityResultTest::NotZeroFails));
    }
    // The rows read earlier are a picture of the state before the praise, so the list is fetched
    // again.
    rows = posts(me)->rows();
    EXPECT_EQ(rows[0]["model.is_praiseed"].stringValue(), "1");
    EXPECT_EQ(rows[0]["model.hot_news_praise_count"].stringValue(), "1");
    // The praise belongs to its user: the same post asked for without a user still shows "0".
    EXPECT_EQ(posts("")->rows()[0]["model.is_praiseed"].stringValue(), "0");

    auto comment = [&](const std::string& text) {
        return send({kComment, CityForm{{"model.sessionId", "s"}, {"model.pkid", pkid}, {"model.hot_news_comment_user_id", me},
                                        {"model.hot_news_comment_content", text}, {"model.hot_news_comment_from", "2"}}});
    };
    // Three spaces are refused and must not be counted. After this call and the next one the
    // comment count is therefore 1.
    EXPECT_FALSE(comment("   ")->succeeded(CityResultTest::NotZeroFails));
    EXPECT_TRUE(comment("注意 安全")->succeeded(CityResultTest::NotZeroFails));
    EXPECT_EQ(posts(me)->rows()[0]["model.hot_news_comment_count"].stringValue(), "1");
    // An unknown post takes neither.
    EXPECT_FALSE(send({kPraise, CityForm{{"model.pkid", "999"}, {"model.hot_news_praise_user_id", me}}})
                     ->succeeded(CityResultTest::NotZeroFails));
}

TEST_F(SandboxHomeServices, HeadlinesAndStatusRecords) {
    auto user = signIn("10001", "vimbo-1001");
    ASSERT_TRUE(user);
    // The page size of 4 cuts the six items short, so getting four rows shows that the size in the
    // form is obeyed.
    auto headlines = send({kHeadlines, CityForm{{"model.sessionId", "s"}, {"pageNo", "0"}, {"pageSize", "4"},
                                                {"model.headline_type_id", "2"}, {"model.headline_user_id", ""}}});
    ASSERT_TRUE(headlines);
    ASSERT_EQ(headlines->rows().size(), 4u);  // the first page of four of the six market items
    EXPECT_FALSE(headlines->rows()[0]["model.pic"][0]["model.pic.headline_pic_path"].stringValue().empty());
    auto status = send({kStatus, CityForm{{"model.sessionId", "s"}, {"model.status_user_id", user->text("model.pkid")}}});
    // The counting function takes optional JSON text, so the parsed reply is turned back into
    // text, or into nullopt when there was none.
    EXPECT_EQ(HomeReplies::statusRecordCount(status ? std::optional<std::string>(status->root().toJSON()) : std::nullopt), 4);
}

TEST_F(SandboxHomeServices, CityAssistantAndRiderCheck) {
    auto reply = post(HallServer::address("wssb/wssb_dep_user"), HallBody().add("pos", "380700").add("depId", "").add("mark", 2).text());
    auto account = HomeReplies::assistantAccount(reply);
    ASSERT_TRUE(account);
    // The account comes from the hall's web answer but has to exist in the sandbox's hub too, so
    // the two parts must agree on it.
    EXPECT_TRUE(server.sandbox().hub()->hasAccount(*account));
    // A body with mark=1 and a depId must yield no assistant account, unlike the mark=2 request
    // with an empty depId above.
    EXPECT_FALSE(HomeReplies::assistantAccount(post(HallServer::address("wssb/wssb_dep_user"), "pos=380700&depId=7&mark=1")));

    const std::string bike = platform::Settings::shared().string("bikeServerBase") + "/morlask/bike.php/home/index/getBikeUserInfo";
    auto onFile = HomeReplies::rider(post(bike, "phone=13800000002"));
    ASSERT_TRUE(onFile);
    EXPECT_TRUE(onFile->onFile);
    EXPECT_EQ(onFile->realName, "周远");
    // An unregistered phone still gives a readable answer, with onFile false and zero times. The
    // missing value is kept for a request without a phone, as the last check shows, so callers
    // must test both.
    auto newRider = HomeReplies::rider(post(bike, "phone=13800000001"));
    ASSERT_TRUE(newRider);
    EXPECT_FALSE(newRider->onFile);
    EXPECT_EQ(newRider->times, 0);
    EXPECT_FALSE(HomeReplies::rider(post(bike, "")));
}

// The query is decoded once and then escaped for HTML: %3Cb%3Ex becomes <b>x and is shown as
// &lt;b&gt;x. The raw form must be absent as well, or the page would carry markup taken from its
// address.
TEST_F(SandboxHomeServices, PartnerPageEchoesItsQueryEscaped) {
    bool done = false;
    std::string page;
    const std::string url = platform::Settings::shared().string("bikePartnerWebBase") +
                            "/Home/Index?name=%3Cb%3Ex&certno=c%2B1%3D&mobile=m&qrcode=q";
    platform::HttpClient::shared().send(platform::HttpRequest::get(url), [&](platform::HttpResult r) {
        if (r.ok()) page = r.response->body;
        done = true;
    });
    ASSERT_TRUE(runUntil([&] { return done; }, 10.0));
    EXPECT_NE(page.find("name=&lt;b&gt;x"), std::string::npos) << page;
    EXPECT_EQ(page.find("<b>x"), std::string::npos) << page;
    // c%2B1%3D decodes to c+1=. Decoding it a second time, with "+" read as a space, would give "c
    // 1=" and fail here.
    EXPECT_NE(page.find("certno=c+1="), std::string::npos) << page;  // "+" escaped arrives as "+"
}

}  // namespace
