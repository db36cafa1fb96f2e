// The headline servlet's forms per caller, its two reply readers and the
// addresses of pictures and body pages.
#include <gtest/gtest.h>

#include "app/news/headline_requests.h"
#include "tests/app/news/headline_samples.h"
#include "tests/app/news/news_fixture.h"

namespace {

// "name=value" in build order, the UUID written "<uuid>".
std::vector<std::string> headlineForm(const CityRequest& request) {
    std::vector<std::string> out;
    for (const auto& f : request.form.fields()) {
        // The session field has two spellings, "model.sessionId" in the lists and
        // "model.sessionid" in the view form.
        const bool session = f.name == CityServer::kSessionIdField || f.name == CityServer::kSessionIdCapitalField;
        if (session) {
            // The id cannot be known beforehand, so its length is checked instead. The field's
            // name stays in the result with its exact spelling.
            EXPECT_EQ(f.value.size(), 36u);
        }
        out.push_back(f.name + "=" + (session ? std::string("<uuid>") : f.value));
    }
    return out;
}

using HeadlineRecords = NewsTest;

// Vectors compare in order, so the position of each field counts as well as its name and value.
TEST_F(HeadlineRecords, TheFormsOfEveryCaller) {
    EXPECT_EQ(HeadlineRequests::headlineList(2).operation.name, "headlineList");
    EXPECT_EQ(CityServer::operationAddress(HeadlineRequests::kList), city.baseUrl() + "/city/city/headline.cw?operate=headlineList");
    // Of the three lists only this one sends a city code, empty here, and asks for type 3; the
    // market list and the carousel ask for type 2.
    EXPECT_EQ(headlineForm(HeadlineRequests::headlineList(2)),
              (std::vector<std::string>{"model.sessionId=<uuid>", "model.headline_city_code=", "pageNo=2", "pageSize=10",
                                        "model.headline_type_id=3", "model.headline_user_id="}));
    EXPECT_EQ(headlineForm(HeadlineRequests::marketList(1)),
              (std::vector<std::string>{"model.sessionId=<uuid>", "pageNo=1", "pageSize=10", "model.headline_type_id=2",
                                        "model.headline_user_id="}));
    // The home page's carousel.
    EXPECT_EQ(headlineForm(HeadlineRequests::carouselList()),
              (std::vector<std::string>{"model.sessionId=<uuid>", "pageNo=0", "pageSize=4", "model.headline_type_id=2",
                                        "model.headline_user_id="}));
    // The user comes first here, and 77 is the id of the one signed in.
    EXPECT_EQ(headlineForm(HeadlineRequests::view("41")),
              (std::vector<std::string>{"model.headline_view_user_id=77", "model.sessionid=<uuid>", "model.pkid=41"}));
    // Nobody signed in: "0".
    signIn("", kAccount);
    // An empty pkid does not drop its field: it is sent without a value.
    EXPECT_EQ(headlineForm(HeadlineRequests::view("")),
              (std::vector<std::string>{"model.headline_view_user_id=0", "model.sessionid=<uuid>", "model.pkid="}));
}

TEST_F(HeadlineRecords, PagesAndRecordsFromGoodAndBadReplies) {
    using namespace headline_samples;
    auto good = HeadlineRequests::readPage(headlinePage("3", {headlineRecord("1", "NULL", {"/a.png"}), headlineRecord("2", "Null", {})}));
    ASSERT_TRUE(good);
    EXPECT_EQ(good->totalPage, 3);
    ASSERT_EQ(good->records.size(), 2u);
    EXPECT_EQ(good->records[0].headline_title, "");      // the word "NULL" is no value
    EXPECT_EQ(good->records[1].headline_title, "Null");  // other spellings stay
    EXPECT_EQ(good->records[0].pic->size(), 1u);
    EXPECT_TRUE(good->records[1].pic->empty());
    // No "totalPage": 0 pages.
    auto untold = HeadlineRequests::readPage(std::string(R"({"result":"0","item":[]})"));
    ASSERT_TRUE(untold);
    EXPECT_EQ(untold->totalPage, 0);
    EXPECT_TRUE(untold->records.empty());
    // One object under "item": the whole reply is the record.
    auto single = HeadlineRequests::readPage(
        std::string(R"({"result":"0","model.pkid":"9","model.pic":{"model.pic.headline_pic_path":"/one"},"item":{"model.pkid":"x"}})"));
    ASSERT_TRUE(single);
    ASSERT_EQ(single->records.size(), 1u);
    // The id is the outer "9"; the "x" inside "item" is not read. The single object under
    // "model.pic" counts as a list of one.
    EXPECT_EQ(single->records[0].pkid, "9");
    EXPECT_EQ(single->records[0].pic->size(), 1u);
    // No text, no JSON, an empty result, a refusal, a list at the top, and an "item" that is
    // neither list nor object: each gives no page.
    for (const char* bad : {"", "not json", R"({"result":""})", R"({"result":"1","item":[]})", R"([1])",
                            R"({"result":"0","item":"rows"})", R"({"result":"0","item":7})"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(HeadlineRequests::readPage(std::string(bad)));
        // A bad "item" spoils a page but says nothing about a single record, so the record reader
        // is tried only on the texts without that word.
        if (std::string(bad).find("item") == std::string::npos) {
            EXPECT_FALSE(HeadlineRequests::readRecord(std::string(bad)));
        }
    }
    // This is no reply at all, unlike the empty text above.
    EXPECT_FALSE(HeadlineRequests::readPage(std::nullopt));
    EXPECT_FALSE(HeadlineRequests::readRecord(std::nullopt));
    auto viewed = HeadlineRequests::readRecord(std::string(R"({"result":"0","model.pkid":"4","model.headline_content":"/h/4.html"})"));
    ASSERT_TRUE(viewed);
    EXPECT_EQ(viewed->headline_content, "/h/4.html");
}

TEST_F(HeadlineRecords, PictureAndBodyPageAddresses) {
    const std::string base = city.baseUrl() + "/city";
    struct Case {
        const char* path;
        std::optional<std::string> picture;
        // For paths with a scheme the loop compares with base and path joined and not with this
        // value.
        std::optional<std::string> body;
    };
    const Case cases[] = {
        {"/img/a.png", base + "/img/a.png", base + "/img/a.png"},
        {"img/a.png", base + "img/a.png", base + "img/a.png"},  // joined as it comes, nothing inserted
        {"http://pictures.example/a.png", "http://pictures.example/a.png", std::nullopt},
        {"HTTPS://pictures.example/a.png", "HTTPS://pictures.example/a.png", std::nullopt},
        {"", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // A picture may come from another server, and a scheme in capitals counts too. A path
        // joins the base, and an empty one gives no address.
        EXPECT_EQ(HeadlineRequests::pictureAddress(c.path), c.picture);
        NewsModel record;
        record.headline_content = c.path;
        const auto body = HeadlineRequests::bodyPageAddress(record);
        // A body page always stays on the city server.
        if (std::string(c.path).starts_with("http") || std::string(c.path).starts_with("HTTP")) {
            // The path is joined even when it has a scheme, so a full address lands right behind
            // "/city" and the host is still the city server's.
            EXPECT_EQ(body, base + c.path);
        } else {
            EXPECT_EQ(body, c.body);
        }
    }
}

}  // namespace
