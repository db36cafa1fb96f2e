/*
 * Drives the home page's three cards, the tab strip above their feeds, praising, the comment bar
 * and the region check, and then the parsing of news and post records. Replies are stored in
 * cityReplies under the request's query before showHome(), because the page asks for its newest
 * post and headline when it first appears. Later actions such as praise and comment use the post
 * from that reply. Tests then compare the requests the server received with what the page, its
 * models and the progress display show.
 */
#include <gtest/gtest.h>

#include "app/news/hot_model.h"
#include "app/news/news_model.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/text_view.h"
#include "tests/app/shell/home_page_fixture.h"

namespace {

using platform::Value;

// Two posts, of which the card shows the first. The character run inside the content stands for a
// line break: the page's model holds "路口", a new line and "积水".
constexpr const char* kPost = R"({"result":"0","totalPage":"9","item":[
    {"model.pkid":"p1","model.user_name":"阿明","model.hot_news_content":"路口@$^%$#积水","model.extend3":"/img/a.png",
     "model.is_praiseed":"0","model.pic":[{"model.pic.hot_news_pic_path":"/img/p1.png"}]},
    {"model.pkid":"p2","model.user_name":"other"}]})";

// Adds successful replies for the post, the headline, praise and comment to the home page fixture.
// A test may replace one at any time, since the server looks the reply up when the request
// arrives.
class CardsTest : public HomePageTest {
protected:
    void SetUp() override {
        HomePageTest::SetUp();
        // The base SetUp() installs the routes that read this map; without an entry they answer
        // with result "1".
        cityReplies["operate=hotNewsList"] = FakeHttpReply::json(kPost);
        cityReplies["operate=headlineList"] = FakeHttpReply::json(
            R"({"result":"0","item":[{"model.pkid":"h1","model.pic":{"model.pic.headline_pic_path":"/img/h1.png"}}]})");
        cityReplies["operate=hotNewsPraiseSave"] = FakeHttpReply::json(R"({"result":"0"})");
        cityReplies["operate=hotNewsCommentSave"] = FakeHttpReply::json(R"({"result":"0"})");
    }
    std::shared_ptr<ui::View> card(int index) { return page()->cardPager()->cardAt(index); }
    // Collects the texts depth first, in the order of the subviews, so the tests can compare them
    // as a list.
    std::vector<std::string> labelsOf(const std::shared_ptr<ui::View>& root) {
        std::vector<std::string> texts;
        std::function<void(const ui::View&)> walk = [&](const ui::View& v) {
            // Labels placed on the card, not the buttons' own title labels.
            auto label = dynamic_cast<const ui::Label*>(&v);
            // A label is left out only if its parent is a button and the label is that button's
            // own title. Another label placed on a button would still count.
            auto owner = label ? std::dynamic_pointer_cast<ui::Button>(label->superview()) : nullptr;
            if (label && !(owner && owner->titleLabel().get() == label)) texts.push_back(label->text());
            for (auto& sub : v.subviews()) walk(*sub);
        };
        walk(*root);
        return texts;
    }
    std::string praisePicture() {
        // The praise button is found by its tag on the first card. "(none)" stands for a missing
        // button as well as a missing picture.
        auto praise = std::dynamic_pointer_cast<ui::Button>(card(0)->viewWithTag(1));
        auto image = praise ? praise->imageForState(ui::ControlState::Normal) : nullptr;
        return image ? image->name() : "(none)";
    }
    // Empty text means that no display is visible, or that it has no label.
    std::string hud() { return ui::ProgressHUD::isVisible() ? ui::ProgressHUD::shared()->labelText().value_or("") : ""; }
    // Opens the keyboard with the comment button.
    void openComment() {
        ASSERT_TRUE(driver.tapByAccessibilityLabel("评论"));
        runUntilIdle();
    }
};

TEST_F(CardsTest, CardsShowTheNewestPostAndHeadlineFromTheirRequests) {
    showHome();
    auto posts = cityRequests("operate=hotNewsList");
    ASSERT_EQ(posts.size(), 1u);
    // The session id is copied from the request itself, so that row checks only the field's name
    // and its place as the first field. The other rows fix the values too.
    const std::vector<std::pair<std::string, std::string>> postFields = {
        {"model.sessionId", posts[0].formFields[0].value}, {"model.hot_news_city_code", ""}, {"model.hot_news_order", "1"},
        {"pageNo", "1"}, {"pageSize", "1"}, {"model.hot_news_user_id", kUserId}};
    ASSERT_EQ(posts[0].formFields.size(), postFields.size());
    for (size_t i = 0; i < postFields.size(); ++i) {
        EXPECT_EQ(posts[0].formFields[i].name, postFields[i].first);
        EXPECT_EQ(posts[0].formFields[i].value, postFields[i].second);
    }
    auto headlines = cityRequests("operate=headlineList");
    ASSERT_EQ(headlines.size(), 1u);
    // Headlines are asked for from page 0 with four records, unlike the posts, which start at page
    // 1 with one.
    EXPECT_EQ(headlines[0].formField("pageNo"), "0");
    EXPECT_EQ(headlines[0].formField("pageSize"), "4");
    EXPECT_EQ(headlines[0].formField("model.headline_type_id"), "2");
    EXPECT_EQ(headlines[0].formField("model.headline_user_id"), "");

    // The second post of the reply must not replace the first one.
    EXPECT_EQ(page()->hotModel().pkid, "p1");
    EXPECT_EQ(page()->hotModel().hot_news_content, "路口\n积水");
    EXPECT_EQ(page()->newsModel().firstPicturePath(), "/img/h1.png");  // one object as the list
    EXPECT_EQ(labelsOf(card(0)), (std::vector<std::string>{"阿明", "路口\n积水"}));
    EXPECT_EQ(praisePicture(), "zanoff-button.png");
    EXPECT_EQ(page()->cardPager()->numberOfCards(), 3);
}

TEST_F(CardsTest, BeforeAnyReplyTheCardsAreEmptyAndBadRepliesChangeNothing) {
    // In turn: no JSON, a failure result, an empty list, no list, and a result that is neither "0"
    // nor a number. The records with an id would show up in the models if the result were ignored.
    const char* bad[] = {"not json", R"({"result":"1","item":[{"model.pkid":"x"}]})", R"({"result":"0","item":[]})",
                         R"({"result":"0"})", R"({"result":"ok","item":[{"model.pkid":"x"}]})"};
    for (const char* body : bad) {
        SCOPED_TRACE(body);
        cityReplies["operate=hotNewsList"] = FakeHttpReply::text(200, body);
        cityReplies["operate=headlineList"] = FakeHttpReply::text(200, body);
        // Each round builds a new page, so an empty model cannot be hidden or faked by an earlier
        // round.
        showHome();
        EXPECT_FALSE(page()->hotModel().pkid);
        EXPECT_FALSE(page()->newsModel().pic);
        EXPECT_EQ(labelsOf(card(0)), (std::vector<std::string>{"", ""}));
        EXPECT_EQ(praisePicture(), "zanoff-button.png");
        window->setRootViewController(nullptr);
        frame.reset();
    }
    // A single record under "item" is read from the reply's top level.
    cityReplies["operate=hotNewsList"] =
        FakeHttpReply::json(R"({"result":"0","item":{"model.pkid":"inner"},"model.pkid":"top","model.user_name":7})");
    showHome();
    // The id inside "item" is passed over for the one beside it. A number is turned into text, and
    // the absent picture list becomes an empty list instead of staying unset.
    EXPECT_EQ(page()->hotModel().pkid, "top");
    EXPECT_EQ(page()->hotModel().user_name, "7");
    EXPECT_EQ(page()->hotModel().pic, std::vector<PicModel>{});
}

TEST_F(CardsTest, StripFollowsTheCardsAndCardsOpenTheirFeeds) {
    showHome();
    struct Case {
        const char* tab;
        int card;
        const char* picture;
    };
    // The page starts on card 0 and the cases go 2, 1, 0, so every tap has to move the pager.
    for (const Case& c : {Case{"tab 社群", 2, "navright-button"}, Case{"tab 赶集", 1, "navmid-button"},
                          Case{"tab 爆料", 0, "navleft-button"}}) {
        SCOPED_TRACE(c.tab);
        ASSERT_TRUE(driver.tapByAccessibilityLabel(c.tab));
        EXPECT_EQ(page()->cardPager()->currentIndex(), c.card);
        EXPECT_EQ(page()->axisImage()->image()->name(), c.picture);
        // The order left, centre, right matches the card indexes 0, 1 and 2, which lets the loop
        // find the one selected label by index.
        const std::shared_ptr<ui::Label> labels[] = {page()->leftLabel(), page()->centerLabel(), page()->rightLabel()};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(labels[i]->textColor(), i == c.card ? KQ_MainCenter2ViewController::kTabSelectedColor
                                                          : KQ_MainCenter2ViewController::kTabColor);
    }
    // A swipe to the third card turns the strip as well.
    ASSERT_TRUE(driver.swipe(page()->cardPager()->scrollView(), ui::SwipeDirection::Left));
    // The loop above ended on card 0, so two swipes are needed to reach card 2. The clock then
    // moves on to let the paging finish.
    ASSERT_TRUE(driver.swipe(page()->cardPager()->scrollView(), ui::SwipeDirection::Left));
    advance(1);
    EXPECT_EQ(page()->cardPager()->currentIndex(), 2);
    EXPECT_EQ(page()->axisImage()->image()->name(), "navright-button");
    // The community card opens nothing; the others their lists.
    ASSERT_TRUE(driver.tapByAccessibilityLabel("card 社群"));
    EXPECT_EQ(navigation->topViewController(), frame);
    // The card to be tapped is brought into view first.
    page()->cardPager()->scrollToCard(1, 0.1);
    ASSERT_TRUE(driver.tapByAccessibilityLabel("card 赶集"));
    runUntilIdle();
    ASSERT_TRUE(topOpened());
    EXPECT_EQ(topOpened()->name, "KQ_GoToMarketViewController");
    navigation->popViewController(false);
    runUntilIdle();
    settle();
    page()->cardPager()->scrollToCard(0, 0.1);
    ASSERT_TRUE(driver.tapByAccessibilityLabel("card 爆料"));
    runUntilIdle();
    ASSERT_TRUE(topOpened());
    EXPECT_EQ(topOpened()->name, "KQ_HotNewsViewController");
    // The factory's int argument is recorded as text.
    EXPECT_EQ(topOpened()->args, std::vector<std::string>{"2"});
}

TEST_F(CardsTest, PraiseIsSentOnceAndShowsThePraisedPicture) {
    showHome();
    ASSERT_TRUE(driver.tapByAccessibilityLabel("点赞"));
    settle();
    auto praises = cityRequests("operate=hotNewsPraiseSave");
    ASSERT_EQ(praises.size(), 1u);
    EXPECT_EQ(praises[0].formField("model.pkid"), "p1");
    EXPECT_EQ(praises[0].formField("model.hot_news_praise_user_id"), kUserId);
    EXPECT_EQ(hud(), "点赞成功");
    // The page marks its own copy of the post as praised without loading it again. This mark is
    // what keeps the second tap below from sending another request.
    EXPECT_EQ(page()->hotModel().is_praiseed, "1");
    EXPECT_EQ(praisePicture(), "zanon-button.png");
    ASSERT_TRUE(driver.tapByAccessibilityLabel("点赞"));
    settle();
    EXPECT_EQ(cityRequests("operate=hotNewsPraiseSave").size(), 1u);
}

TEST_F(CardsTest, PraiseAndCommentSendNothingBeforeAPostArrived) {
    // Without the reply there is no post id to praise or comment on. The typed text is not blank,
    // so only the missing post can hold the comment back.
    cityReplies["operate=hotNewsList"] = FakeHttpReply::drop();
    showHome();
    ASSERT_TRUE(driver.tapByAccessibilityLabel("点赞"));
    openComment();
    ASSERT_TRUE(driver.type(page()->addComment(), "好"));
    driver.type(page()->addComment(), "\n");
    settle();
    EXPECT_TRUE(cityRequests("operate=hotNewsPraiseSave").empty());
    EXPECT_TRUE(cityRequests("operate=hotNewsCommentSave").empty());
}

TEST_F(CardsTest, CommentBarPlaceholderSpacesAndReturn) {
    showHome();
    auto text = page()->addComment();
    // Opened and closed without typing: the placeholder comes back, nothing is sent.
    openComment();
    // Opening the bar removes the placeholder and changes the colour to that of typed text.
    EXPECT_EQ(text->text(), "");
    EXPECT_EQ(text->textColor(), KQ_MainCenter2ViewController::kTypingColor);
    // The bar's top edge lies above the bottom of the screen while the keyboard is open. After
    // closing it equals the screen height, so the bar is just out of sight.
    EXPECT_LT(page()->commentView()->frame().minY(), ui::Screen::main().bounds().height());
    ASSERT_TRUE(driver.hideKeyboard(true));
    EXPECT_EQ(text->text(), "输入文字...");
    EXPECT_EQ(text->textColor(), KQ_MainCenter2ViewController::kPlaceholderColor);
    EXPECT_FALSE(page()->isEdit());
    EXPECT_EQ(page()->commentView()->frame().minY(), ui::Screen::main().bounds().height());

    // Spaces only: nothing is sent.
    openComment();
    driver.type(text, "   ");
    driver.type(text, "\n");
    settle();
    EXPECT_TRUE(cityRequests("operate=hotNewsCommentSave").empty());

    // A return sends the text as typed and inserts nothing.
    openComment();
    // Clears what the earlier steps left in the field, so that the sent content is exactly what is
    // typed next.
    text->setText("");
    // The leading and the inner space must both arrive: blanks are looked at to decide whether to
    // send, not cut from the text.
    driver.type(text, " 注意 安全");
    driver.type(text, "\n");
    settle();
    auto sent = cityRequests("operate=hotNewsCommentSave");
    ASSERT_EQ(sent.size(), 1u);
    const std::vector<std::pair<std::string, std::string>> fields = {
        {"model.sessionId", sent[0].formFields[0].value}, {"model.pkid", "p1"}, {"model.hot_news_comment_user_id", kUserId},
        {"model.hot_news_comment_content", " 注意 安全"}, {"model.hot_news_comment_from", "2"}};
    ASSERT_EQ(sent[0].formFields.size(), fields.size());
    for (size_t i = 0; i < fields.size(); ++i) EXPECT_EQ(sent[0].formFields[i].value, fields[i].second) << fields[i].first;
    EXPECT_EQ(hud(), "评论成功");
    // The field is emptied after a success; the next test shows that a failure keeps the text.
    EXPECT_EQ(text->text(), "");
}

TEST_F(CardsTest, ACommentThatFailsSaysSoAndOneWithoutReplySaysNothing) {
    struct Case {
        FakeHttpReply reply;
        const char* shown;
    };
    // A refusal and a server error are both reported as a failed comment, while a dropped
    // connection shows nothing.
    const Case cases[] = {{FakeHttpReply::json(R"({"result":"1"})"), "评论失败"},
                          {FakeHttpReply::text(500, "oops"), "评论失败"},
                          {FakeHttpReply::drop(), ""}};
    showHome();
    for (const auto& c : cases) {
        cityReplies["operate=hotNewsCommentSave"] = c.reply;
        // A message left from the round before would otherwise be read as this round's result.
        ui::ProgressHUD::dismiss();
        runUntilIdle();
        openComment();
        driver.type(page()->addComment(), "评论");
        driver.type(page()->addComment(), "\n");
        settle();
        EXPECT_EQ(hud(), c.shown);
        // The text stays in the field after a failure, so the user can send it again.
        EXPECT_EQ(page()->addComment()->text(), "评论");
        page()->addComment()->setText("");
    }
}

TEST_F(CardsTest, WithoutARegionEachAppearancePushesTheRegionChooser) {
    // The region is removed before the page is built, because the check runs when the page
    // appears.
    platform::UserDefaults::standard().removeObject("pos");
    showHome();
    EXPECT_EQ(navigation->topViewController()->className(), "KQ_CitySelectionViewController");
    EXPECT_TRUE(cityRequests("operate=headlineList").empty());
    // Going back makes the home page appear again, still without a region, so the chooser returns.
    navigation->popViewController(false);
    runUntilIdle();
    EXPECT_EQ(navigation->topViewController()->className(), "KQ_CitySelectionViewController");
}

TEST(NewsRecords, PicturesAndNullTextsOfTheListRecords) {
    struct Case {
        const char* record;
        size_t pictures;
        const char* first;
    };
    // Empty objects in the list count as pictures too, which gives 5 in the first case. A single
    // object is taken as a list of one, and text or nothing gives an empty list that is still set.
    const Case cases[] = {
        {R"({"model.pic":[{"model.pic.headline_pic_path":"/a"},{"model.pic.headline_pic_path":"/b"},{},{},{}]})", 5, "/a"},
        {R"({"model.pic":{"model.pic.headline_pic_path":"/one"}})", 1, "/one"},
        {R"({"model.pic":"text"})", 0, ""},
        {R"({})", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        auto news = NewsModel::initWithDataDict(*Value::parseJSON(c.record));
        ASSERT_TRUE(news.pic);
        EXPECT_EQ(news.pic->size(), c.pictures);
        // An absent path is read as empty text here.
        EXPECT_EQ(news.firstPicturePath().value_or(""), c.first);
        EXPECT_EQ(news.headline_title, "");
    }
    // In the title the text "NULL" counts as no value, but the id is kept as it came.
    auto titled = NewsModel::initWithDataDict(*Value::parseJSON(R"({"model.headline_title":"NULL","model.pkid":"Null"})"));
    EXPECT_EQ(titled.headline_title, "");
    EXPECT_EQ(titled.pkid, "Null");
    // For a post both the text "null" and a real JSON null become empty text.
    auto post = HotModel::initWithDataDict(*Value::parseJSON(
        R"({"model.user_name":"null","model.is_praiseed":null,"model.pic":[{"model.pic.hot_news_pic_path":"/h"}]})"));
    EXPECT_EQ(post.user_name, "");
    EXPECT_EQ(post.is_praiseed, "");
    EXPECT_EQ(post.firstPicturePath(), "/h");
    // A value that is not an object leaves the picture list unset, unlike an empty object in the
    // news cases above.
    EXPECT_FALSE(HotModel::initWithDataDict(Value("x")).pic);
}

}  // namespace
