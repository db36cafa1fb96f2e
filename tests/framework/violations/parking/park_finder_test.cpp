// The parking finder's destination search: the list modes and their frames,
// keyword answers, row choices and the history, back.
#include "framework/core/city/zk_old_country_local_object.h"
#include "framework/violations/parking/zk_park_local_object.h"
#include "framework/violations/parking/zk_park_view_controller.h"
#include "platform/ui/button.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view_cell.h"
#include "tests/framework/violations/parking/parking_fixture.h"

namespace {

// Builds a history entry whose address follows from its name, so that the line shown in a row can
// be predicted. The default coordinates are those the tests give 翠苑一区.
ZKOldCollectPointAttr kept(const std::string& name, float lat = 30.2890f, float lon = 120.1320f) {
    ZKOldCollectPointAttr point;
    point.buildname = name;
    point.cityname = "维萨市";
    point.areaname = "望舒区";
    point.address = name + "路";
    point.lat = lat;
    point.lon = lon;
    return point;
}

// Keeps the order, so a comparison also checks which entry is oldest.
std::vector<std::string> namesOf(const std::vector<ZKOldCollectPointAttr>& points) {
    std::vector<std::string> names;
    for (const auto& p : points) names.push_back(p.buildname);
    return names;
}

// Drives the finder through its search bar, its list and the stored history. Typing sends a
// keyword request, a test answers it by hand, and a chosen row moves the map. The helpers wrap the
// user's actions in the order they have to happen: openFinder, beginEditing, typeText, choose.
class ParkingFinder : public ParkingTest {
protected:
    void SetUp() override {
        ParkingTest::SetUp();
        ZKOldCountryLocalObject::setLastLocCityName("维萨市");
        screen->setPushOrPopView(true);
    }
    // Runs out the search that opening starts, so that no timer is pending when a test begins to
    // type.
    void openFinder() {
        open(screen);
        settle();
    }
    void beginEditing() { ASSERT_TRUE(driver.showKeyboard(screen->searchBar()).ok()); }
    void typeText(const std::string& text) { ASSERT_TRUE(driver.type(screen->searchBar(), text).ok()); }
    // Runs what the choice posts before the test looks at the map or the history.
    void choose(int row) {
        ASSERT_TRUE(driver.selectRow(screen->tableView_list(), ui::IndexPath(0, row)).ok());
        runUntilIdle();
    }
    // Asks the screen for the cell and not the table, so a row can be checked whether or not it is
    // in sight.
    std::shared_ptr<ui::TableViewCell> cell(int row) {
        auto& table = *screen->tableView_list();
        return screen->tableViewCellForRowAtIndexPath(table, ui::IndexPath(0, row));
    }
    ui::Rect tableFrame() const { return screen->tableView_list()->frame(); }
    ui::Rect clearFrame() const { return screen->btn_clearHistory()->frame(); }

    std::shared_ptr<ZKParkViewController> screen = std::make_shared<ZKParkViewController>();
};

TEST_F(ParkingFinder, ModesAndFramesWithAndWithoutAHistory) {
    openFinder();
    // Nothing is listed until the search bar is being edited.
    EXPECT_EQ(screen->parkListType(), ZKParkViewController::kListNone);
    EXPECT_EQ(screen->searchBar()->frame(), ui::Rect(0, 64, 320, 44));
    // The map begins where the bar ends, 64 + 44 = 108.
    EXPECT_EQ(map()->frame(), ui::Rect(0, 108, 320, 568 - 108 + 20));
    EXPECT_TRUE(driver.findByText("停车位"));
    // The button ends at 512 + 40 = 552, which leaves the same 16 points below it as at its left.
    EXPECT_EQ(screen->btn_pgsLocation()->frame(), ui::Rect(16, 568 - 56, 40, 40));

    // No history: the list reaches down to the keyboard, the button stays below.
    beginEditing();
    EXPECT_EQ(screen->parkListType(), ZKParkViewController::kListHistory);
    EXPECT_EQ(screen->keyboardHeight(), ui::Keyboard::kHeight);
    // 568 - 108 - 216 = 244 points, from the bar down to the keyboard's upper edge.
    EXPECT_EQ(tableFrame(), ui::Rect(0, 108, 320, 568 - 108 - 216));
    // Parked just below the 568-point view, one point high, and so out of sight without being
    // removed.
    EXPECT_EQ(clearFrame(), ui::Rect(0, 568, 320, 1));
    auto& table = *screen->tableView_list();
    // No rows, yet the section keeps its 44-point title.
    EXPECT_EQ(screen->tableViewNumberOfRowsInSection(table, 0), 0);
    EXPECT_EQ(screen->tableViewHeightForHeaderInSection(table, 0), 44);
    auto header = screen->tableViewViewForHeaderInSection(table, 0);
    ASSERT_TRUE(header);
    auto title = std::dynamic_pointer_cast<ui::Label>(header->subviews().front());
    ASSERT_TRUE(title);
    // The two leading spaces belong to the text.
    EXPECT_EQ(title->text(), "  搜索历史");

    // One character: a keyword search for it in the city, the button gone,
    // the list over the keyboard.
    typeText("翠");
    EXPECT_EQ(screen->parkListType(), ZKParkViewController::kListKeyword);
    ASSERT_TRUE(screen->zkMapSearchObj()->poiKeywordSearch());
    EXPECT_EQ(screen->zkMapSearchObj()->poiKeywordSearch()->keywords, "翠");
    EXPECT_EQ(screen->zkMapSearchObj()->poiKeywordSearch()->city, "维萨市");
    EXPECT_FALSE(screen->btn_clearHistory()->superview());
    EXPECT_EQ(tableFrame(), ui::Rect(0, 108, 320, 568 - 108));
    // The header shrinks to 0.1 and has no view. The cast gives both sides the same type for an
    // exact comparison.
    EXPECT_EQ(screen->tableViewHeightForHeaderInSection(table, 0), ui::Float(0.1));
    EXPECT_FALSE(screen->tableViewViewForHeaderInSection(table, 0));

    // With a history: the list stops above the clear button, which sits on
    // the keyboard.
    ZKParkLocalObject::setHistoryParkList(std::vector{kept("翠苑一区")});
    navigation->popViewController(false);
    runUntilIdle();
    open(screen);
    EXPECT_EQ(screen->parkListType(), ZKParkViewController::kListNone);
    // While closed, the list is parked below the view in the same way as the button.
    EXPECT_EQ(tableFrame(), ui::Rect(0, 568, 320, 1));
    beginEditing();
    ASSERT_EQ(screen->array_historyList().size(), 1u);
    // 568 - 108 - 216 - 44 = 200 points, so the list ends at 308, exactly where the clear button
    // begins.
    EXPECT_EQ(tableFrame(), ui::Rect(0, 108, 320, 568 - 108 - 216 - 44));
    EXPECT_EQ(clearFrame(), ui::Rect(0, 568 - 216 - 44, 320, 44));
    // Emptying the text: the history again.
    typeText("翠");
    // Emptying the bar switches the mode back without the screen being left or opened again.
    ASSERT_TRUE(driver.clearText(screen->searchBar()).ok());
    EXPECT_EQ(screen->parkListType(), ZKParkViewController::kListHistory);
    EXPECT_EQ(clearFrame(), ui::Rect(0, 568 - 216 - 44, 320, 44));
    EXPECT_EQ(cell(0)->textLabel()->text(), "翠苑一区");
    // City, area and address are joined with nothing between them.
    EXPECT_EQ(cell(0)->detailTextLabel()->text(), "维萨市望舒区翠苑一区路");
}

TEST_F(ParkingFinder, OnlyTheAnswerToTheBarsTextCounts) {
    openFinder();
    beginEditing();
    typeText("翠");
    auto& wrapper = *screen->zkMapSearchObj();
    // Copied before more is typed, because the next letter replaces the wrapper's current request.
    const auto first = *wrapper.poiKeywordSearch();
    typeText("苑");
    // The answer for "翠" is not the latest request's: the wrapper drops it.
    wrapper.onPoiSearchDone(first, places({place("翠湖", 30.28, 120.13)}));
    EXPECT_TRUE(screen->array_keywordList().empty());
    // The rows keep the order of the answer.
    answerKeyword(*screen, {place("翠苑一区", 30.2890, 120.1320), place("翠苑二区", 30.2870, 120.1360)});
    EXPECT_EQ(namesOf(screen->array_keywordList()), (std::vector<std::string>{"翠苑一区", "翠苑二区"}));
    EXPECT_EQ(cell(1)->textLabel()->text(), "翠苑二区");

    // Emptied meanwhile: an answer for the old text changes nothing.
    const auto sent = *wrapper.poiKeywordSearch();
    // With the bar empty, the answer sent below no longer matches its text. Had it been taken, the
    // list would hold one entry instead of two.
    ASSERT_TRUE(driver.clearText(screen->searchBar()).ok());
    wrapper.onPoiSearchDone(sent, places({place("翠苑三区", 30.2860, 120.1370)}));
    EXPECT_EQ(screen->array_keywordList().size(), 2u);

    // No matches: nothing changes, and no bubble.
    typeText("xyz");
    // An answer without matches is no failure: the earlier two entries stay and no warning
    // appears.
    answerKeyword(*screen, {});
    EXPECT_EQ(screen->array_keywordList().size(), 2u);
    EXPECT_FALSE(screen->label_warning());
}

TEST_F(ParkingFinder, ARowChoiceMovesTheMapClosesTheListAndKeepsANewName) {
    // One of the two places answered below is already in the history, the other is new.
    ZKParkLocalObject::setHistoryParkList(std::vector{kept("翠苑二区", 30.2870f, 120.1360f)});
    openFinder();
    beginEditing();
    typeText("翠苑");
    answerKeyword(*screen, {place("翠苑一区", 30.2890, 120.1320), place("翠苑二区", 30.2870, 120.1360)});

    // A new name: the map moves there, the list closes, the name is kept last.
    choose(0);
    EXPECT_FLOAT_EQ(static_cast<float>(map()->centerCoordinate().latitude), 30.2890f);
    EXPECT_EQ(screen->parkListType(), ZKParkViewController::kListNone);
    EXPECT_EQ(screen->searchBar()->text(), "");
    // Closing by a choice takes the list out of the view altogether.
    EXPECT_FALSE(screen->tableView_list()->superview());
    EXPECT_EQ(namesOf(*ZKParkLocalObject::getHistoryParkList()), (std::vector<std::string>{"翠苑二区", "翠苑一区"}));
    // The move searches for parking around the pick.
    settle();
    ASSERT_TRUE(screen->zkMapSearchObj()->poiAroudSearch());
    EXPECT_FLOAT_EQ(static_cast<float>(screen->zkMapSearchObj()->poiAroudSearch()->location.latitude), 30.2890f);

    // A known name, while the wrapper still geocodes the first pick (it
    // refuses): the map moves, the list closes all the same, the history
    // stays.
    beginEditing();
    typeText("翠苑");
    // The known name comes with slightly different coordinates, 30.2895 against the stored
    // 30.2890.
    answerKeyword(*screen, {place("翠苑一区", 30.2895, 120.1325)});
    // Makes sure the case is the intended one: nothing has answered the geocoding of the first
    // pick, so it is still under way.
    ASSERT_NE(screen->zkMapSearchObj()->regeoSearchType(), ZKOldMapSearchObject::kRegeoNone);
    choose(0);
    EXPECT_EQ(screen->parkListType(), ZKParkViewController::kListNone);
    EXPECT_EQ(ZKParkLocalObject::getHistoryParkList()->size(), 2u);

    // From the history: the map moves, nothing is stored again.
    beginEditing();
    // With the bar empty the list is the history, and its row 0 is the oldest entry, 翠苑二区.
    choose(0);
    EXPECT_FLOAT_EQ(static_cast<float>(map()->centerCoordinate().latitude), 30.2870f);
    // Choosing from the history does not move the entry to the end either.
    EXPECT_EQ(namesOf(*ZKParkLocalObject::getHistoryParkList()), (std::vector<std::string>{"翠苑二区", "翠苑一区"}));
}

TEST_F(ParkingFinder, TheHistoryKeepsTheTwentyNewestAndShowsMissingTextsEmpty) {
    std::vector<ZKOldCollectPointAttr> twenty;
    // Fills the history to its limit, 楼1 the oldest and 楼20 the newest.
    for (int i = 1; i <= 20; ++i) twenty.push_back(kept("楼" + std::to_string(i)));
    // The missing texts are the literal word, not empty strings. The row must drop them and show
    // the city alone.
    twenty.front().areaname = "(null)";
    twenty.front().address = "(null)";
    ZKParkLocalObject::setHistoryParkList(twenty);
    openFinder();
    beginEditing();
    EXPECT_EQ(cell(0)->textLabel()->text(), "楼1");
    EXPECT_EQ(cell(0)->detailTextLabel()->text(), "维萨市");
    typeText("新");
    answerKeyword(*screen, {place("新楼", 30.2800, 120.1500)});
    choose(0);
    const auto stored = *ZKParkLocalObject::getHistoryParkList();
    ASSERT_EQ(stored.size(), 20u);
    // The twenty-first name pushed 楼1 out at the front.
    EXPECT_EQ(stored.front().buildname, "楼2");
    EXPECT_EQ(stored.back().buildname, "新楼");

    // Cleared: stored empty, and empty at the next appearance.
    beginEditing();
    ASSERT_TRUE(driver.tap(screen->btn_clearHistory()).ok());
    // The stored list exists and is empty, which is why it can be dereferenced here.
    EXPECT_TRUE(ZKParkLocalObject::getHistoryParkList()->empty());
    EXPECT_EQ(clearFrame(), ui::Rect(0, 568, 320, 1));
    navigation->popViewController(false);
    runUntilIdle();
    open(screen);
    beginEditing();
    // The cleared history must not come back from anything the screen still held in memory.
    EXPECT_EQ(screen->tableViewNumberOfRowsInSection(*screen->tableView_list(), 0), 0);
}

TEST_F(ParkingFinder, BackClosesAnOpenListThenLeaves) {
    openFinder();
    beginEditing();
    typeText("翠");
    answerKeyword(*screen, {place("翠苑一区", 30.2890, 120.1320)});
    // With a list open, the back button only undoes the search.
    ASSERT_TRUE(driver.tapByAccessibilityLabel("返回").ok());
    EXPECT_EQ(screen->parkListType(), ZKParkViewController::kListNone);
    EXPECT_EQ(screen->searchBar()->text(), "");
    // Going back drops the found places, unlike emptying the bar, which leaves them in the array.
    EXPECT_TRUE(screen->array_keywordList().empty());
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());
    EXPECT_EQ(navigation->topViewController(), screen);
    // The same button with no list open leaves the screen.
    ASSERT_TRUE(driver.tapByAccessibilityLabel("返回").ok());
    runUntilIdle();
    EXPECT_NE(navigation->topViewController(), screen);
}

}  // namespace
