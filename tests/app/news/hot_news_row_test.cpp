/*
 * Feeds hand-built records into the hot-news row and into HotFrameModel, then reads the resulting
 * frames, images and titles back. The row tests pass a record through setHotModel before they look
 * at the cell, because the layout depends on the record's text and picture count. Expected picture
 * sizes in the row are worked out from the main screen's width, so they scale with it. Taps are
 * sent straight to the buttons and observed through two small delegates, one overriding a single
 * method and one recording what it hears.
 */
#include <gtest/gtest.h>

#include "app/news/hot_frame_model.h"
#include "app/news/hot_model.h"
#include "app/news/hot_news_list_cell.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_measurer.h"
#include "tests/app/news/news_fixture.h"

namespace {

// Zero pictures still gives an engaged but empty pic list, and user_avatar stays unset unless a
// test fills it in.
HotModel makeRecord(int pictures, std::string content = "短", std::string sex = "1", std::string praised = "0") {
    HotModel m;
    m.pkid = "p";
    m.user_name = "阿明";
    m.user_sex = std::move(sex);
    m.hot_news_content = std::move(content);
    m.hot_news_comment_count = "3";
    m.hot_news_praise_count = "7";
    m.is_praiseed = std::move(praised);
    m.hot_news_title = "标题";
    m.hot_news_modify_time = "12-17 08:00";
    m.pic.emplace();
    for (int i = 0; i < pictures; ++i) {
        PicModel p;
        p.headline_pic_path = "/img/a.png";
        m.pic->push_back(p);
    }
    return m;
}

// Measures 12-point text across the screen width less 20 points, the width the row's height rule
// is checked against below. The default limit leaves the height uncut.
ui::Float textHeight(const std::string& text, ui::Float limit = ui::kFloatMax) {
    const ui::Float W = ui::Screen::main().bounds().width();
    return ui::TextMeasurer::shared().boundingRect(text, ui::Font::systemFont(12), {W - 20, limit}).height();
}

using RowTest = NewsTest;

// One cell takes all the records in turn, so each pass also checks that setHotModel redoes the
// layout left by the previous one. Going down, the order is text, 10 points, pictures, 10 points,
// bottom view.
TEST_F(RowTest, ThreePictureLayouts) {
    const ui::Float W = ui::Screen::main().bounds().width();
    auto cell = HotNewsListCell::make("x");
    struct Case {
        int pictures;
        int shown;
        ui::Float side;  // height of a shown picture
    };
    // On a 320-point screen a single picture is 160 high and 160 * 1.3125 = 210 wide, while three
    // are squares of 95. Five pictures still show three.
    for (const Case& c : {Case{0, 0, 0}, Case{1, 1, W * 160 / 320}, Case{3, 3, W * 95 / 320}, Case{5, 3, W * 95 / 320}}) {
        SCOPED_TRACE(c.pictures);
        const HotModel m = makeRecord(c.pictures);
        cell->setHotModel(m);
        int shown = 0;
        for (int i = 0; i < 3; ++i)
            if (!cell->imageView(i)->isHidden()) ++shown;
        EXPECT_EQ(shown, c.shown);
        const ui::Float textBottom = cell->titleLabel()->frame().maxY();
        // Without pictures the bottom view moves up to 10 points under the text, and no visible
        // picture is left to measure.
        if (c.shown == 0) {
            EXPECT_DOUBLE_EQ(cell->bottonView()->frame().minY(), textBottom + 10);
            continue;
        }
        const ui::Rect first = cell->imageView(0)->frame();
        EXPECT_DOUBLE_EQ(first.minY(), textBottom + 10);
        EXPECT_DOUBLE_EQ(first.height(), c.side);
        EXPECT_DOUBLE_EQ(first.width(), c.pictures == 1 ? c.side * 1.3125 : c.side);
        EXPECT_DOUBLE_EQ(cell->bottonView()->frame().minY(), first.maxY() + 10);
        if (c.shown == 3) {
            // The third square ends 10 points short of the screen's right edge; the tolerance
            // allows for floating-point rounding.
            EXPECT_NEAR(cell->imageView(2)->frame().maxX(), W - 10, 1e-9);
        }
    }
}

TEST_F(RowTest, LongTextIsCutAt40PointsOnlyWithSeveralPictures) {
    const std::string longText(600, 'x');
    auto cell = HotNewsListCell::make("x");
    // Two pictures come last on the same cell, so the cut has to apply even after a taller text
    // was laid out.
    for (int pictures : {0, 1, 2}) {
        cell->setHotModel(makeRecord(pictures, longText));
        const ui::Float height = cell->titleLabel()->frame().height();
        if (pictures < 2)
            EXPECT_GT(height, 40) << pictures;
        else
            EXPECT_LE(height, 40);
    }
    // The row's own height rule measures without the cut.
    const ui::Float W = ui::Screen::main().bounds().width();
    // On a 320-point screen everything but the text adds up to 60 + 10 + 95 + 10 + 45 = 220.
    EXPECT_DOUBLE_EQ(HotNewsListCell::cellHeightForHotModel(makeRecord(2, longText)),
                     textHeight(longText) + 60 + 10 + W * 95 / 320 + 10 + 45);
    // With no pictures the picture side and one 10-point gap drop out, which leaves 60 + 10 + 45 =
    // 115.
    EXPECT_DOUBLE_EQ(HotNewsListCell::cellHeightForHotModel(makeRecord(0, "短")), textHeight("短") + 115);
}

TEST_F(RowTest, IconsAndCounters) {
    auto cell = HotNewsListCell::make("x");
    struct Case {
        const char* sex;
        const char* sexImage;  // "" for none
        const char* praised;
        const char* praiseImage;
    };
    // Only "1" turns the praise icon on; "yes" counts as off. The third record follows one with an
    // icon on the same cell, so a sex icon that was not cleared would show up here.
    for (const Case& c : {Case{"1", "iconfont-man.png", "1", "zanon-button.png"},
                          Case{"2", "iconfont-women.png", "0", "zanoff-button.png"},
                          Case{"0", "", "", "zanoff-button.png"}, Case{"", "", "yes", "zanoff-button.png"}}) {
        SCOPED_TRACE(c.sex);
        cell->setHotModel(makeRecord(0, "t", c.sex, c.praised));
        auto image = cell->sexImage()->image();
        // A missing image reads as "", the table's mark for none, which also avoids calling name()
        // on null.
        EXPECT_EQ(image ? image->name() : "", c.sexImage);
        EXPECT_EQ(cell->praiseCount()->imageForState(ui::ControlState::Normal)->name(), c.praiseImage);
        EXPECT_EQ(cell->praiseCount()->titleForState(ui::ControlState::Normal), "7");
        EXPECT_EQ(cell->commentCount()->titleForState(ui::ControlState::Normal), "3");
        EXPECT_NEAR(cell->sexImage()->center().y, cell->nameLabel()->center().y, 1e-9);
        // The icon follows the name's right edge, so it moves with the length of the name.
        EXPECT_DOUBLE_EQ(cell->sexImage()->frame().minX(), cell->nameLabel()->frame().maxX() + 3);
    }
    EXPECT_FALSE(cell->commentCount()->isEnabled());
}

// Hears only what it answers to.
struct PraiseOnly : HotNewsListCellDelegate {
    int praises = 0;
    // The other delegate methods keep the base class's bodies, which is why a delegate may
    // override just one.
    void didTapPraiseInCell(HotNewsListCell&) override { ++praises; }
};
// Keeps the calls in order as words, so one comparison checks which taps arrived, their sequence
// and the picture index, counted from 0.
struct Everything : HotNewsListCellDelegate {
    std::vector<std::string> heard;
    void didTapAvatarInCell(HotNewsListCell&) override { heard.push_back("avatar"); }
    void didTapPraiseInCell(HotNewsListCell&) override { heard.push_back("praise"); }
    void didTapImageCount(int index, HotNewsListCell&) override { heard.push_back("picture " + std::to_string(index)); }
};

TEST_F(RowTest, TapsReachOnlyTheDelegatesMethods) {
    auto cell = HotNewsListCell::make("x");
    cell->setHotModel(makeRecord(3));
    auto all = std::make_shared<Everything>();
    cell->setDelegate(all);
    // The comment button is tapped here and once more below, yet the expected list has no entry
    // for it.
    for (auto& b : {cell->avatar(), cell->imageView(2), cell->praiseCount(), cell->commentCount()})
        b->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
    cell->commentCount()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
    EXPECT_EQ(all->heard, (std::vector<std::string>{"avatar", "picture 2", "praise"}));
    auto some = std::make_shared<PraiseOnly>();
    // The new delegate replaces the old one. The avatar tap that follows lands in a method
    // PraiseOnly does not override and must do no harm.
    cell->setDelegate(some);
    cell->avatar()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
    cell->praiseCount()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
    EXPECT_EQ(some->praises, 1);
    some.reset();  // no delegate left: ignored
    // No expectation follows this tap: it passes by returning without a crash.
    cell->praiseCount()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
}

TEST_F(RowTest, AnEmptyAvatarPathKeepsThePlaceholder) {
    auto cell = HotNewsListCell::make("x");
    HotModel m = makeRecord(0);
    m.user_avatar = "";
    cell->setHotModel(m);
    // The avatar request has to finish first, or the placeholder would be seen merely because
    // nothing had arrived yet.
    settle();
    EXPECT_EQ(cell->avatar()->imageForState(ui::ControlState::Normal)->name(), "hot_icon");
    // The base address alone was asked for.
    bool askedBase = false;
    // The whole log is searched, so the check does not depend on where in the sequence the request
    // came.
    for (auto& r : city.requests()) askedBase |= r.method == "GET" && r.path == "/city";
    EXPECT_TRUE(askedBase);
}

// A plain TEST without the news fixture, so it resets the shared screen itself before reading its
// width.
TEST(HotFrameModelTest, Layouts) {
    ui::Screen::main().reset();
    const ui::Float W = ui::Screen::main().bounds().width();
    struct Case {
        int pictures;
        std::string title;
        ui::Float height;
        ui::Rect icon;
    };
    // Three pictures fill the width with 10-point margins and 5-point gaps: 10 + A + 5 + A + 5 + A
    // + 10 = W. At 320 points A is about 96.7.
    const ui::Float A = (W - 30) / 3;
    const std::string longTitle(200, 'x');
    // Up to one picture gives the compact row of 80 points. From two pictures on, the first
    // picture sits under the title, at 10 + 21 + 10 = 41 for the short title and 5 + 50 + 5 = 60
    // for the long one.
    const Case cases[] = {
        {0, "短", 80, {10, 10, 80, 60}},
        {1, "短", 80, {10, 10, 80, 60}},
        {2, "短", 150, {10, 10 + 21 + 10, A, 70}},
        {4, longTitle, 170, {10, 5 + 50 + 5, A, 70}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pictures);
        auto model = std::make_shared<HotModel>(makeRecord(c.pictures));
        // The title is replaced before setNewsModel, because the frames checked below depend on
        // its length.
        model->hot_news_title = c.title;
        HotFrameModel frame;
        frame.setNewsModel(model);
        EXPECT_EQ(frame.cellH(), c.height);
        EXPECT_EQ(frame.newsViewF(), ui::Rect(0, 0, W, c.height));
        EXPECT_EQ(frame.imgIconF(), c.icon);
        EXPECT_EQ(frame.replyF(), ui::Rect());
        EXPECT_DOUBLE_EQ(frame.readLF().minX(), frame.readImgF().maxX() + 5);
        EXPECT_DOUBLE_EQ(frame.praiseLF().minX(), frame.praiseImgLF().maxX() + 5);
        if (c.pictures >= 2) {
            EXPECT_DOUBLE_EQ(frame.otherImg2F().minX(), frame.otherImg1F().maxX() + 5);
        }
        EXPECT_EQ(frame.newsModel(), model);
    }
    // A long title in the compact layout takes two lines' room.
    auto model = std::make_shared<HotModel>(makeRecord(0));
    model->hot_news_title = longTitle;
    HotFrameModel frame;
    frame.setNewsModel(model);
    // The title starts 10 points after the icon's right edge at 90 and stops 10 points before the
    // screen's: 100 + (W - 110) = W - 10.
    EXPECT_EQ(frame.titleF(), ui::Rect(100, 5, W - 110, 48));
}

}  // namespace
