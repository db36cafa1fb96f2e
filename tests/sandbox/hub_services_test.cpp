// The personal hub's servers in the sandbox: the hub shown for a signed-in
// sample resident reads its counts, community, notice, fund and children
// from them; requests they cannot serve get their server's failure reply.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/notices/community_model.h"
#include "app/notices/notice_model.h"
#include "app/shell/kq_main_left_view_controller.h"
#include "app/shell/screen_openers.h"
#include "platform/net/http_client.h"
#include "platform/text/percent_escape.h"
#include "platform/ui/navigation_controller.h"
#include "tests/sandbox/sandbox_fixture.h"

namespace {

class SandboxHubTest : public SandboxTest {
protected:
    // Posts an already encoded form body and waits, for at most 10 seconds, for the callback to
    // fill `result`. It gives nullopt when nothing arrived or the HTTP reply was not ok, so the
    // failures these tests look for must come as ok replies whose JSON says they failed.
    std::optional<platform::Value> postForm(const std::string& path, const std::string& body) {
        std::optional<platform::HttpResult> result;
        platform::HttpHeaders headers{{"Content-Type", "application/x-www-form-urlencoded"}};
        platform::HttpClient::shared().send(platform::HttpRequest::postRaw(server.address() + path, body, headers),
                                            [&](platform::HttpResult r) { result = std::move(r); });
        // The order of the two tests matters: `result` is read only once the wait has proved that
        // it holds a value.
        if (!runUntil([&] { return result.has_value(); }, 10.0) || !result->ok()) return std::nullopt;
        return platform::Value::parseJSON(result->response->body);
    }
};

TEST_F(SandboxHubTest, TheHubOfASampleResident) {
    ASSERT_TRUE(signIn("10001", "vimbo-1001"));
    // The shared openers are dropped before the page is built, so that it does not start with
    // state left by an earlier test.
    ScreenOpeners::resetShared();
    auto page = std::make_shared<KQ_MainLeftViewController>();
    auto navigation = std::make_shared<ui::NavigationController>(page);
    window->setRootViewController(navigation);
    // Repeated to leave room for requests that are sent in turn once an earlier reply has come in.
    for (int i = 0; i < 3; ++i) waitForRequestsToEnd();

    EXPECT_EQ(page->notiUnreadCount(), "5");  // the unread received notices
    EXPECT_EQ(page->notiReplyCount(), "1");
    // 林晓's posts of the reader-news sample and their unread comments.
    EXPECT_EQ(page->hotNewsPublishedCount(), "6");
    EXPECT_EQ(page->hotNewsCommentCount(), "4");
    // An assertion rather than an expectation, because the next two lines read through the model.
    ASSERT_TRUE(page->commuModel());
    EXPECT_EQ(page->commuModel()->community_name, "阳光花园");
    EXPECT_EQ(page->commuModel()->community_default, "1");
    ASSERT_TRUE(page->notiModel());
    EXPECT_FALSE(page->notiModel()->subject.empty());
    ASSERT_EQ(page->fundArray().size(), 1u);
    EXPECT_EQ(page->fundArray()[0]["spmend"].stringValue(), "12860.50");
    ASSERT_EQ(page->childArray().size(), 2u);
    EXPECT_EQ(page->childArray()[0].approve_state, "1");
    EXPECT_EQ(page->childArray()[1].approve_state, "0");
    // The page leaves the window and open requests end while `page` still holds it, before the
    // fixture is torn down.
    window->setRootViewController(nullptr);
    waitForRequestsToEnd();
}

TEST_F(SandboxHubTest, RequestsTheHubsServersCannotServe) {
    // One request and the field that must report its failure. The mark differs by server: "result"
    // fails with "1" while "flag" fails with "0", so for "flag" a "1" means success.
    struct Case {
        const char* path;
        const char* body;
        const char* key;  // "result" for the city server, "flag" for the others
        const char* failed;
    };
    const Case cases[] = {
        {"/city/city/kqmmessage.cw?operate=getmessagenum", "", "result", "1"},
        {"/city/city/kqmmessage.cw?operate=getmessagenum", "model.userid=999", "result", "1"},
        {"/city/city/hotNews.cw?operate=myHotNewsList", "model.hot_news_user_id=999&pageSize=1", "result", "1"},
        {"/city/city/hotNews.cw?operate=myHotNewsUnreadCommentTotalCount", "", "result", "1"},
        {"/city/city/community.cw?operate=myCommunity", "model.community_default=1", "result", "1"},
        {"/city/city/community.cw?operate=noticeList", "model.community_id=1&pageNo=-", "result", "1"},
        {"/school/CMS/api.php/home/index/getChildList", "", "flag", "0"},
        {"/www2/web/query/gjjBalance", "idCard=110101190001011234", "flag", "0"},
        {"/qnmp/yhdl/yhdl_userMatch", "userToken=not-a-token&type=&pos=", "flag", "0"},
    };
    // A missing reply ends the whole test, while a wrong value lets the remaining cases run; the
    // trace names the path and body of the case that failed.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.body);
        auto reply = postForm(c.path, c.body);
        ASSERT_TRUE(reply);
        EXPECT_EQ((*reply)[c.key].stringValue(), c.failed) << reply->toJSON();
    }
    // A signed-in resident without applicant data is sent to the form.
    auto login = signIn("10003", "vimbo-1003");
    ASSERT_TRUE(login);
    // The token is escaped because a "+", "&" or "=" in it would otherwise be read as form syntax
    // and change the value.
    auto match = postForm("/qnmp/yhdl/yhdl_userMatch",
                          "userToken=" + platform::escapeFormValue(login->text("model.token")) + "&type=&pos=");
    ASSERT_TRUE(match);
    // The two levels differ: "flag" is "1" because the request itself was served, while the
    // "result" inside "data" is "false" for this resident. The bad token above already fails at
    // "flag".
    EXPECT_EQ((*match)["flag"].stringValue(), "1");
    EXPECT_EQ((*match)["data"]["result"].stringValue(), "false");
}

}  // namespace
