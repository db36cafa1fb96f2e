// The sandbox's headlines, market items, body pages and views, and posting
// reader news, through the application's own request builders.
#include <gtest/gtest.h>

#include "app/news/headline_requests.h"
#include "app/news/hot_news_requests.h"
#include "tests/sandbox/sandbox_fixture.h"

namespace {

// Checks the headline and reader-post operations by sending requests from the application's own
// builders to a sandbox and reading the answers with the application's own readers. A request goes
// through raw, which hands its JSON text to a reader; picture and body pages are plain web
// addresses and go through get. Both tests sign in before their first request. The first compares
// list pages with single records, the second saves a post, looks for it in the feed and then sends
// two posts that must be refused.
class SandboxHeadlinesAndPosting : public SandboxTest {
protected:
    std::optional<std::string> get(const std::string& url) {
        bool done = false;
        std::optional<std::string> body;
        platform::HttpClient::shared().send(platform::HttpRequest::get(url), [&](platform::HttpResult r) {
            // A body is kept for status 200 alone, so an error page counts as no page: the caller
            // sees nullopt, just as after a failed transfer.
            if (r.ok() && r.response->status == 200) body = r.response->body;
            done = true;
        });
        runUntil([&] { return done; }, 10.0);
        return body;
    }
    // The readers take optional JSON text while send gives a parsed reply, so the reply is written
    // out again. A missing reply stays nullopt and is left to the reader.
    std::optional<std::string> raw(const CityRequest& request) {
        auto reply = send(request);
        return reply ? std::optional<std::string>(reply->root().toJSON()) : std::nullopt;
    }
};

TEST_F(SandboxHeadlinesAndPosting, HeadlinesAndMarketItemsWithBodiesAndViews) {
    ASSERT_TRUE(signIn("10001", "vimbo-1001"));
    auto first = HeadlineRequests::readPage(raw(HeadlineRequests::headlineList(1)));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->totalPage, 3);  // 25 headlines, ten to a page
    ASSERT_EQ(first->records.size(), 10u);
    // Pages count from 1, so page 3 holds what two full pages leave: 25 - 2 * 10 = 5.
    auto last = HeadlineRequests::readPage(raw(HeadlineRequests::headlineList(3)));
    ASSERT_TRUE(last);
    EXPECT_EQ(last->records.size(), 5u);
    bool one = false, three = false, long_title = false;
    // Pages 1 and 3 are scanned, not page 2. The sample data must therefore keep a one-picture, a
    // three-picture and a long-titled headline among these 15 records.
    for (const auto* page : {&*first, &*last})
        for (const auto& record : page->records) {
            one = one || record.pic->size() == 1;
            three = three || record.pic->size() == 3;
            // size() counts bytes, not characters. A Chinese character usually takes three bytes
            // in UTF-8, so a title of 21 of them (63 bytes) already counts as long.
            long_title = long_title || record.headline_title->size() > 60;
        }
    EXPECT_TRUE(one && three && long_title);
    auto market = HeadlineRequests::readPage(raw(HeadlineRequests::marketList(1)));
    ASSERT_TRUE(market);
    ASSERT_EQ(market->records.size(), 6u);
    // A market item opens like a headline: its record again, one more view,
    // and its body page with the item's text.
    const NewsModel& item = market->records.back();
    auto viewed = HeadlineRequests::readRecord(raw(HeadlineRequests::view(*item.pkid)));
    ASSERT_TRUE(viewed);
    EXPECT_EQ(viewed->headline_title, item.headline_title);
    // The item was listed before the view request, so its count is the earlier one. Counts travel
    // as text and are converted before adding.
    EXPECT_EQ(std::stoll(*viewed->headline_view_count), std::stoll(*item.headline_view_count) + 1);
    ASSERT_FALSE(viewed->pic->empty());
    EXPECT_TRUE(get(*HeadlineRequests::pictureAddress(*viewed->pic->front().headline_pic_path)));
    auto page = get(*HeadlineRequests::bodyPageAddress(*viewed));
    ASSERT_TRUE(page);
    EXPECT_NE(page->find(*item.headline_title), std::string::npos);
    // Unknown or empty identifiers are refused.
    EXPECT_FALSE(HeadlineRequests::readRecord(raw(HeadlineRequests::view(""))));
    EXPECT_FALSE(HeadlineRequests::readRecord(raw(HeadlineRequests::view("99999"))));
}

TEST_F(SandboxHeadlinesAndPosting, APostHeadsTheFeedAndBadPostsAreRefused) {
    ASSERT_TRUE(signIn("10002", "vimbo-1002"));
    auto types = HotNewsRequests::readTypes(raw(HotNewsRequests::typeList()));
    ASSERT_TRUE(types);
    EXPECT_EQ(types->size(), 4u);
    HotNewsRequests::NewPost post;
    post.content = "新开的社区食堂今天试营业";
    post.picturePaths = {"/upload/a.png", "/upload/b.png"};
    post.latitude = 30.665;
    post.longitude = 104.07;
    post.address = std::string("澄岚区北门菜市场");
    auto saved = HotNewsRequests::readSave(raw(*HotNewsRequests::save(post)));
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->succeeded);
    auto feed = HotNewsRequests::readPostPage(raw(HotNewsRequests::list(HotNewsRequests::Order::ByTime, 1, 15)));
    ASSERT_TRUE(feed && !feed->posts.empty());
    const HotModel& newest = feed->posts.front();
    EXPECT_EQ(newest.hot_news_content, "新开的社区食堂今天试营业");
    EXPECT_EQ(newest.user_name, "周远");
    ASSERT_EQ(newest.pictureCount(), 2u);
    // The second picture must still be second: the feed has to keep the order in which the paths
    // were given.
    EXPECT_EQ(newest.pic->at(1).headline_pic_path, "/upload/b.png");
    EXPECT_EQ(newest.hot_news_address, "澄岚区北门菜市场");
    // A blank text and malformed pictures are refused with a message.
    post.content = " \n ";
    auto blank = HotNewsRequests::readSave(raw(*HotNewsRequests::save(post)));
    ASSERT_TRUE(blank);
    EXPECT_FALSE(blank->succeeded);
    EXPECT_FALSE(blank->message.empty());
    // The builder makes a well-formed request first; the loop below copies its fields and swaps
    // the picture field alone. The text is not blank, so a refusal points to the pictures.
    CityRequest malformed = *HotNewsRequests::save(HotNewsRequests::NewPost{"十个字以上的一条爆料内容", {}, 0, 0, std::nullopt});
    CityForm form;
    for (const auto& field : malformed.form.fields())
        form.add(field.name, field.name == "model.pics" ? std::string(R"({"pics":"x"})") : field.value);
    auto refused = HotNewsRequests::readSave(raw({malformed.operation, form}));
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->succeeded);
}

}  // namespace
