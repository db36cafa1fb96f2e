/*
 * Checks the community list screen through its table, search bar and city requests: the user's own
 * houses sit in section 0, communities near the position in section 1, and search hits in a table
 * of their own. Tests script replies, put the screen above a plain root, act on it, settle, then
 * compare rows with the requests the server recorded. Some replies are delayed, so that late or
 * stale answers can be told from current ones. Row 0 of both sections is a caption, which shifts
 * the data rows by one.
 */
#include <atomic>
#include <set>

#include <gtest/gtest.h>

#include "app/contacts/lists/kq_search_display_controller.h"
#include "app/notices/community/community_cells.h"
#include "app/notices/community/kq_bind_community_view_controller.h"
#include "app/notices/community/kq_community_list_view_controller.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/refresh_control.h"
#include "platform/ui/search_bar.h"
#include "platform/ui/table_view_cell.h"
#include "tests/app/notices/community_fixture.h"

namespace {

using CommunityList = KQ_CommunityListViewController;

// Values are pasted in unescaped, so quotes or backslashes in them would break the JSON. The
// community id is derived from the key: pkid 1 gives c1.
std::string house(const char* pkid, const char* name, const char* building, const char* unit, const char* room,
                  const char* isDefault) {
    return std::string(R"({"model.pkid":")") + pkid + R"(","model.community_name":")" + name +
           R"(","model.community_building_no":")" + building + R"(","model.community_unit_no":")" + unit +
           R"(","model.community_room_no":")" + room + R"(","model.community_default":")" + isDefault +
           R"(","model.community_id":"c)" + pkid + "\"}";
}

// The comma is added only once joined has text, so no items gives an empty array, the reply for a
// user without houses.
std::string list(const std::vector<std::string>& items) {
    std::string joined;
    for (const auto& item : items) joined += (joined.empty() ? "" : ",") + item;
    return R"({"result":"0","item":[)" + joined + "]}";
}

class CommunityListTest : public CommunityTest {
protected:
    // A plain root goes in first so the list has a screen beneath it and can be popped or returned
    // to.
    std::shared_ptr<CommunityList> open() {
        show(std::make_shared<ui::ViewController>());
        auto screen = std::make_shared<CommunityList>();
        push(screen);
        return screen;
    }
    // Layout runs before the lookup so that rows changed by the latest reply are in place.
    std::shared_ptr<ui::TableViewCell> cell(CommunityList& screen, int section, int row) {
        screen.tableview()->layoutIfNeeded();
        return screen.tableview()->cellForRowAtIndexPath({section, row});
    }
    std::vector<std::string> resultNames(const CommunityList& screen) {
        std::vector<std::string> out;
        for (const auto& r : screen.searchResults()) out.push_back(r->community_name);
        return out;
    }
};

TEST_F(CommunityListTest, HousesWithTheirHouseLineAndSwitch) {
    answer("myCommunity", list({house("1", "阳光花园", "", "2", "201", "1"), house("2", "翠苑一区", "7", "2", "202", "true"),
                                house("3", "西溪花苑", "null", "NULL", "", "01")}));
    auto screen = open();
    EXPECT_EQ(screen->getTitle(), "我的小区");
    const auto sent = requestsOf("myCommunity");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].formField("model.community_default"), "0");
    EXPECT_EQ(sent[0].formField("model.community_user_id"), kUserId);
    EXPECT_FALSE(screen->header()->isRefreshing());
    // One caption plus three houses; section 1 holds just its caption because no position has been
    // set.
    ASSERT_EQ(screen->tableview()->numberOfRowsInSection(0), 4);
    EXPECT_EQ(screen->tableview()->numberOfRowsInSection(1), 1);

    auto caption = cell(*screen, 0, 0);
    EXPECT_TRUE(caption->contentView()->viewWithTagAs<ui::Label>(100));
    EXPECT_EQ(caption->contentView()->viewWithTagAs<ui::Label>(100)->text(), "我的小区");
    EXPECT_EQ(cell(*screen, 1, 0)->contentView()->viewWithTagAs<ui::Label>(100)->text(), "附近小区");
    struct Row {
        const char* name;
        const char* line;
        const char* image;
    };
    // Empty parts and the words null or NULL drop out of the house line: an empty building with
    // unit 2 and room 201 leaves 2单元201室. Of the three default values only the exact 1 switches a
    // house on; true and 01 stay off.
    const Row rows[] = {{"阳光花园", "2单元201室", "on-button.png"},
                        {"翠苑一区", "7幢2单元202室", "off-button.png"},
                        {"西溪花苑", "", "off-button.png"}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        auto row = std::dynamic_pointer_cast<CommunityHouseCell>(cell(*screen, 0, i + 1));
        ASSERT_TRUE(row);
        EXPECT_EQ(row->nameLabel()->text(), rows[i].name);
        EXPECT_EQ(row->houseLabel()->text(), rows[i].line);
        EXPECT_EQ(row->switchImageName(), rows[i].image);
        EXPECT_TRUE(row->switchImage()->image());
        // The house line has to end at least 10 points before the switch, or the two would crowd
        // or overlap.
        EXPECT_LE(row->houseLabel()->frame().maxX() + 10, row->switchImage()->frame().x());
    }
}

TEST_F(CommunityListTest, WithoutHousesAReturnDoesNotReloadButAPullDoes) {
    answer("myCommunity", list({}));
    auto screen = open();
    EXPECT_EQ(screen->tableview()->numberOfRowsInSection(0), 1);
    push(std::make_shared<ui::ViewController>());
    navigation->popViewController(false);
    settle();
    // Still the single request from opening: coming back to an empty list asks for nothing.
    EXPECT_EQ(requestsOf("myCommunity").size(), 1u);

    answer("myCommunity", list({house("9", "阳光花园", "3", "1", "301", "1")}));
    screen->header()->triggerRefresh();
    settle();
    EXPECT_EQ(screen->tableview()->numberOfRowsInSection(0), 2);
    // With a house a return reloads.
    push(std::make_shared<ui::ViewController>());
    navigation->popViewController(false);
    settle();
    // One request each from opening, the pull and the return.
    EXPECT_EQ(requestsOf("myCommunity").size(), 3u);

    // Failures leave the list and stop the header.
    for (auto bad : {FakeHttpReply::drop(), FakeHttpReply::text(200, "nope"), FakeHttpReply::json(R"({"result":"1"})"),
                     FakeHttpReply::json(R"({"item":[]})")}) {
        // A dropped connection, a body that isn't JSON, a refusal and a reply without a result all
        // count as failures; the row count stays 2, caption and house.
        answer("myCommunity", bad);
        screen->header()->triggerRefresh();
        settle();
        EXPECT_FALSE(screen->header()->isRefreshing());
        EXPECT_EQ(screen->tableview()->numberOfRowsInSection(0), 2);
    }
}

TEST_F(CommunityListTest, AReplyAfterTheScreenWasLeftStillFillsItsList) {
    answer("myCommunity", [](const FakeHttpRequest&) {
        FakeHttpReply reply = FakeHttpReply::json(list({house("1", "阳光花园", "3", "1", "301", "1")}));
        reply.delay = 0.3;
        return reply;
    });
    show(std::make_shared<ui::ViewController>());
    auto screen = std::make_shared<CommunityList>();
    // Pushed directly because the fixture's push settles, which would wait for the delayed reply
    // before the pop.
    navigation->pushViewController(screen, false);
    runUntil([&] { return city.requestCount() == 1; });
    navigation->popViewController(false);
    runUntilIdle();
    // Null means no reply has been taken in yet, unlike an empty list. The test's own pointer
    // keeps the popped screen alive until the reply comes.
    EXPECT_FALSE(screen->arrayList());
    settle();
    ASSERT_TRUE(screen->arrayList());
    EXPECT_EQ(screen->arrayList()->size(), 1u);
}

TEST_F(CommunityListTest, TappingAHouseMakesItTheDefault) {
    // Counts list loads; after the first one the reply moves the default from house 1 to house 2,
    // so changed switches together with this count show that the list was reloaded.
    int loads = 0;
    answer("myCommunity", [&](const FakeHttpRequest&) {
        ++loads;
        return FakeHttpReply::json(list({house("1", "阳光花园", "3", "1", "301", loads > 1 ? "0" : "1"),
                                         house("2", "翠苑一区", "2", "2", "202", loads > 1 ? "1" : "0")}));
    });
    answer("setDefaultHouse", R"({"result":"0"})");
    auto screen = open();
    // The caption takes no selection and does nothing.
    EXPECT_FALSE(driver.selectRow(screen->tableview(), {0, 0}).ok());
    // Calls the delegate directly, past the driver's selection check, to show that the handler
    // itself ignores the caption.
    screen->tableViewDidSelectRowAtIndexPath(*screen->tableview(), {0, 0});
    EXPECT_FALSE(ui::ProgressHUD::isVisible());
    EXPECT_TRUE(requestsOf("setDefaultHouse").empty());

    ASSERT_TRUE(driver.selectRow(screen->tableview(), {0, 2}).ok());
    // Read before settling, while the change is still under way; success hides this text again.
    EXPECT_EQ(hud(), "正在设置...");
    settle();
    const auto sent = requestsOf("setDefaultHouse");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].formField("model.pkid"), "2");
    EXPECT_FALSE(ui::ProgressHUD::isVisible());
    EXPECT_EQ(std::dynamic_pointer_cast<CommunityHouseCell>(cell(*screen, 0, 1))->switchImageName(), "off-button.png");
    EXPECT_EQ(std::dynamic_pointer_cast<CommunityHouseCell>(cell(*screen, 0, 2))->switchImageName(), "on-button.png");

    // The default tapped again asks again and reloads.
    ASSERT_TRUE(driver.selectRow(screen->tableview(), {0, 2}).ok());
    settle();
    EXPECT_EQ(requestsOf("setDefaultHouse").size(), 2u);
    // Opening, the first tap and the second tap each loaded once.
    EXPECT_EQ(loads, 3);

    struct Case {
        FakeHttpReply reply;
        const char* shown;
    };
    // The server's message is shown when there is one, a fixed text when it is missing, and a
    // connection text when no reply came.
    for (const auto& c : {Case{FakeHttpReply::json(R"({"result":"1","message":"房屋不存在"})"), "房屋不存在"},
                          Case{FakeHttpReply::json(R"({"result":"1"})"), "获取失败"},
                          Case{FakeHttpReply::drop(), "服务器连接错误"}}) {
        SCOPED_TRACE(c.shown);
        answer("setDefaultHouse", c.reply);
        ASSERT_TRUE(driver.selectRow(screen->tableview(), {0, 1}).ok());
        settle();
        EXPECT_EQ(hud(), c.shown);
    }
    // A failed change must not reload the list: the count is still 3 after three failures.
    EXPECT_EQ(loads, 3);
}

TEST_F(CommunityListTest, NearbyCommunitiesFollowThePositionOneRequestAtATime) {
    answer("myCommunity", list({}));
    std::atomic<int> served{0};
    answer("communityAroundMe", [&](const FakeHttpRequest& r) {
        FakeHttpReply reply = FakeHttpReply::json(list(
            {R"({"model.community_id":"5","model.community_name":"阳光花园","model.community_distance":"850m","model.community_address":"文三路 88 号"})",
             R"({"model.community_id":"6","model.community_name":"西溪花苑","model.community_distance":"1.2km","model.community_address":"null","model.community_lat":")" +
                 r.formField("model.community_lat").value_or("") + "\"}"}));
        // Holding back only the first reply keeps its request open while further positions arrive.
        if (served++ == 0) reply.delay = 0.5;
        return reply;
    });
    auto screen = open();
    platform::LocationDevice::setCoordinate({30.27, 120.15});
    // The house list's request and the first nearby request.
    runUntil([&] { return city.requestCount() == 2; });
    // Three more positions while the first request is out: only the newest goes.
    for (double lat : {30.28, 30.29, 30.30}) platform::LocationDevice::setCoordinate({lat, 120.15});
    runUntilIdle();
    settle();
    // The request for the newest position starts only once the first one is done, so a second
    // settle makes sure its reply is taken in too.
    settle();
    const auto sent = requestsOf("communityAroundMe");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].formField("model.community_lat"), "30.270000");
    EXPECT_EQ(sent[0].formField("model.community_lng"), "120.150000");
    EXPECT_EQ(sent[0].formField("pageSize"), "20");
    EXPECT_EQ(sent[1].formField("model.community_lat"), "30.300000");
    ASSERT_EQ(screen->nearbyArrayList().size(), 2u);
    // The server echoes the latitude it was sent, so 30.300000 proves that the list on screen
    // comes from the second reply.
    EXPECT_EQ(screen->nearbyArrayList()[1]->community_lat, "30.300000");

    auto first = std::dynamic_pointer_cast<NearbyCommunityCell>(cell(*screen, 1, 1));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->nameLabel()->text(), "阳光花园");
    EXPECT_EQ(first->distanceLabel()->text(), "850m");
    EXPECT_EQ(first->addressLabel()->text(), "文三路 88 号");
    EXPECT_FALSE(first->positionImage()->isHidden());
    EXPECT_EQ(first->accessoryType(), ui::TableViewCellAccessoryType::DisclosureIndicator);
    auto noAddress = std::dynamic_pointer_cast<NearbyCommunityCell>(cell(*screen, 1, 2));
    // The address text null counts as missing, and the position image is hidden with it.
    EXPECT_TRUE(noAddress->positionImage()->isHidden());

    // A tap opens binding on a copy of the row.
    ASSERT_TRUE(driver.selectRow(screen->tableview(), {1, 1}).ok());
    settle();
    auto binding = std::dynamic_pointer_cast<KQ_BindCommunityViewController>(top());
    ASSERT_TRUE(binding);
    EXPECT_EQ(binding->cmodel()->community_id, "5");
    EXPECT_NE(binding->cmodel(), screen->nearbyArrayList()[0]);
}

TEST_F(CommunityListTest, SearchSendsEveryKeystrokeAndKeepsOnlyTheCurrentTextsReply) {
    answer("myCommunity", list({}));
    answer("communitySearch", [](const FakeHttpRequest& r) {
        const std::string name = r.formField("model.community_name").value_or("");
        // A stale reply carries its own search text, such as 旧结果阳, so one that overwrote the list
        // would show up in the result names.
        FakeHttpReply reply = FakeHttpReply::json(
            name == "阳光花" ? list({R"({"model.community_id":"5","model.community_name":"阳光花园"})"})
                           : list({R"({"model.community_name":"旧结果)" + name + "\"}"}));
        // The first letters' replies come last.
        if (name != "阳光花") reply.delay = name == "阳" ? 0.6 : 0.3;
        return reply;
    });
    auto screen = open();
    EXPECT_TRUE(screen->searchController());
    // Typing sends a search per character. The replies are held for 0.6, 0.3 and 0 seconds in
    // typing order, so taking in each one as it came would leave the result for 阳 on screen.
    ASSERT_TRUE(driver.type(screen->sBar()->searchField(), "阳光花").ok());
    EXPECT_FALSE(screen->sBar()->cancelButton()->isHidden());
    settle();
    const auto sent = requestsOf("communitySearch");
    // Sent at once, one a keystroke (they may reach the server in any order).
    std::multiset<std::string> names;
    for (const auto& r : sent) names.insert(r.formField("model.community_name").value_or(""));
    // A multiset also catches a keystroke sent twice, which a set would hide.
    EXPECT_EQ(names, (std::multiset<std::string>{"阳", "阳光", "阳光花"}));
    EXPECT_EQ(sent.at(0).formField("pageSize"), "30");
    EXPECT_EQ(resultNames(*screen), std::vector<std::string>{"阳光花园"});
    auto results = screen->searchResultsTableView();
    ASSERT_TRUE(results);
    EXPECT_FALSE(results->isHidden());
    EXPECT_EQ(results->numberOfRowsInSection(0), 1);
    EXPECT_FALSE(screen->noneResultView()->superview());
    results->layoutIfNeeded();
    EXPECT_EQ(results->cellForRowAtIndexPath({0, 0})->textLabel()->text(), "阳光花园");
    EXPECT_EQ(screen->searchController()->tableViewHeightForRowAtIndexPath(*results, {0, 0}), 35);

    ASSERT_TRUE(driver.selectRow(results, {0, 0}).ok());
    settle();
    auto binding = std::dynamic_pointer_cast<KQ_BindCommunityViewController>(top());
    ASSERT_TRUE(binding);
    EXPECT_EQ(binding->cmodel()->community_name, "阳光花园");
}

TEST_F(CommunityListTest, NoResultNoticeAndCancel) {
    answer("myCommunity", list({}));
    answer("communitySearch", list({}));
    auto screen = open();
    ASSERT_TRUE(driver.type(screen->sBar()->searchField(), "xyz").ok());
    settle();
    auto results = screen->searchResultsTableView();
    // The notice sits inside the results table while nothing matches and leaves its parent once
    // there are results.
    EXPECT_EQ(screen->noneResultView()->superview().get(), results.get());
    EXPECT_EQ(screen->noneResultLabel()->text(), "没有 ”xyz“ 相关结果,请重新输入");

    // A results table that speaks of missing results itself is blanked
    // right after each new text; only the screen's notice speaks.
    auto own = std::make_shared<ui::Label>(ui::Rect(0, 0, 100, 20));
    own->setText("No Results");
    results->addSubview(own);
    answer("communitySearch", list({R"({"model.community_name":"xyz 小区"})"}));
    ASSERT_TRUE(driver.type(screen->sBar()->searchField(), "1").ok());
    // Runs queued work instead of settling: the blanking must not have to wait for the search
    // reply.
    runUntilIdle();
    EXPECT_EQ(own->text(), "");
    settle();
    EXPECT_FALSE(screen->noneResultView()->superview());
    EXPECT_EQ(screen->noneResultLabel()->text(), "");

    ASSERT_TRUE(driver.tap(screen->sBar()->cancelButton()).ok());
    EXPECT_EQ(screen->keywords(), "");
    EXPECT_EQ(screen->sBar()->text(), "");
    EXPECT_TRUE(screen->sBar()->cancelButton()->isHidden());
    // Searching again after the cancel shows that the emptied keywords, not the old text, go into
    // the request.
    screen->SearchCommunity();
    settle();
    EXPECT_EQ(requestsOf("communitySearch").back().formField("model.community_name"), "");
}

}  // namespace
