// The discover tab's badges and the activity list against a fake web server.
#include <gtest/gtest.h>

#include "app/common/web_modles_vc.h"
#include "app/contacts/chat_db_manager.h"
#include "app/contacts/kq_apply_view_controller.h"
#include "app/life/discover/activity.h"
#include "app/life/discover/activity_table_view_cell.h"
#include "app/life/discover/kq_found_activity_controller.h"
#include "app/life/discover/kq_found_view_controller.h"
#include "app/life/life_screens.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "tests/app/life/school_fixture.h"

namespace {

// Adds the life screens to the opener table, so that rows and buttons can lead to real screens.
class LifeDiscover : public SchoolScreenTest {
protected:
    void SetUp() override {
        // The base class resets the opener table, so the screens have to be installed after it.
        SchoolScreenTest::SetUp();
        LifeScreens::install(ScreenOpeners::shared());
    }
    // Spells out the whole path because route() only builds paths below the school root, while
    // this operation belongs to the web server. A later call replaces the reply for the next load.
    void sum(std::string body) {
        server.route("POST", "/www/web/servlet/salespromotion/getSalesSum", FakeHttpReply::json(std::move(body)));
    }
};

TEST_F(LifeDiscover, ActivityBadgeFollowsTheSum) {
    sum(R"({"flag":1,"data":{"sum":12}})");
    auto tab = std::make_shared<KQ_FoundViewController>();
    host(tab);
    settle();
    EXPECT_FALSE(tab->activityLabel()->isHidden());
    EXPECT_EQ(tab->activityLabel()->text(), "12");
    const auto request = server.requests().at(0);
    EXPECT_EQ(request.formField("userToken"), std::string(kToken));
    struct Case {
        const char* body;
        bool shown;
    };
    // A sum of 0 and a missing sum hide the badge, and a sum sent as a string counts like a
    // number. The last body is no JSON; the badge is already hidden by the case before it and has
    // to stay so.
    for (const Case& c : {Case{R"({"data":{"sum":0}})", false}, Case{R"({"data":{"sum":"3"}})", true},
                          Case{R"({"data":{}})", false}, Case{"<html>gateway</html>", false}}) {
        sum(c.body);
        tab->loadActivityCount();
        settle();
        EXPECT_EQ(!tab->activityLabel()->isHidden(), c.shown) << c.body;
        // Starts the next case from a hidden badge even if this one's check has failed.
        if (!c.shown) tab->activityLabel()->setHidden(true);  // an unparsable reply leaves it
    }
}

// Pending applications less the handled requests of the user.
TEST_F(LifeDiscover, NewFriendsBadgeCountsWhatIsStillToHandle) {
    auto& db = ChatDBManager::getChatDBManager();
    db.initDB();
    auto applications = KQ_ApplyViewController::shareController();
    applications->clear();
    // Three applications against one handled request, h1, leave 3 - 1 = 2 on the badge.
    for (const char* who : {"20001", "20002", "20003"})
        applications->addNewApply(platform::Value::object({{"username", who}, {"applyStyle", 0}}));
    // The last field is the id of the user the fixture signed in.
    db.insertNotification({"h1", "", "H1", "", "0", "1024"});
    sum(R"({"data":{"sum":0}})");
    auto tab = std::make_shared<KQ_FoundViewController>();
    host(tab);
    settle();
    EXPECT_FALSE(tab->unapplyCountLabel()->isHidden());
    EXPECT_EQ(tab->unapplyCountLabel()->text(), "2");
    // Five handled requests now stand against three applications. The difference of -2 must hide
    // the badge, not appear on it.
    for (const char* handled : {"h2", "h3", "h4", "h5"}) db.insertNotification({handled, "", "H", "", "1", "1024"});
    tab->reloadApplyView();
    EXPECT_TRUE(tab->unapplyCountLabel()->isHidden());
    // The application list and the database come from shared accessors, so what was put in is
    // taken out again for the tests that follow.
    applications->clear();
    for (const char* handled : {"h1", "h2", "h3", "h4", "h5"}) db.deleteNotiByUserAccount(std::string(handled));
}

// The stored record and the card cell no screen uses.
TEST_F(LifeDiscover, ActivityRecordAndCard) {
    // The dots are part of the keys; the record is flat, with no nested model object.
    const auto activity = Activity::initWithDataDict(
        platform::Value::object({{"pkid", "9"}, {"model.title", "冬季亲子阅读月"}, {"model.fdate", "2026-12-01"}}));
    EXPECT_EQ(activity.pkId, "9");
    EXPECT_EQ(activity.title, "冬季亲子阅读月");
    EXPECT_EQ(activity.fdate, "2026-12-01");
    // A value that is no object gives a record with an empty id.
    EXPECT_EQ(Activity::initWithDataDict(platform::Value("x")).pkId, "");
    ActivityTableViewCell card(ui::TableViewCellStyle::Default, "card");
    const ui::Float s = ui::Screen::main().bounds().width();
    const ui::Size cart = ui::Image::named("shopChart.png")->size();
    EXPECT_DOUBLE_EQ(card.imageView()->frame().width(), s - 10);
    EXPECT_DOUBLE_EQ(card.buttonView()->frame().minX(), card.titleView()->frame().maxX());
    EXPECT_DOUBLE_EQ(card.buttonView()->frame().width(), cart.width);
    // The strip behind the title is as wide as the picture less the cart button: (s - 10) -
    // cart.width.
    EXPECT_DOUBLE_EQ(card.backTitle()->frame().width(), s - cart.width - 10);
    EXPECT_DOUBLE_EQ(card.timeView()->frame().minY(), card.fenleiLabelView()->frame().maxY() + 5);
}

// Calls the static helper on a bare label, so no page or reply is needed. The width stays between
// 20 and 50 and follows the text in between.
TEST_F(LifeDiscover, BadgeWidensWithItsText) {
    auto badge = std::make_shared<ui::Label>(ui::Rect(36, 5, 20, 20));
    badge->setFont(ui::Font::systemFont(11));
    KQ_FoundViewController::showBadge(*badge, "2");
    EXPECT_DOUBLE_EQ(badge->frame().width(), 20);
    // Three digits of 11 points fit in 20; four do not.
    KQ_FoundViewController::showBadge(*badge, "100");
    EXPECT_DOUBLE_EQ(badge->frame().width(), 20);
    KQ_FoundViewController::showBadge(*badge, "1000");
    EXPECT_GT(badge->frame().width(), 20);
    EXPECT_LE(badge->frame().width(), 50);
    // Twelve digits need more than the limit, so the width stops at 50.
    KQ_FoundViewController::showBadge(*badge, "123456789012");
    EXPECT_DOUBLE_EQ(badge->frame().width(), 50);
}

TEST_F(LifeDiscover, ActivityRowOpensItsPageWithTheToken) {
    sum(R"({"data":{"sum":3}})");
    const std::string page = server.baseUrl() + "/www/web/activity/2.html";
    // The second entry is a plain string and must be skipped, which leaves one row.
    server.route("POST", "/www/web/servlet/salespromotion/getSalesList",
                 FakeHttpReply::json(R"({"flag":1,"data":[{"pkid":"2","name":"骑行城市周末","stime":"2026.12.12起",)"
                                     R"("logourl":"","url":")" + page + R"("},"junk"]})"));
    host(std::make_shared<KQ_FoundViewController>());
    ASSERT_TRUE(driver.tap("活动").ok());
    settle();
    auto list = std::dynamic_pointer_cast<KQ_FoundActivityController>(navigation->topViewController());
    ASSERT_TRUE(list);
    ASSERT_EQ(list->dataArray().size(), 1u);
    EXPECT_TRUE(driver.findByText("活动时间:2026.12.12起"));
    ASSERT_TRUE(driver.selectRow(list->tableView(), ui::IndexPath{0, 0}).ok());
    runUntilIdle();
    auto web = std::dynamic_pointer_cast<WebModlesVC>(navigation->topViewController());
    ASSERT_TRUE(web);
    // The page address from the reply gets the user's token and the activity's own pkid appended
    // as its query.
    EXPECT_EQ(web->url(), page + "?userToken=" + kToken + "&pkid=2");
    // Lets open requests end before the fixture is taken down.
    settle();
}

}  // namespace
