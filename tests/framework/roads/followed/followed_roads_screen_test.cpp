// The followed-roads list against a fake framework API server: loading,
// the 6-minute rule on the virtual clock, deleting, adding from the search,
// the upload's answer read, and the road search itself.
#include <algorithm>
#include <atomic>
#include <map>
#include <string>

#include "framework/core/city/zk_old_country_local_object.h"
#include "framework/core/users/zk_old_user_info_object.h"
#include "framework/roads/followed/screens/zk_old_first_view_controller.h"
#include "framework/roads/followed/screens/zk_oldadd_road_view_controller.h"
#include "framework/roads/followed/zk_old_road_for_local_object.h"
#include "framework/roads/followed/zk_old_road_states_for_local_object.h"
#include "platform/runtime/clock.h"
#include "platform/store/user_defaults.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/dialog.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "tests/framework/core/framework_fixture.h"
#include "tests/framework/roads/followed/road_screens_support.h"

namespace {

using namespace roadtest;

// Runs the followed-roads screen against fake routes that behave like a small server: an accepted
// upload replaces the list that later fetches get. Showing the screen fetches the followed list
// and then one state per road, and the rows come from those states. Tests act on the screen, call
// settle() so that queued tasks finish and their results are applied, and then compare rows, the
// held list, the locally kept list and the requests made. Login state and city must be set before
// show(), since they decide what is fetched and under which key it is kept.
std::string answeredData(const std::string& data) { return R"({"resultCode":"000000","data":)" + data + "}"; }

// One road as the list route gives it, with a single direction "1".
std::string serverRoad(const std::string& code, const std::string& name) {
    return R"({"code":")" + code + R"(","name":")" + name + R"(","favRoad":"1","otherName":"",)"
           R"("lstRoadDir":[{"roadDirS":"120.15,30.27","roadDirE":"120.17,30.28","roadDir":"1","roadLen":"900",)"
           R"("roadDirSName":"学院路","roadDirEName":"人民路"}]})";
}

class RoadsFollowedScreen : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        // Dialogs are shared by the whole process; one left open by an earlier test would be read
        // by alertMessage().
        ui::Dialog::dismissAll();
        ZKOldUserInfoObject::setUserAccountType(3);
        ZKOldUserInfoObject::setUserName(std::string("13800000001"));
        ZKOldUserInfoObject::setUserLoginStates(true);
        platform::UserDefaults::standard().setString("vimboLoginAccount", "13800000001");
        ZKOldCountryLocalObject::setLastLocCityCode(std::string("0571"));
        ZKOldCountryLocalObject::setGPSLocCityCode(std::string("0571"));
        serveRoads({"R1", "R2", "R3"});
        server.route("GET", "/zk-vimbo/road/alias/0571", FakeHttpReply::json(answeredData("[" + similarRoad("R8") + "]")));
        server.route("GET", "/zk-inf/video/one", FakeHttpReply::json(answeredData("[]")));
        // Each road is asked for in its own request and gets its own code back, so a list of three
        // roads adds three to the count.
        server.route("GET", "/zk-vimbo/road/roadstatusset", [this](const FakeHttpRequest& request) {
            const std::string code = fields(request.query)["roadcode"];
            if (failingStates) return FakeHttpReply::drop();
            return FakeHttpReply::json(answeredData(R"({"roadName":"n","roadCode":")" + code +
                                                    R"(","cityCode":"0571","length":"900","lstMStatus":[)"
                                                    R"({"speed":"30","roadDir":"1","status":"1.2","delayTime":"1"}]})"));
        });
        // The server keeps what it takes, as the real one does.
        server.route("POST", "/zk-vimbo/user/favroad", [this](const FakeHttpRequest& request) {
            // Returns before the body is read, so a refused upload leaves the served list as it
            // was.
            if (refuseUploads) return FakeHttpReply::json(R"({"resultCode":"900003","data":null})");
            std::vector<std::string> codes;
            const auto body = Value::parseJSON(request.body);
            // A body that does not parse leaves the codes empty, and the next list fetch then
            // gives no roads.
            if (body)
                for (const auto& road : (*body)["data"]["roadFav"].items()) codes.push_back(road["code"].text());
            serveRoads(codes);
            return FakeHttpReply::json(R"({"resultCode":"000000","data":null})");
        });
        // The answer is R9 whatever code is asked for, so a test that adds a road through this
        // route should use R9.
        server.route("GET", "/zk-vimbo/road/roadinter", FakeHttpReply::json(answeredData(similarRoad("R9"))));
    }
    // The screen is taken off the window, then its queued tasks are waited for, and then the
    // owners are released; the base goes last because those tasks talk to its server. The null
    // checks are for tests that have released the window or the screen themselves.
    void TearDown() override {
        if (window) window->setRootViewController(nullptr);
        if (screen) screen->waitForTasks();
        screen.reset();
        navigation.reset();
        window.reset();
        ui::Dialog::dismissAll();
        FrameworkTest::TearDown();
    }

    // Serves both as an entry of the similar roads and as a single road's record, so the two ways
    // of adding give a road of the same shape. It comes with its direction, which is why a similar
    // road can be added without another request.
    static std::string similarRoad(const std::string& code) {
        return R"({"name":"莫干山路","code":")" + code + R"(","dirAttr":"0","cityCode":"0571","roadLen":"900",)"
               R"("lstRoadDir":[{"roadDirS":"120.15,30.27","roadDirE":"120.17,30.28","roadDir":"3","roadLen":"900"}]})";
    }
    // Replaces the list route for the requests that follow. The codes are joined with commas, and
    // no codes make an empty array, not a missing one.
    void serveRoads(const std::vector<std::string>& codes) {
        std::string roads;
        for (const auto& code : codes) roads += (roads.empty() ? "" : ",") + serverRoad(code, "路" + code);
        auto reply = FakeHttpReply::json(answeredData(R"({"cityCode":"0571","roadFav":[)" + roads + "]}"));
        // The delay is copied into the reply here, so a change of listDelay has no effect until
        // this is called again.
        reply.delay = listDelay;
        server.route("GET", "/zk-vimbo/user/favroad/0571", reply);
    }

    // Builds a new screen, window and navigation stack each time, so a test may call it again
    // after changing the login state. The plain controller at the bottom means that the screen is
    // pushed, as in use, and is not the root.
    void show() {
        screen = ZKOldFirstViewController::create();
        window = std::make_shared<ui::Window>();
        navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        navigation->pushViewController(screen, false);
        settle();
    }
    // Every queued task done and its results applied.
    void settle() {
        // The order counts: finishing the transition starts the work of an appearing screen,
        // waiting lets that work end, and the idle run applies its results on the UI side.
        advance(ui::ViewController::kTransitionDuration);
        if (screen) screen->waitForTasks();
        runUntilIdle();
    }
    // Compares the path without the query, so state requests for different roads count together.
    std::size_t count(const std::string& method, const std::string& path) const {
        const auto all = server.requests();
        return std::count_if(all.begin(), all.end(),
                             [&](const FakeHttpRequest& r) { return r.method == method && r.path == path; });
    }
    // The rows are the states held, not the followed roads. The two can differ: after failed state
    // requests there may be three followed roads but one cached row.
    std::vector<std::string> rowCodes() const {
        std::vector<std::string> codes;
        for (const auto& record : screen->array_roadStates().items()) codes.push_back(record["code"].text());
        return codes;
    }
    // Searches from the newest request back. A null value stands for no upload, or for one whose
    // body does not parse, and its fields then read as missing.
    Value lastUpload() const {
        const auto all = server.requests();
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if (it->method == "POST") return Value::parseJSON(it->body).value_or(Value());
        return Value();
    }
    void backToList() {
        navigation->popToViewController(screen, false);
        settle();
    }
    static std::optional<std::string> alertMessage() {
        // Several alerts may be open; the last one is taken as the latest. No alert gives nullopt,
        // which differs from an alert without text.
        const auto alerts = ui::AlertView::visibleAlerts();
        if (alerts.empty()) return std::nullopt;
        return alerts.back()->message();
    }

    std::atomic<double> listDelay = 0;
    // Drops the connection for state requests while the list itself still answers.
    bool failingStates = false;
    // Makes the upload route answer with an error code, so the request arrives but is not
    // accepted.
    bool refuseUploads = false;
    std::shared_ptr<ZKOldFirstViewController> screen;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::NavigationController> navigation;
};

// The count of state requests tells the story with three roads: 3 after showing, still 3 after
// coming back and after an early pull, 6 once the time is over, and 9 after the stored time is
// made invalid.
TEST_F(RoadsFollowedScreen, StatesAreFetchedAtMostEverySixMinutes) {
    show();
    EXPECT_EQ(rowCodes(), (std::vector<std::string>{"R1", "R2", "R3"}));
    EXPECT_EQ(count("GET", "/zk-vimbo/road/roadstatusset"), 3u);
    EXPECT_TRUE(ZKOldRoadStatesForLocalObject::getRoadStatesUpdateTime(true));

    // Within 6 minutes the list is fetched again, the states are not; a pull
    // says so.
    screen->viewWillAppear(false);
    settle();
    EXPECT_EQ(count("GET", "/zk-vimbo/user/favroad/0571"), 2u);
    EXPECT_EQ(count("GET", "/zk-vimbo/road/roadstatusset"), 3u);
    screen->tableview_refresh()->triggerRefresh();
    settle();
    ASSERT_TRUE(screen->label_warning());
    EXPECT_EQ(screen->label_warning()->text(), ZKOldFirstViewController::kUpToDateText);
    EXPECT_EQ(count("GET", "/zk-vimbo/road/roadstatusset"), 3u);

    // Each settle() since the first fetch has moved the clock by a transition too, so the states
    // are slightly older than 360 s here and the exact limit is not tested.
    advance(6 * 60);
    screen->tableview_refresh()->triggerRefresh();
    settle();
    EXPECT_EQ(count("GET", "/zk-vimbo/road/roadstatusset"), 6u);

    // A stored time in the future (the clock set back) is stale.
    ZKOldRoadStatesForLocalObject::setRoadStatesUpdateTime(std::string("2099-01-01 00:00:00"), true);
    screen->viewWillAppear(false);
    settle();
    EXPECT_EQ(count("GET", "/zk-vimbo/road/roadstatusset"), 9u);
}

TEST_F(RoadsFollowedScreen, FailingStatesShowTheCachedRowsAndRetryNextTime) {
    Value cached = Value::array();
    Value dirs = Value::array();
    dirs.push(directionState("1", "1"));
    cached.push(roadStates("R2", dirs));
    // Stored before the screen is shown, and for the logged-in user. It holds R2 alone, so cached
    // rows cannot be mistaken for the three fetched ones.
    ZKOldRoadStatesForLocalObject::setRoadStates(cached, true);
    failingStates = true;
    show();
    EXPECT_EQ(rowCodes(), (std::vector<std::string>{"R2"}));
    // No time is stored after a failure. Otherwise the 6-minute rule would hold back the retry
    // just below.
    EXPECT_FALSE(ZKOldRoadStatesForLocalObject::getRoadStatesUpdateTime(true));
    failingStates = false;
    screen->viewWillAppear(false);
    settle();
    EXPECT_EQ(rowCodes(), (std::vector<std::string>{"R1", "R2", "R3"}));

    // A list that cannot be fetched keeps the one held.
    server.route("GET", "/zk-vimbo/user/favroad/0571", FakeHttpReply::drop());
    screen->viewWillAppear(false);
    settle();
    // Checked in both places: the list held by the screen and the one kept locally must each
    // survive a failed fetch.
    EXPECT_EQ(screen->array_userCollectRoadlist().items().size(), 3u);
    EXPECT_EQ(ZKOldRoadForLocalObject::getUserCollectRoadListByCitycode("0571")->items().size(), 3u);
}

TEST_F(RoadsFollowedScreen, DeletingUploadsTheWholeListAndLoggedOutOnlyTheRows) {
    serveRoads({"R1"});
    show();
    ASSERT_EQ(rowCodes(), (std::vector<std::string>{"R1"}));
    screen->tableViewCommitEditingStyle(*screen->tableView_bottomInfo(), ui::TableViewCellEditingStyle::Delete,
                                        ui::IndexPath(0, 0));
    settle();
    EXPECT_TRUE(rowCodes().empty());
    const Value body = lastUpload();
    // Deleting the last road has to send an empty array. An upload that left the list out could
    // not tell the server that nothing is followed.
    ASSERT_TRUE(body["data"]["roadFav"].isArray());
    EXPECT_TRUE(body["data"]["roadFav"].items().empty());
    EXPECT_EQ(body["data"]["userName"].text(), "13800000001");
    EXPECT_TRUE(ZKOldRoadForLocalObject::getUserCollectRoadListByCitycode("0571")->items().empty());

    // Logged out: the row goes from the logged-out states only; nothing is sent.
    ZKOldUserInfoObject::setUserLoginStates(false);
    Value cached = Value::array();
    Value dirs = Value::array();
    dirs.push(directionState("1", "1"));
    cached.push(roadStates("R5", dirs));
    ZKOldRoadStatesForLocalObject::setRoadStates(cached, false);
    screen.reset();
    window->setRootViewController(nullptr);
    // Forgets the requests of the logged-in part, so the zero counts below speak for the
    // logged-out part alone.
    server.clearRequests();
    show();
    ASSERT_EQ(rowCodes(), (std::vector<std::string>{"R5"}));
    screen->tableViewCommitEditingStyle(*screen->tableView_bottomInfo(), ui::TableViewCellEditingStyle::Delete,
                                        ui::IndexPath(0, 0));
    settle();
    EXPECT_TRUE(ZKOldRoadStatesForLocalObject::getRoadStates(false).items().empty());
    EXPECT_EQ(count("POST", "/zk-vimbo/user/favroad"), 0u);
    EXPECT_EQ(count("GET", "/zk-vimbo/user/favroad/0571"), 0u);
}

// Two ways to add, told apart by the last argument of the delegate call: a similar road brings its
// directions and is added at once, while a search result (1) has just name, code and city and
// needs its record fetched. The followed list grows from 3 to 4 with R8 and to 5 with R9.
TEST_F(RoadsFollowedScreen, AddingFromSimilarRoadsAndSearchResults) {
    show();
    screen->addRoadBtnAction();
    settle();
    auto search = screen->addRoadView();
    ASSERT_TRUE(search);
    EXPECT_EQ(search->array_hotRoadInfo().items().size(), 1u);
    // A similar road is added as it is.
    search->tableViewDidSelectRowAtIndexPath(*search->tableView_searchInfo(), ui::IndexPath(0, 0));
    settle();
    EXPECT_EQ(count("GET", "/zk-vimbo/road/roadinter"), 0u);
    EXPECT_EQ(rowCodes(), (std::vector<std::string>{"R1", "R2", "R3", "R8"}));
    EXPECT_EQ(lastUpload()["data"]["roadFav"].items().size(), 4u);
    // The added road is last in the upload, at index 3, and its start point is sent exactly as the
    // server gave it.
    EXPECT_EQ(lastUpload()["data"]["roadFav"].items()[3]["lstRoadDir"].items()[0]["roadDirS"].text(), "120.15,30.27");

    // A search result asks for its record first; picking it again is refused.
    const Value result = Value::object({{"name", "莫干山路"}, {"code", "R9"}, {"citycode", "0571"}});
    screen->ZKOldaddRoadViewController_didSelectRoad(result, 1);
    // Called before the first add has its record, so R9 is not in the list yet; it is refused
    // because pending adds count as followed. One record request in total confirms it.
    screen->ZKOldaddRoadViewController_didSelectRoad(result, 1);
    EXPECT_EQ(alertMessage(), std::optional<std::string>(ZKOldaddRoadViewController::kAlreadyFollowedText));
    settle();
    EXPECT_EQ(count("GET", "/zk-vimbo/road/roadinter"), 1u);
    EXPECT_EQ(screen->array_userCollectRoadlist().items().size(), 5u);
    // Closes the first alert, so that the next message must come from the third attempt. By then
    // R9 is in the list itself, which is the other reason to refuse it.
    ui::Dialog::dismissAll();
    screen->ZKOldaddRoadViewController_didSelectRoad(result, 1);
    EXPECT_EQ(alertMessage(), std::optional<std::string>(ZKOldaddRoadViewController::kAlreadyFollowedText));
    EXPECT_EQ(screen->array_userCollectRoadlist().items().size(), 5u);
}

// The slow answer was asked for before R8 was added and holds R1 to R3. Applying it as it stands
// would drop R8 from the screen and from the kept list, so four roads are expected in both.
TEST_F(RoadsFollowedScreen, AnAddDuringAListFetchIsNotUndoneByIt) {
    show();
    listDelay = 0.3;
    // Sets the route again so that the new delay takes effect; the roads stay the same.
    serveRoads({"R1", "R2", "R3"});
    screen->viewWillAppear(false);  // the list fetch, slow to answer
    screen->ZKOldaddRoadViewController_didSelectRoad(
        ZKOldRoadForLocalObject::getLikeRoadListByCitycode("0571").items()[0], 0);
    settle();
    EXPECT_EQ(screen->array_userCollectRoadlist().items().size(), 4u);
    EXPECT_EQ(ZKOldRoadForLocalObject::getUserCollectRoadListByCitycode("0571")->items().size(), 4u);
    EXPECT_EQ(rowCodes(), (std::vector<std::string>{"R1", "R2", "R3", "R8"}));
}

TEST_F(RoadsFollowedScreen, TenRoadsAtMostPendingAddsIncluded) {
    serveRoads({"R1", "R2", "R3", "R4", "R5", "R6", "R7", "R8", "R9"});
    show();
    // Without an answer the tenth road stays pending: nine followed and one under way make ten,
    // and the limit is reached before R10 is in the list.
    server.route("GET", "/zk-vimbo/road/roadinter", FakeHttpReply::neverAnswer());
    screen->ZKOldaddRoadViewController_didSelectRoad(Value::object({{"name", "x"}, {"code", "R10"}, {"citycode", "0571"}}), 1);
    // No settle() before this, since it would wait for a request that gets no answer.
    screen->addRoadBtnAction();
    EXPECT_EQ(alertMessage(), std::optional<std::string>(ZKOldFirstViewController::kLimitText));
    EXPECT_FALSE(screen->addRoadView());
    // Ends the open request, so that the wait for tasks in TearDown can return.
    server.stop();
}

// The row is deleted on the screen first and the refusal comes later. The fake server did not
// change its list, so fetching it again brings the third road back to the screen and to the kept
// list.
TEST_F(RoadsFollowedScreen, ARefusedUploadIsToldAndTheServersListComesBack) {
    show();
    refuseUploads = true;
    screen->tableViewCommitEditingStyle(*screen->tableView_bottomInfo(), ui::TableViewCellEditingStyle::Delete,
                                        ui::IndexPath(0, 0));
    settle();
    ASSERT_TRUE(screen->label_warning());
    EXPECT_EQ(screen->label_warning()->text(), ZKOldFirstViewController::kSaveFailedText);
    EXPECT_EQ(screen->array_userCollectRoadlist().items().size(), 3u);
    EXPECT_EQ(ZKOldRoadForLocalObject::getUserCollectRoadListByCitycode("0571")->items().size(), 3u);
    // A road whose record the server does not give is not added.
    refuseUploads = false;
    // The request is answered, but with an error code and no data. Nothing is left to add, so the
    // user gets an alert and the list stays at three.
    server.route("GET", "/zk-vimbo/road/roadinter", FakeHttpReply::json(R"({"resultCode":"900011","data":null})"));
    screen->ZKOldaddRoadViewController_didSelectRoad(Value::object({{"name", "x"}, {"code", "R9"}, {"citycode", "0571"}}), 1);
    settle();
    EXPECT_EQ(alertMessage(), std::optional<std::string>(ZKOldFirstViewController::kNotReviewedText));
    EXPECT_EQ(screen->array_userCollectRoadlist().items().size(), 3u);
}

TEST_F(RoadsFollowedScreen, ReleasingTheScreenClearsOnlyTheGpsLocation) {
    ZKOldUserInfoObject::setUserGpsLocation(Value::object({{"lat", "30.2"}, {"lon", "120.1"}}));
    show();
    // Window, navigation stack and the test each own the screen, directly or through another, and
    // all must let go before it is destroyed. Its tasks are waited for while it still exists.
    window->setRootViewController(nullptr);
    navigation.reset();
    screen->waitForTasks();
    screen.reset();
    runUntilIdle();
    EXPECT_TRUE(ZKOldUserInfoObject::getUserGpsLocation().isNull());
    // The city outlives the screen; clearing it along with the position would leave the next
    // screen without a key for its lists.
    EXPECT_EQ(ZKOldCountryLocalObject::getLastLocCityCode(), std::optional<std::string>("0571"));
}

// Texts stand for cases: "坏" loses the connection, "无" finds nothing, and others give one road
// named after the text. The counter shows whether a change of text sent a request at all.
TEST_F(RoadsFollowedScreen, TheSearchShowsTheLatestTextsAnswer) {
    std::atomic<int> asked = 0;
    server.route("GET", "/zk-vimbo/road/gdroads", [&](const FakeHttpRequest& request) {
        const std::string keyword = fields(request.query)["keywords"];
        ++asked;
        if (keyword == "坏") return FakeHttpReply::drop();
        if (keyword == "无") return FakeHttpReply::json(answeredData("[]"));
        // The size is in bytes: "文一" takes six in UTF-8 and gives R6, while "文" gives R3, so the
        // two answers differ in code as well as in name.
        return FakeHttpReply::json(answeredData(R"([{"name":")" + keyword + R"(路","id":"R)" +
                                                std::to_string(keyword.size()) + R"(","citycode":"0571"}])"));
    });
    show();
    screen->addRoadBtnAction();
    settle();
    auto search = screen->addRoadView();
    ASSERT_TRUE(search);
    search->searchBarTextDidChange(*search->searchBar(), "文");
    // Typed before the first text's answer is applied. One row named "文一路" means that the answer
    // for "文" neither stayed nor was added to it.
    search->searchBarTextDidChange(*search->searchBar(), "文一");
    settle();
    // The search view runs its searches apart from the list screen's tasks, so settle() alone does
    // not wait for them.
    search->waitForSearches();
    runUntilIdle();
    ASSERT_EQ(search->array_roadIDInfo().items().size(), 1u);
    EXPECT_EQ(search->array_roadIDInfo().items()[0]["name"].text(), "文一路");
    EXPECT_EQ(search->array_roadIDInfo().items()[0]["areaname"].text(), "");

    search->searchBarTextDidChange(*search->searchBar(), "无");
    search->waitForSearches();
    runUntilIdle();
    ASSERT_TRUE(search->label_resultNil());
    EXPECT_EQ(search->label_resultNil()->text(), "没有 \"无\" 相关结果，请重新输入");
    search->searchBarTextDidChange(*search->searchBar(), "坏");
    // Checked before waiting: the old message goes as soon as the text changes, not when the new
    // answer comes.
    EXPECT_FALSE(search->label_resultNil());
    search->waitForSearches();
    runUntilIdle();
    ASSERT_TRUE(search->label_resultNil());
    // A failed search has a text of its own, so the user can tell it from one that found nothing.
    EXPECT_EQ(search->label_resultNil()->text(), ZKOldaddRoadViewController::kSearchFailedText);

    // Clearing brings the similar roads back without a request.
    const int before = asked;
    search->searchBarTextDidChange(*search->searchBar(), "");
    EXPECT_FALSE(search->label_resultNil());
    EXPECT_EQ(search->showDataFlag(), 0);
    EXPECT_EQ(asked, before);
    // A followed road cannot be picked again.
    EXPECT_TRUE(search->checkExistCollectRoad(Value::object({{"code", "R2"}})));
    EXPECT_FALSE(search->checkExistCollectRoad(Value::object({{"code", "R8"}})));
}

}  // namespace
