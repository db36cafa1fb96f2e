/*
 * Exercises two parts of the tab frame: navigation controllers styled as tabs, with their bars and
 * stack replacement, and the list screen base with its paging, search bar and pull controls. The
 * list tests use a derived list that only records each page request, so nothing arrives by itself.
 * A test plays the part of the reply: it sets the page numbers, adds rows with addRowData and ends
 * a refresh with doneWithView. The footer, search bar and table are used only after the view has
 * loaded.
 */
#include <gtest/gtest.h>

#include "app/common/array_data_source.h"
#include "app/shell/tabs/kq_base_list_view_controller.h"
#include "app/shell/tabs/ui_navigation_controller_ex.h"
#include "platform/ui/application.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/tab_bar.h"
#include "tests/app/common/screen_fixture.h"

namespace {

using TabNavigationTest = ScreenFixture;

TEST_F(TabNavigationTest, ATabControllerHoldsItsRootAndIsStyledAsATab) {
    auto root = std::make_shared<ui::ViewController>();
    auto normal = ui::Image::fromColor(ui::Color::red());
    auto selected = ui::Image::fromColor(ui::Color::blue());
    auto navigation = UINavigationControllerEx::getNaviWithRootViewController(root, "首页", normal, selected);
    ASSERT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_EQ(navigation->viewControllers()[0], root);
    auto item = navigation->tabBarItem();
    EXPECT_EQ(item->title(), "首页");
    EXPECT_EQ(item->image(), normal);
    EXPECT_EQ(item->selectedImage(), selected);
    EXPECT_EQ(navigation->navigationBar()->tintColor(), UINavigationControllerEx::kTabColor);
    EXPECT_FALSE(navigation->navigationBar()->isTranslucent());
    // The status bar style and the tab title attributes belong to the whole application, not to
    // this controller. The next test can pass only if they are back at their defaults when it
    // starts.
    EXPECT_EQ(ui::Application::shared().statusBarStyle(), ui::StatusBarStyle::LightContent);
    EXPECT_EQ(ui::TabBarItem::appearanceTitleTextAttributes(ui::ControlState::Selected).foregroundColor,
              UINavigationControllerEx::kTabColor);
    EXPECT_EQ(ui::TabBarItem::appearanceTitleTextAttributes(ui::ControlState::Normal).foregroundColor,
              UINavigationControllerEx::kTabTitleColor);
}

TEST_F(TabNavigationTest, WithoutARootNothingIsStyled) {
    auto navigation = UINavigationControllerEx::getNaviWithRootViewController(nullptr, "首页", nullptr, nullptr);
    // A null root still gives a controller, just an empty one, so callers get an object either
    // way.
    ASSERT_TRUE(navigation);
    EXPECT_TRUE(navigation->viewControllers().empty());
    EXPECT_FALSE(navigation->tabBarItem()->title());
    EXPECT_FALSE(ui::TabBarItem::appearanceTitleTextAttributes(ui::ControlState::Selected).foregroundColor);
    EXPECT_EQ(ui::Application::shared().statusBarStyle(), ui::StatusBarStyle::Default);
}

TEST_F(TabNavigationTest, ReplacingKeepsThePlaceOrAppends) {
    auto a = std::make_shared<ui::ViewController>(), b = std::make_shared<ui::ViewController>(),
         c = std::make_shared<ui::ViewController>(), d = std::make_shared<ui::ViewController>();
    ui::NavigationController navigation(a);
    navigation.setViewControllers({a, b}, false);
    // The stack is a, b and a is found at index 0, so c takes that place and b stays above it.
    UINavigationControllerReplacement::replaceViewController(navigation, a, c);
    EXPECT_EQ(navigation.viewControllers(), (std::vector<std::shared_ptr<ui::ViewController>>{c, b}));
    // By now a is no longer in the stack, so there is no place to take over and d goes on top.
    UINavigationControllerReplacement::replaceViewController(navigation, a, d);
    EXPECT_EQ(navigation.viewControllers(), (std::vector<std::shared_ptr<ui::ViewController>>{c, b, d}));
}

TEST_F(TabNavigationTest, TheSavedFrameIsTheLastDecodedBars) {
    auto first = UINavigationBarEx::initWithCoder(ui::Rect(5, 7, 320, 44));
    // The saved frame is shared by all bars, so decoding this one replaces the 320 by 44 saved by
    // the first.
    auto second = UINavigationBarEx::initWithCoder(ui::Rect(0, 0, 375, 50));
    auto view = std::make_shared<ui::View>(ui::Rect(30, 40, 200, 30));
    first->setCustomFrame(*view);
    // Only the view's size is taken over. Its origin (30, 40) is ignored and the bar is put at (0,
    // 20).
    EXPECT_EQ(first->frame(), ui::Rect(0, 20, 200, 30));
    first->setToOriginFrame();
    // The first bar goes back to 375 by 50, the size the second one was decoded with, and not to
    // its own 320 by 44.
    EXPECT_EQ(first->frame(), ui::Rect(0, 20, 375, 50));
    second->setToOriginFrame();
    EXPECT_EQ(second->frame(), ui::Rect(0, 20, 375, 50));
}

// A derived list screen that records the pages asked for.
class RecordingList : public KQ_BaseListViewController {
public:
    struct Ask {
        std::int32_t page, number;
        // Not owned, and used only for comparing: it tells which control asked, and is null when
        // the request came from a search.
        ui::RefreshControl* view;
    };
    std::vector<Ask> asks;
    // Never answers, so a control that started a refresh keeps refreshing until the test calls
    // doneWithView.
    void requestDataFrom(std::int32_t page, std::int32_t number, ui::RefreshControl* view) override {
        asks.push_back({page, number, view});
    }
};

class BaseListTest : public ScreenFixture {
protected:
    void show() {
        // The list's view loads here, so properties that shape it, such as the page count, have to
        // be set before show().
        navigation = std::make_shared<ui::NavigationController>(list);
        window->setRootViewController(navigation);
        runUntilIdle();
    }
    std::vector<platform::Value> rows(int n) {
        std::vector<platform::Value> out;
        for (int i = 0; i < n; ++i) out.push_back(platform::Value(i));
        return out;
    }
    std::shared_ptr<RecordingList> list = std::make_shared<RecordingList>();
    std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(BaseListTest, LoadsWithItsDefaultsAndSearchBar) {
    list->setPageCount(-3);
    show();
    // The negative count set before loading has been replaced by the default of 10.
    EXPECT_EQ(list->pageCount(), 10);
    EXPECT_TRUE(list->footer());
    EXPECT_FALSE(list->header());
    auto container = list->tableView()->tableHeaderView();
    EXPECT_EQ(container->tag(), KQ_BaseListViewController::kHeaderContainerTag);
    ASSERT_TRUE(list->searchBar());
    EXPECT_EQ(list->searchBar()->placeholder(), "输入要搜索的内容");
    // Asked again for a container that holds the bar: still one bar.
    list->createSearchBarButton(container);
    EXPECT_EQ(container->subviews().size(), 1u);

    auto hidden = std::make_shared<RecordingList>();
    hidden->setHideSearchBar(true);
    hidden->setCloseTurnPage(true);
    // Builds the view without putting the list in a window, which is enough to check its parts.
    hidden->loadViewIfNeeded();
    EXPECT_TRUE(hidden->tableView()->tableHeaderView()->subviews().empty());
    // The header container keeps its 44 points even when there is no search bar in it.
    EXPECT_EQ(hidden->tableView()->tableHeaderView()->frame().size.height, 44);
    EXPECT_FALSE(hidden->footer());
}

TEST_F(BaseListTest, TheFooterShowsOnlyWhileMorePagesRemain) {
    show();
    struct Case {
        std::int32_t total, current;
        bool shown;
    };
    // The footer needs a current page below the total. 0 of 0 and 1 of 1 have nothing further to
    // load, 5 of 5 is the last page, and only 2 of 5 leaves more.
    for (const Case& c : {Case{0, 0, false}, Case{1, 1, false}, Case{5, 5, false}, Case{5, 2, true}}) {
        list->setTotalPage(c.total);
        list->setCurrentPage(c.current);
        list->reloadSKListPage();
        EXPECT_EQ(!list->footer()->isHidden(), c.shown) << c.total << "/" << c.current;
    }
}

TEST_F(BaseListTest, PullingLoadsPagesAndStopsAtTheLast) {
    show();
    list->addHeader();
    // Exactly one request means that showing the list asked for nothing, and that adding the
    // header asks for the first page by itself.
    ASSERT_EQ(list->asks.size(), 1u);
    EXPECT_EQ(list->asks[0].page, 1);
    EXPECT_EQ(list->asks[0].view, list->header().get());
    EXPECT_FALSE(list->isUp());

    list->setTotalPage(5);
    list->setCurrentPage(4);
    list->footer()->triggerRefresh();
    ASSERT_EQ(list->asks.size(), 2u);
    // The footer asks for the page after the current one, 4 + 1 = 5, and marks the load as an
    // upward pull.
    EXPECT_EQ(list->asks[1].page, 5);
    EXPECT_EQ(list->asks[1].view, list->footer().get());
    EXPECT_TRUE(list->isUp());
    // Ends the first refresh by hand, so that the next trigger starts from an idle footer and the
    // check after it speaks for that trigger alone.
    list->doneWithView(list->footer().get());

    // Page 5 of 5: nothing asked, the indication ends, the page number stays.
    list->footer()->triggerRefresh();
    EXPECT_EQ(list->asks.size(), 2u);
    EXPECT_FALSE(list->footer()->isRefreshing());
    EXPECT_EQ(list->currentPage(), 5);
}

TEST_F(BaseListTest, SearchingAndCancellingSwitchTheListsInForce) {
    show();
    // The cell block is empty because only the number of items in the source matters here.
    auto source = ArrayDataSource::initWithItems({}, "cell", [](ui::TableViewCell&, const platform::Value&,
                                                                const ui::IndexPath&) {});
    list->setArrayDataSource(source);
    list->addRowData(rows(35));
    EXPECT_EQ(list->arrayData().size(), 35u);

    list->searchBar()->setText("公园");
    // Called directly, as the search bar would call its delegate. The text becomes the keywords
    // and the first page is asked for with no pull control involved.
    list->searchBarSearchButtonClicked(*list->searchBar());
    EXPECT_EQ(list->keywords(), "公园");
    EXPECT_EQ(list->asks.back().page, 1);
    EXPECT_EQ(list->asks.back().view, nullptr);
    // While keywords are set, new rows go to the search list and the source shows that list. The
    // 35 ordinary rows are kept aside untouched.
    list->addRowData(rows(3));
    EXPECT_EQ(list->searchArrayData().size(), 3u);
    EXPECT_EQ(source->items().size(), 3u);
    EXPECT_EQ(list->arrayData().size(), 35u);

    list->searchBarCancelButtonClicked(*list->searchBar());
    EXPECT_FALSE(list->keywords());
    EXPECT_EQ(list->searchBar()->text(), "");
    EXPECT_TRUE(list->searchArrayData().empty());
    // Cancelling cuts the ordinary rows from 35 to the first page of 10 and sets the page number
    // back to 1, so the next pull asks for page 2 in step with the rows kept.
    EXPECT_EQ(list->arrayData().size(), 10u);
    EXPECT_EQ(source->items().size(), 10u);
    EXPECT_EQ(list->currentPage(), 1);

    // Appearing with rows asks for the page in force.
    const auto before = list->asks.size();
    list->viewWillAppear(false);
    ASSERT_EQ(list->asks.size(), before + 1);
    EXPECT_EQ(list->asks.back().page, 1);
}

}  // namespace
