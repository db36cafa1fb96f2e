// The sandbox's web pages that the application's web modules show: each
// module's page on its servers with its picture, links and bridge buttons,
// its message form, the hall's evaluation form and the housing fund's
// balance form, each answering what was posted and escaping it.
#include <gtest/gtest.h>

#include "platform/net/http_client.h"
#include "tests/sandbox/sandbox_fixture.h"

namespace {

using SandboxWebPages = SandboxTest;

// What a test needs from a response. A status of 0 stands for no response at all.
struct Fetched {
    int status = 0;
    std::string body;
};

Fetched fetch(platform::HttpRequest request) {
    auto result = platform::HttpClient::sendSync(std::move(request));
    // A failed request yields status 0 and an empty body, so the caller's checks fail with a plain
    // mismatch and no missing response is read.
    if (!result.ok()) return {};
    return {result.response->status, result.response->body};
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(SandboxWebPages, ModulePagesServeTheirPictureLinksFormAndBridgeButtons) {
    struct Case {
        const char* page;  // below the server's base
        const char* title;
        const char* firstItem;
    };
    // One module is listed under both /www and /www2, since each of the two bases has to serve it.
    const Case cases[] = {
        {"/www/web/myEday/myEday_main.html?account=10001", "我的E天", "今日活动"},
        {"/www/web/tongcg/index.html?regionId=0", "同城购", "五常大米 5kg"},
        {"/www/web/qyt/qyt_main.html", "企业通", "企业登记"},
        {"/www/web/quenm/quenm_main.html", "Quenmar", "预约挂号"},
        {"/www2/web/quenm/quenm_main.html", "Quenmar", "预约挂号"},
        {"/www2/web/inquiry/inquiry_main.html", "查询", "社保查询"},
    };
    for (const Case& c : cases) {
        // Adds the page to every failure message in this round, as the checks below are the same
        // for all cases.
        SCOPED_TRACE(c.page);
        const std::string address = server.address() + c.page;
        const Fetched page = fetch(platform::HttpRequest::get(address));
        ASSERT_EQ(page.status, 200);
        // The item's name is looked for together with the closing tag, so it must be the text of a
        // link and not merely appear somewhere on the page.
        for (const std::string& part : {std::string("<title>") + c.title + "</title>", std::string("<style>"),
                                       std::string("src=\"banner.png\""), std::string(c.firstItem) + "</a>",
                                       std::string("action=\"message.html\""), std::string("复制客服电话</button>")})
            EXPECT_TRUE(has(page.body, part)) << part;
        // Cuts behind the last slash, which also removes the query: ".../web/qyt/qyt_main.html"
        // becomes ".../web/qyt/". The page names its picture and form relative to this folder.
        const std::string folder = address.substr(0, address.find_last_of('/') + 1);
        const Fetched picture = fetch(platform::HttpRequest::get(folder + "banner.png"));
        EXPECT_EQ(picture.status, 200);
        // A PNG file begins with a byte that is not text, followed by these three letters, hence
        // the start at 1.
        EXPECT_EQ(picture.body.substr(1, 3), "PNG");
        const Fetched detail = fetch(platform::HttpRequest::get(folder + "detail.html?item=nothing"));
        EXPECT_TRUE(has(detail.body, "该项目不存在")) << detail.body;
        // Posts markup as the message. It has to come back as entities, or the browser would treat
        // a visitor's words as part of the page.
        const Fetched answer =
            fetch(platform::HttpRequest::postForm(folder + "message.html", {{"message", "<b>你好</b>"}}));
        EXPECT_TRUE(has(answer.body, "已收到您的留言：&lt;b&gt;你好&lt;/b&gt;")) << answer.body;
    }
    // The account is shown escaped; a module's folder holds nothing else.
    EXPECT_TRUE(has(fetch(platform::HttpRequest::get(server.address() +
                                                     "/www/web/myEday/myEday_main.html?account=%3Cb%3E"))
                        .body,
                    "欢迎您，&lt;b&gt;"));
    // The folder exists, so the 404 is about the page alone.
    EXPECT_EQ(fetch(platform::HttpRequest::get(server.address() + "/www/web/qyt/other.html")).status, 404);
}

TEST_F(SandboxWebPages, TheEvaluationAndBalanceFormsAnswerWhatWasPosted) {
    // A rating that is not among the choices is answered like a missing one, so the posted text is
    // not shown back.
    const struct {
        const char* base;
        std::vector<platform::FormField> fields;
        const char* answer;
    } cases[] = {
        {"/www/web/gov/evaluate.html", {{"rating", "满意"}, {"depUserAccount", "20150700"}}, "感谢您的评价：满意"},
        {"/www2/web/gov/evaluate.html", {{"rating", "不满意"}}, "感谢您的评价：不满意"},
        {"/www/web/gov/evaluate.html", {{"rating", "<script>"}}, "请选择评价后再提交"},
        {"/www/web/gov/evaluate.html", {}, "请选择评价后再提交"},
        {"/www2/web/myquery/balance.html", {{"idCard", "nobody"}}, "未查询到公积金账户"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base);
        const Fetched answer = fetch(platform::HttpRequest::postForm(server.address() + c.base, c.fields));
        // Refusals come with status 200 too, so only the text tells them from a success.
        EXPECT_EQ(answer.status, 200);
        EXPECT_TRUE(has(answer.body, c.answer)) << answer.body;
        EXPECT_FALSE(has(answer.body, "<script>")) << answer.body;
    }
    // The value of `fName` begins with a quotation mark. It must appear as an entity in the form,
    // or it would end the attribute early.
    const Fetched form = fetch(platform::HttpRequest::get(server.address() + "/www/web/gov/evaluate.html?fName=%22x"));
    EXPECT_TRUE(has(form.body, "name=\"rating\" value=\"满意\"")) << form.body;
    EXPECT_TRUE(has(form.body, "name=\"fName\" value=\"&quot;x\"")) << form.body;
    // The form's target is the page that the last case above posts to.
    const Fetched query = fetch(platform::HttpRequest::get(server.address() + "/www2/web/myquery/index.html"));
    EXPECT_TRUE(has(query.body, "action=\"balance.html\"")) << query.body;
}

}  // namespace
