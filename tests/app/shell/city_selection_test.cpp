/*
 * Drives the region chooser page in a simulated window, with a local HTTP server taking its posts,
 * and checks the screen, the user defaults and the request bodies. The fixture signs a user in and
 * puts a navigation stack with an empty root page into the window. A test routes the server's
 * reply first, pushes a chooser with open(), picks a row with select() or goes back, and calls
 * settle() before it looks at the result, because the post leaves as soon as the row is picked.
 * The defaults "pos" and "posName" carry the region's number and name from one chooser to the
 * next.
 */
#include "app/shell/kq_city_selection_view_controller.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/common/data_access.h"
#include "app/common/user_info.h"
#include "app/common/user_utils.h"
#include "app/shell/area_model.h"
#include "platform/bundle/settings.h"
#include "platform/log/log.h"
#include "platform/log/memory_log_sink.h"
#include "platform/store/user_defaults.h"
#include "platform/ui/dialog.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/table_view.h"
#include "platform/ui/toast.h"
#include "tests/app/shell/shell_fixture.h"

namespace {

using ui::IndexPath;

// Two empty pages that differ only in identity: one is the root, the other lies between the root
// and the chooser, so that a step back can be told from a return to the root.
class HomeScreen : public KQ_BaseViewController {};
class MiddleScreen : public KQ_BaseViewController {};

// Digits only, so escaping leaves it unchanged and the expected bodies can spell it out.
constexpr const char* kAccount = "13800000001";

class RegionChooser : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        platform::Settings::shared().setOverride("webServerBase", web.baseUrl());
        UserInfo info;
        info.useraccount = kAccount;
        UserUtils::setUserInfo(info);
        // Lets any request that the sign-in started come to its end, so that no late reply lands
        // in the middle of a test.
        waitForRequestsToEnd();

        home = std::make_shared<HomeScreen>();
        navigation = std::make_shared<ui::NavigationController>(home);
        window->setRootViewController(navigation);
        driver.runLayout();
    }

    // Pushes without animation, so the chooser is the top page on return. The returned pointer is
    // a further owner: as long as a test holds it, popping the page does not destroy it.
    std::shared_ptr<KQ_CitySelectionViewController> open() {
        auto chooser = std::make_shared<KQ_CitySelectionViewController>();
        navigation->pushViewController(chooser, false);
        driver.runLayout();
        return chooser;
    }
    // Ends one round of a loop. Toasts belong to no page and must be hidden here, or the next
    // round would read the text of this one.
    void close() {
        navigation->popToRootViewController(false);
        ui::Toast::hideAll();
        driver.runLayout();
    }

    // The cell of a row, scrolled into view.
    std::shared_ptr<ui::TableViewCell> cellAt(const std::shared_ptr<KQ_CitySelectionViewController>& chooser,
                                              const IndexPath& indexPath) {
        // Fourteen rows of 44 points and two headers of 15 make 646 points, more than the 504 of
        // the table, so the last rows start out of sight and may have no cell until they are
        // scrolled to.
        chooser->tableview()->scrollToRow(indexPath, ui::TableViewScrollPosition::Middle, false);
        driver.runLayout();
        return chooser->tableview()->cellForRowAtIndexPath(indexPath);
    }
    // Knows the mark by the name of its image, so another picture in the cell does not count.
    // Looks only at the direct subviews of the content view; null means that the row is unmarked.
    static std::shared_ptr<ui::ImageView> checkOf(const std::shared_ptr<ui::TableViewCell>& cell) {
        for (const auto& view : cell->contentView()->subviews())
            if (auto image = std::dynamic_pointer_cast<ui::ImageView>(view))
                if (image->image() && image->image()->name() == KQ_CitySelectionViewController::kCheckImage)
                    return image;
        return nullptr;
    }
    // Takes the first label that is not the cell's built-in one. The fallback text equals no
    // region name, so a row without such a label fails the comparison with a readable message.
    std::string nameOf(const std::shared_ptr<ui::TableViewCell>& cell) {
        for (const auto& view : cell->contentView()->subviews())
            if (auto label = std::dynamic_pointer_cast<ui::Label>(view))
                if (label != cell->textLabel()) return label->text();
        return "(no name)";
    }
    // Every row that shows the check mark.
    std::vector<IndexPath> checkedRows(const std::shared_ptr<KQ_CitySelectionViewController>& chooser) {
        // Goes through sections and then rows in rising order, so the result compares directly
        // with an expected list. Afterwards the table is left scrolled to its last row.
        std::vector<IndexPath> rows;
        auto& table = *chooser->tableview();
        for (int section = 0; section < table.numberOfSections(); ++section)
            for (int row = 0; row < table.numberOfRowsInSection(section); ++row) {
                auto cell = cellAt(chooser, {section, row});
                if (cell && checkOf(cell)) rows.push_back({section, row});
            }
        return rows;
    }
    bool activityShown(const std::shared_ptr<KQ_CitySelectionViewController>& chooser) {
        auto hud = ui::ProgressHUD::hudForView(chooser->view());
        return hud && hud->isShown();
    }
    // A failed ASSERT leaves only this helper: the failure is recorded, but the calling test runs
    // on.
    void select(const std::shared_ptr<KQ_CitySelectionViewController>& chooser, const IndexPath& indexPath) {
        ASSERT_TRUE(driver.selectRow(chooser->tableview(), indexPath));
    }
    std::optional<std::string> stored(std::string_view key) {
        return platform::UserDefaults::standard().stringForKey(key);
    }
    // Filters by path, so that other requests to the same server don't disturb the counts. The
    // method is not checked here.
    std::vector<FakeHttpRequest> regionPosts() {
        std::vector<FakeHttpRequest> posts;
        for (auto& request : web.requests())
            if (request.path == "/web/region/info") posts.push_back(request);
        return posts;
    }
    // The order matters: the request has to end before the clock moves on for whatever its reply
    // set going, and layout comes last to show the outcome.
    void settle() {
        waitForRequestsToEnd();
        advance(1);
        driver.runLayout();
    }

    FakeHttpServer web;
    std::shared_ptr<HomeScreen> home;
    std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(RegionChooser, ListsTheServedAndThePlannedRegionsWithoutACheckWhenNoneIsStored) {
    auto chooser = open();
    EXPECT_EQ(chooser->getTitle(), "切换地区");
    EXPECT_EQ(chooser->pageName(), "城市切换");
    EXPECT_TRUE(chooser->navigationItem()->leftBarButtonItem());
    auto table = chooser->tableview();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->style(), ui::TableViewStyle::Grouped);
    EXPECT_EQ(table->frame(), ui::Rect(0, 0, 320, 568 - 64));
    EXPECT_EQ(table->backgroundColor(), ui::Color::rgb(238, 238, 238));

    const auto served = areaModel::areaLoadDistributionArea();
    const auto planned = areaModel::areaLoadDeveloperArea();
    // Fatal checks, because the code below takes the first element and uses the list indexes as
    // row numbers.
    ASSERT_EQ(served.size(), 11u);
    ASSERT_EQ(planned.size(), 3u);
    ASSERT_EQ(table->numberOfSections(), 2);
    ASSERT_EQ(table->numberOfRowsInSection(0), 11);
    ASSERT_EQ(table->numberOfRowsInSection(1), 3);
    EXPECT_EQ(served.front().area, "维萨市");
    for (std::size_t i = 0; i < served.size(); ++i) {
        EXPECT_EQ(served[i].areaNumber.size(), 6u);
        EXPECT_EQ(nameOf(cellAt(chooser, {0, static_cast<int>(i)})), served[i].area);
    }
    for (std::size_t i = 0; i < planned.size(); ++i)
        EXPECT_EQ(nameOf(cellAt(chooser, {1, static_cast<int>(i)})), planned[i].area);
    EXPECT_EQ(table->rectForRow({0, 3}).height(), 44);
    EXPECT_EQ(table->rectForHeaderInSection(0).height(), 15);
    EXPECT_EQ(table->rectForHeaderInSection(1).height(), 15);

    EXPECT_TRUE(checkedRows(chooser).empty());
}

TEST_F(RegionChooser, ARegionInPreparationOnlyShowsTheAlert) {
    auto chooser = open();
    // Row 1 of the second section, which holds the planned regions.
    select(chooser, {1, 1});
    auto dialog = ui::Driver::frontDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->dialogTitle(), "Vimbo");
    EXPECT_EQ(dialog->dialogMessage(), "该城市正在建设中，敬请期待！");
    EXPECT_EQ(dialog->buttonTitles(), std::vector<std::string>{"朕知道了"});
    EXPECT_FALSE(activityShown(chooser));
    ASSERT_TRUE(driver.pressAlertButton("朕知道了"));
    runUntilIdle();

    EXPECT_FALSE(ui::Driver::frontDialog());
    // Both keys must stay unset: a planned region may not become the stored choice even though its
    // row can be tapped.
    EXPECT_FALSE(stored("pos"));
    EXPECT_FALSE(stored("posName"));
    EXPECT_TRUE(regionPosts().empty());
    EXPECT_EQ(navigation->topViewController(), chooser);
}

TEST_F(RegionChooser, AnAcceptedChoiceIsStoredPostedAndLeavesTheChooser) {
    auto accepted = FakeHttpReply::json(R"({"flag":"1"})");
    // Holds the reply back, so that the checks right after the selection see the page while its
    // request is still under way.
    accepted.delay = 0.2;
    web.route("POST", "/web/region/info", accepted);
    auto sink = std::make_shared<platform::MemoryLogSink>();
    auto guard = platform::installLogSink(sink);
    auto chooser = open();

    select(chooser, {0, 2});
    // The choice is stored at the tap, before the server has answered. The numbers don't simply
    // follow the rows: row 0 is 380700, row 2 is 380703 and row 4 is 380705.
    EXPECT_EQ(stored("pos"), "380703");
    EXPECT_EQ(stored("posName"), "望舒区");
    EXPECT_TRUE(activityShown(chooser));
    EXPECT_EQ(navigation->topViewController(), chooser);
    // While the choice is on its way the page takes no other.
    EXPECT_FALSE(driver.selectRow(chooser->tableview(), {0, 5}));
    EXPECT_EQ(stored("pos"), "380703");

    settle();
    auto posts = regionPosts();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].method, "POST");
    EXPECT_EQ(posts[0].body, "userAccount=13800000001&Region=380703");
    EXPECT_TRUE(sink->contains("url=" + web.url("/web/region/info") +
                               "    areaparam=userAccount=13800000001&Region=380703"));
    EXPECT_FALSE(activityShown(chooser));
    // Only acceptance takes the page off the stack, and it does so without a toast.
    EXPECT_EQ(navigation->topViewController(), home);
    EXPECT_TRUE(ui::Toast::visibleTexts().empty());
}

TEST_F(RegionChooser, EachValueOfTheBodyIsEscapedOnce) {
    web.route("POST", "/web/region/info", FakeHttpReply::json(R"({"flag":"1"})"));
    UserInfo info;
    // Holds the characters that have a meaning in a form body. The percent sign becomes %25, so
    // "%41" travels as "%2541"; left as it is, it would be read back as "A", and escaping twice
    // would turn the plus sign into "%252B".
    info.useraccount = "a+b c&d=%41";
    UserUtils::setUserInfo(info);
    waitForRequestsToEnd();
    auto chooser = open();
    select(chooser, {0, 0});
    settle();

    auto posts = regionPosts();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].body, "userAccount=a%2Bb%20c%26d%3D%2541&Region=380700");
    EXPECT_EQ(posts[0].formField("userAccount"), "a+b c&d=%41");
}

TEST_F(RegionChooser, AFailedPostKeepsTheChoiceAndTheChooserAndTheMarkShowsItLater) {
    struct Case {
        const char* name;
        FakeHttpReply reply;
    };
    // Acceptance takes the string "1" and nothing else: the number 1, a null, a missing flag and a
    // reply that is no object all end in the same toast as a lost connection.
    const Case cases[] = {
        {"flag 0", FakeHttpReply::json(R"({"flag":"0","msg":"no"})")},
        {"flag as a number", FakeHttpReply::json(R"({"flag":1})")},
        {"flag null", FakeHttpReply::json(R"({"flag":null})")},
        {"no flag", FakeHttpReply::json(R"({"data":{}})")},
        {"not JSON", FakeHttpReply::text(200, "<html>busy</html>", "text/html")},
        {"a list", FakeHttpReply::json(R"(["1"])")},
        {"server error", FakeHttpReply::text(500, "")},
        {"dropped", FakeHttpReply::drop()},
    };
    // Moves on with each case, so the eight cases use rows 1 to 8. Every choice thus differs from
    // the one stored before it, and a value left over from the previous case can't satisfy the
    // checks.
    int row = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        web.route("POST", "/web/region/info", c.reply);
        auto chooser = open();
        const auto region = chooser->distributionArray()[static_cast<std::size_t>(row)];
        select(chooser, {0, row});
        settle();

        EXPECT_EQ(ui::Toast::visibleTexts(), std::vector<std::string>{"选择地区失败"});
        EXPECT_EQ(navigation->topViewController(), chooser);
        EXPECT_FALSE(activityShown(chooser));
        EXPECT_EQ(stored("pos"), region.areaNumber);
        EXPECT_EQ(stored("posName"), region.area);
        close();

        // A new chooser has only the defaults to go by, so the mark shows that the failed post did
        // not take the choice back.
        auto reopened = open();
        EXPECT_EQ(checkedRows(reopened), std::vector<IndexPath>{IndexPath(0, row)});
        close();
        ++row;
    }
}

TEST_F(RegionChooser, NoReplyAtAllIsAFailureToo) {
    // Unlike the dropped reply above, here no server is left to take the request.
    web.stop();
    auto chooser = open();
    select(chooser, {0, 4});
    settle();
    EXPECT_EQ(ui::Toast::visibleTexts(), std::vector<std::string>{"选择地区失败"});
    EXPECT_EQ(navigation->topViewController(), chooser);
    EXPECT_EQ(stored("pos"), "380705");
}

TEST_F(RegionChooser, BackStoresTheWholeCityAndTheLateReplyChangesNothingThatShows) {
    // Each flag has its own effect to rule out: "1" could pop one page too many, and "0" could
    // bring up the failure toast over a page that has nothing to do with it.
    for (const char* flag : {"1", "0"}) {
        SCOPED_TRACE(std::string("flag ") + flag);
        web.clearRequests();
        auto late = FakeHttpReply::json(std::string(R"({"flag":")") + flag + R"("})");
        late.delay = 0.3;
        web.route("POST", "/web/region/info", late);
        // Starts from another region, so that the values written by the step back can be told from
        // the old ones.
        platform::UserDefaults::standard().setString("pos", "380703");
        platform::UserDefaults::standard().setString("posName", "望舒区");
        auto middle = std::make_shared<MiddleScreen>();
        navigation->pushViewController(middle, false);
        auto chooser = open();
        std::weak_ptr<KQ_CitySelectionViewController> weak = chooser;
        // Gives up the test's own reference. From here the navigation stack holds the page, and
        // after the step back only the pending request does.
        chooser.reset();

        ASSERT_TRUE(driver.back());
        EXPECT_EQ(navigation->topViewController(), middle);
        EXPECT_EQ(stored("pos"), "380700");
        EXPECT_EQ(stored("posName"), "维萨市");
        // The test counts on the reply still being held by the server here, although the fixture's
        // clock moves on by more than the reply's delay.
        advance(1);
        EXPECT_FALSE(weak.expired()) << "the request keeps the chooser until its reply";
        EXPECT_TRUE(ui::ProgressHUD::visibleHUDs().empty());

        settle();
        auto posts = regionPosts();
        ASSERT_EQ(posts.size(), 1u);
        EXPECT_EQ(posts[0].body, "userAccount=13800000001&Region=380700");
        EXPECT_EQ(navigation->topViewController(), middle);
        EXPECT_TRUE(ui::Toast::visibleTexts().empty());
        EXPECT_EQ(stored("posName"), "维萨市");
        // Once the reply has been handled nothing may hold the page any longer; a reference kept
        // beyond that would show here.
        EXPECT_TRUE(weak.expired());
        close();
    }
}

TEST_F(RegionChooser, TheMarkShowsOnlyOnTheServedRowOfTheStoredName) {
    struct Case {
        const char* name;
        std::vector<IndexPath> checked;
    };
    const Case cases[] = {
        {"维萨市", {IndexPath(0, 0)}},
        {"箐溪县", {IndexPath(0, 10)}},
        {"霁川区", {}},     // in preparation: never marked
        {"不存在区", {}},   // written by another screen, not in the list
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets the name without touching the number, since the mark is looked up by name.
        platform::UserDefaults::standard().setString("posName", c.name);
        auto chooser = open();
        EXPECT_EQ(checkedRows(chooser), c.checked);
        close();
    }

    platform::UserDefaults::standard().setString("posName", "澄岚区");
    auto chooser = open();
    auto check = checkOf(cellAt(chooser, {0, 1}));
    ASSERT_TRUE(check);
    const ui::Size size = check->image()->size();
    // The mark keeps its image's own size, 20 points from the right edge and centred in the row's
    // height. An image of 20 by 14 would stand at x = 320 - 20 - 20 = 280 and y = (44 - 14) / 2 =
    // 15.
    EXPECT_EQ(check->frame(), ui::Rect(320 - size.width - 20, (44 - size.height) / 2, size.width, size.height));
}

}  // namespace
