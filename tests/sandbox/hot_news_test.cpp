// The sandbox's reader news through the application's own requests.
#include <gtest/gtest.h>

#include <set>

#include "app/news/hot_news_requests.h"
#include "tests/sandbox/sandbox_fixture.h"

namespace {

using namespace HotNewsRequests;

// Follows the reader-news rules through the application's requests: paging and sorting, praise
// counted once per user, deletion by the owner and comments that stop being unread. Each test
// signs in first, and signing in again changes the user for whom later requests act. body fetches
// the raw reply and the HotNewsRequests readers parse it; postById reads a post afresh, so a test
// can compare its counts before and after a change.
class SandboxHotNewsTest : public SandboxTest {
protected:
    std::optional<std::string> body(const CityRequest& request) { return replyBody(request); }
    std::optional<HotModel> postById(const std::string& pkid) { return readPost(body(view(pkid))); }
};

TEST_F(SandboxHotNewsTest, TwentySamplePostsByTimeAndByComments) {
    ASSERT_TRUE(signIn("10001", "vimbo-1001"));
    auto first = readPostPage(body(list(Order::ByTime, 1, kFeedPageSize)));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->posts.size(), 15u);
    EXPECT_EQ(first->totalPage, 2);
    // Twenty posts at 15 to a page leave 20 - 15 = 5 for the second page.
    EXPECT_EQ(readPostPage(body(list(Order::ByTime, 2, kFeedPageSize)))->posts.size(), 5u);
    bool pinned = false, hot = false, lineBreak = false;
    // The set gathers the distinct picture counts over both pages. The comparison below is exact,
    // so a sample post with, say, two pictures would fail the test just as a missing count would.
    std::set<size_t> pictureCounts;
    for (int no : {1, 2}) {
        const auto page = readPostPage(body(list(Order::ByTime, no, kFeedPageSize)));
        ASSERT_TRUE(page);
        for (auto& p : page->posts) {
            pinned |= p.hot_news_top == "1";
            hot |= p.hot_news_so_hot == "1";
            lineBreak |= p.hot_news_content->find('\n') != std::string::npos;
            pictureCounts.insert(p.pictureCount());
        }
    }
    EXPECT_TRUE(pinned && hot && lineBreak);
    EXPECT_EQ(pictureCounts, (std::set<size_t>{0, 1, 3, 5}));
    auto byComments = readPostPage(body(list(Order::ByComments, 1, kFeedPageSize)));
    ASSERT_TRUE(byComments);
    EXPECT_EQ(byComments->posts.front().hot_news_comment_count, "45");
    const std::string busy = *byComments->posts.front().pkid;
    auto comments = readCommentPage(body(commentList(busy, 3)));
    ASSERT_TRUE(comments);
    EXPECT_EQ(comments->total, 45);
    // Five comments on page 3 of 45 mean pages of 20: 45 - 2 * 20 = 5.
    ASSERT_EQ(comments->comments.size(), 5u);
    EXPECT_TRUE(comments->comments.back().isOfficial());
}

TEST_F(SandboxHotNewsTest, PraiseCountsOnceAndACommentRaisesTheCount) {
    ASSERT_TRUE(signIn("10002", "vimbo-1002"));
    // A page size of 1 fetches just the newest post, which is enough to get an identifier.
    const std::string pkid = *readPostPage(body(list(Order::ByTime, 1, 1)))->posts.front().pkid;
    const auto before = postById(pkid);
    ASSERT_TRUE(before);
    EXPECT_EQ(before->is_praiseed, "0");
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(readSucceeded(body(praiseSave(pkid))));
    const auto after = postById(pkid);
    EXPECT_EQ(after->is_praiseed, "1");
    EXPECT_EQ(std::stoi(*after->hot_news_praise_count), std::stoi(*before->hot_news_praise_count) + 1);
    EXPECT_TRUE(readSucceeded(body(commentSave(pkid, "路过"))));
    EXPECT_FALSE(readSucceeded(body(commentSave(pkid, "   "))));
    // Two comments were sent but the blank one was refused, so the count rises by one.
    EXPECT_EQ(std::stoi(*postById(pkid)->hot_news_comment_count), std::stoi(*before->hot_news_comment_count) + 1);
}

TEST_F(SandboxHotNewsTest, OnlyTheOwnerDeletes) {
    ASSERT_TRUE(signIn("10001", "vimbo-1001"));
    auto mine = readPostPage(body(myList(1, kFeedPageSize)));
    ASSERT_TRUE(mine);
    ASSERT_FALSE(mine->posts.empty());
    // The total covers all of the user's posts while the list is one page. They agree as long as
    // the user has no more than kFeedPageSize posts, which the sample data must respect.
    EXPECT_EQ(readTotal(body(myListCount())), std::to_string(mine->posts.size()));
    const std::string own = *mine->posts.front().pkid;
    ASSERT_TRUE(signIn("10002", "vimbo-1002"));
    EXPECT_FALSE(readSucceeded(body(*deletePost(own))));
    // The refusal alone is not enough: the post must still be readable after the other user's
    // attempt.
    EXPECT_TRUE(postById(own));
    ASSERT_TRUE(signIn("10001", "vimbo-1001"));
    EXPECT_TRUE(readSucceeded(body(*deletePost(own))));
    EXPECT_FALSE(postById(own));
}

TEST_F(SandboxHotNewsTest, UnreadCommentsUntilTheOwnerReadsThem) {
    ASSERT_TRUE(signIn("10001", "vimbo-1001"));
    auto unread = readCommentPage(body(unreadList(1)));
    ASSERT_TRUE(unread);
    ASSERT_FALSE(unread->comments.empty());
    EXPECT_EQ(readUnreadCount(body(unreadCount())), std::to_string(unread->comments.size()));
    const std::string post = *unread->comments.front().hot_news_pkid;
    // The reply is dropped on purpose. Reading the post's comments as its owner is what marks them
    // as read, and the unread list fetched next must show it.
    readCommentPage(body(commentList(post, 1)));
    const auto left = readCommentPage(body(unreadList(1)));
    for (auto& c : left->comments) EXPECT_NE(c.hot_news_pkid, post);
    // The loop above also passes when nothing is left, so the drop in number is checked
    // separately.
    EXPECT_LT(left->comments.size(), unread->comments.size());
}

}  // namespace
