// The headline and hot-news container, and the older hot-news row.
#include <gtest/gtest.h>

#include "app/news/head_line_view_controller.h"
#include "app/news/hot_frame_model.h"
#include "app/news/hot_model.h"
#include "app/news/kq_head_lines_view_controller.h"
#include "app/news/kq_hot_news_view_controller.h"
#include "app/news/xw_hot_view.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "tests/app/news/headline_samples.h"
#include "tests/app/news/news_fixture.h"

namespace {

// Scripts replies for both child pages before a test shows the container, because show already
// lets the first requests run to their end.
class NewsContainerTest : public NewsTest {
protected:
    void SetUp() override {
        NewsTest::SetUp();
        answer("hotNewsList", R"({"result":"0","totalPage":"1","item":[]})");
        // The headlines come from a different address than the one answer scripts, so they need a
        // route of their own. The page holds a single record.
        city.route("POST", "/city/city/headline.cw",
                   FakeHttpReply::json(headline_samples::headlinePage("1", {headline_samples::headlineRecord("1", "一", {"/img/a.png"})})));
    }
    // Asks isViewLoaded first, so that the check does not itself cause a view to load. A page
    // counts as shown only while its view sits directly in the container's view.
    bool showsPage(const std::shared_ptr<ui::ViewController>& child) {
        return child->isViewLoaded() && child->view()->superview() == container->view();
    }
    // Has to be set before showsPage is called, which reads the container's view.
    std::shared_ptr<HeadLineViewController> container;
};

TEST_F(NewsContainerTest, TheTabIndexesSwitchBetweenTheFeedAndTheHeadlines) {
    container = show(std::make_shared<HeadLineViewController>());
    EXPECT_EQ(container->title(), "headline");
    ASSERT_EQ(container->childViewControllers().size(), 2u);
    // The headlines are the first child although the feed is the page shown at the start, so child
    // order says nothing about what is visible.
    EXPECT_EQ(container->childViewControllers()[0], container->headlineVC());
    EXPECT_EQ(container->hotNewsVC()->type(), KQ_HotNewsViewController::kEmbedded);
    EXPECT_TRUE(showsPage(container->hotNewsVC()));
    EXPECT_FALSE(showsPage(container->headlineVC()));
    struct Step {
        int index;
        bool headlines;  // the headline list shows afterwards
    };
    // 1001 twice: the second names the page shown and does nothing.
    const Step steps[] = {{1001, true}, {1001, true}, {5, true}, {1000, false}, {1000, false}, {5, false}, {1001, true}};
    // 1001 leads to the headlines and 1000 to the feed. Index 5 is tried on either page and must
    // leave it in place.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.index);
        container->didSelectIndex(step.index);
        // Time moves on by the length of the transition before the pages are compared, and settle
        // then finishes the requests a newly shown page sends.
        advance(HeadLineViewController::kTransitionDuration);
        settle();
        EXPECT_EQ(showsPage(container->headlineVC()), step.headlines);
        EXPECT_EQ(showsPage(container->hotNewsVC()), !step.headlines);
    }
    // The list loaded its first page once it showed.
    ASSERT_TRUE(container->headlineVC()->arrayList());
    EXPECT_EQ(container->headlineVC()->arrayList()->size(), 1u);
}

TEST_F(NewsContainerTest, ScrollingOffStopsBothTables) {
    container = show(std::make_shared<HeadLineViewController>());
    container->tableViewScrollEnabled(false);
    // The headline page has not been switched to yet, but its table must already exist for the
    // setting to reach it. The ASSERT also guards the dereferences below.
    ASSERT_TRUE(container->headlineVC()->tableview());
    EXPECT_FALSE(container->headlineVC()->tableview()->isScrollEnabled());
    EXPECT_FALSE(container->hotNewsVC()->tableview()->isScrollEnabled());
    container->tableViewScrollEnabled(true);
    EXPECT_TRUE(container->headlineVC()->tableview()->isScrollEnabled());
    EXPECT_TRUE(container->hotNewsVC()->tableview()->isScrollEnabled());
}

// Gives the two counts different values, 4 and 9, so a row that swapped them would fail.
std::shared_ptr<HotFrameModel> hotRow(int pictures) {
    auto model = std::make_shared<HotModel>();
    model->pkid = "h" + std::to_string(pictures);
    model->hot_news_title = "爆料标题";
    model->hot_news_modify_time = "2026-12-17 08:30";
    model->hot_news_comment_count = "4";
    model->hot_news_praise_count = "9";
    model->pic.emplace();
    for (int i = 0; i < pictures; ++i) {
        PicModel pic;
        // Cycles through a to d, the pictures the fixture serves: five pictures give a, b, c, d
        // and a again.
        pic.headline_pic_path = "/img/" + std::string(1, static_cast<char>('a' + i % 4)) + ".png";
        model->pic->push_back(pic);
    }
    auto frame = std::make_shared<HotFrameModel>();
    // Comes after the model is complete, because the frames are computed from its title and
    // pictures.
    frame->setNewsModel(model);
    return frame;
}

TEST_F(NewsContainerTest, TheOlderHotNewsRowShowsAtMostThreePicturesAndNothingStale) {
    const std::string base = city.baseUrl() + "/city";
    // The same view takes records with 5, 2, 1, 3 and 0 pictures, so anything left over from a
    // fuller record would be noticed.
    XWHotView row;
    row.setFrameModel(hotRow(5));
    EXPECT_EQ(row.img()->imageURL(), base + "/img/a.png");
    EXPECT_EQ(row.otherImg1()->imageURL(), base + "/img/b.png");
    EXPECT_EQ(row.otherImg2()->imageURL(), base + "/img/c.png");
    // Two pictures: the third place shows nothing.
    row.setFrameModel(hotRow(2));
    EXPECT_EQ(row.otherImg1()->imageURL(), base + "/img/b.png");
    EXPECT_FALSE(row.otherImg2()->image());
    // Checked next to the empty image, because a load still under way could fill the place later.
    EXPECT_FALSE(row.otherImg2()->isLoadingImage());
    // One picture: the counts beside their icons.
    auto one = hotRow(1);
    row.setFrameModel(one);
    EXPECT_EQ(row.frame(), one->newsViewF());
    EXPECT_EQ(row.titleLabel()->text(), "爆料标题");
    EXPECT_EQ(row.readImg()->image()->name(), "icon_comment1.png");
    EXPECT_EQ(row.readLabel()->text(), "4");
    EXPECT_EQ(row.readLabel()->frame(), one->readLF());
    EXPECT_EQ(row.collectionImg()->image()->name(), "icon_good1.png");
    EXPECT_EQ(row.collectionLabel()->text(), "9");
    EXPECT_EQ(row.collectionLabel()->frame(), one->praiseLF());
    EXPECT_EQ(row.timeLabel()->text(), "2026-12-17 08:30");
    // No picture: the one-picture layout with an empty picture.
    row.setFrameModel(hotRow(3));
    auto none = hotRow(0);
    row.setFrameModel(none);
    // The frame comes from the record without pictures, so the picture's room is kept even though
    // nothing is drawn in it.
    EXPECT_EQ(row.img()->frame(), none->imgIconF());
    EXPECT_FALSE(row.img()->image());
    EXPECT_FALSE(row.img()->isLoadingImage());
    EXPECT_FALSE(row.otherImg1()->image());
    // The extra places had a picture from the three-picture record just before, so both image and
    // frame must have been reset.
    EXPECT_EQ(row.otherImg1()->frame(), ui::Rect::zero());
    // The cell hands its layout to the row.
    XWHotCell cell(ui::TableViewCellStyle::Default, std::string("hot"));
    cell.setFrameModel(one);
    // Compares pointers: the row must hold the very layout object the cell was given.
    EXPECT_EQ(cell.newsView()->frameModel(), one);
    EXPECT_EQ(cell.newsView()->readLabel()->text(), "4");
}

}  // namespace
