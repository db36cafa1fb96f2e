#include <gtest/gtest.h>

#include "app/shell/kq_main_center2_view_controller.h"
#include "app/shell/kq_main_left_view_controller.h"
#include "app/shell/kq_main_right_view_controller.h"
#include "app/shell/kq_main_slide_view_controller.h"
#include "app/shell/main_tool_bar_view.h"
#include "platform/store/user_defaults.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/scroll_view.h"
#include "tests/app/shell/shell_fixture.h"

namespace {

// The picture an entry shows.
std::string imageOf(const std::shared_ptr<ui::Button>& button) {
    auto image = button->imageForState(ui::ControlState::Normal);
    return image ? image->name() : "(none)";
}

// The tool bar as a user sees it: the three pictures, then the label colours
// (S = selected colour, P = plain).
std::vector<std::string> barState(MainToolBarView& bar) {
    auto colour = [](const std::shared_ptr<ui::Label>& l) {
        return l->textColor() == MainToolBarView::kSelectedTitleColor ? "S"
               : l->textColor() == MainToolBarView::kTitleColor        ? "P"
                                                                       : "?";
    };
    return {imageOf(bar.leftButton()), imageOf(bar.indexButton()), imageOf(bar.rightButton()),
            std::string(colour(bar.leftLabel())) + colour(bar.indexLabel()) + colour(bar.rightLabel())};
}

const std::vector<std::string> kHubSelected = {"meon-button.png", "homeoff-button.png", "moreoff-button.png", "SPP"};
const std::vector<std::string> kHomeSelected = {"meoff-button.png", "home-button.png", "moreoff-button.png", "PSP"};
const std::vector<std::string> kServicesSelected = {"meoff-button.png", "homeoff-button.png", "moreon-button.png", "PPS"};

// Records the delegate calls the bar makes.
struct BarListener : MainToolBarDelegate {
    std::vector<std::string> calls;
    void didSelectButton(ui::Button&) override { calls.push_back("select"); }
    void didTapIndex() override { calls.push_back("index"); }
    void didTapLeft() override { calls.push_back("left"); }
    void didTapRight() override { calls.push_back("right"); }
};

class MainSlideTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // A region is stored, so the home page does not open the region
        // chooser over the frame.
        platform::UserDefaults::standard().setString("pos", "380700");
    }
    // The frame as the root switcher builds it, on screen.
    void showFrame() {
        frame = std::make_shared<KQ_MainSlideViewController>();
        navigation = std::make_shared<ui::NavigationController>(frame);
        window->setRootViewController(navigation);
        runUntilIdle();
    }

    // The page controller whose view is in the window.
    std::shared_ptr<ui::ViewController> shownPage() {
        std::shared_ptr<ui::ViewController> shown;
        for (auto& view : frame->tabedSlideView()->pagesView()->subviews())
            if (auto c = ui::ViewController::forView(view.get()); c && view->window()) {
                EXPECT_FALSE(shown) << "two pages on screen";
                shown = c;
            }
        return shown;
    }

    std::shared_ptr<KQ_MainSlideViewController> frame;
    std::shared_ptr<ui::NavigationController> navigation;
};

}  // namespace

TEST_F(MainSlideTest, LoadsWithTheHomePageShownAndTheBarBelowIt) {
    frame = std::make_shared<KQ_MainSlideViewController>();
    navigation = std::make_shared<ui::NavigationController>(frame);
    frame->loadViewIfNeeded();
    // The frame's own look of the application-wide bar, as it loads.
    auto& appearance = ui::NavigationBar::appearance();
    ASSERT_TRUE(appearance.backgroundImages[ui::BarMetrics::Default]);
    EXPECT_EQ(appearance.backgroundImages[ui::BarMetrics::Default]->pixelColor(0, 0).rgba32(), ui::Color::white().rgba32());
    ASSERT_TRUE(appearance.shadowImage);
    EXPECT_TRUE(appearance.shadowImage->pixelColor(0, 0).isClear());

    window->setRootViewController(navigation);
    runUntilIdle();

    EXPECT_EQ(frame->currentIndex(), 1);
    EXPECT_EQ(frame->tabedSlideView()->selectedIndex(), 1);
    EXPECT_EQ(shownPage(), frame->center2VC());
    EXPECT_FALSE(frame->leftVC()->isViewLoaded());  // made, but never asked for its view yet
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    EXPECT_EQ(frame->view()->backgroundColor(), ui::Color::rgba(0.9333, 0.9333, 0.9333));

    auto slide = frame->tabedSlideView();
    EXPECT_EQ(slide->frame(), frame->view()->bounds());
    EXPECT_TRUE(slide->tabStrip()->isHidden());
    EXPECT_FALSE(slide->isSlideEnabled());

    auto bar = frame->toolBar();
    const auto size = frame->view()->bounds().size;
    EXPECT_EQ(bar->frame(), ui::Rect(0, size.height - 50, size.width, 50));
    EXPECT_EQ(bar->backgroundColor(), ui::Color::rgba(0.4, 0.412, 0.412));
    EXPECT_EQ(bar->leftButton()->tag(), 100);
    EXPECT_EQ(bar->indexButton()->tag(), 101);
    EXPECT_EQ(bar->rightButton()->tag(), 102);
    EXPECT_EQ(bar->leftButton()->frame(), ui::Rect(15, 0, 50, 50));
    EXPECT_EQ(bar->indexButton()->center(), ui::Point(size.width / 2, 25));
    EXPECT_EQ(bar->rightButton()->center(), ui::Point(size.width - 40, 25));
    EXPECT_EQ(barState(*bar), kHomeSelected);
    // The titles follow the selection but are not placed in the bar.
    EXPECT_EQ(bar->leftLabel()->text(), "我的生活");
    EXPECT_EQ(bar->indexLabel()->text(), "主页");
    EXPECT_EQ(bar->rightLabel()->text(), "城市服务");
    EXPECT_FALSE(bar->leftLabel()->superview());
    EXPECT_EQ(bar->selectedIndex(), 0u);
    // Drawn for real: every entry's picture is among the resources.
    for (auto& button : {bar->leftButton(), bar->indexButton(), bar->rightButton()})
        EXPECT_TRUE(button->imageForState(ui::ControlState::Normal));

    // The slide view asks for two pages only; the right-hand page is a slot of its own.
    EXPECT_EQ(frame->numberOfPagesInSlideView(*slide), 2);
    EXPECT_EQ(frame->slideViewControllerAt(*slide, 2), nullptr);
    EXPECT_TRUE(frame->rightVC());
    EXPECT_EQ(frame->rightVC(), frame->rightVC());
}

TEST_F(MainSlideTest, ASwipeOnThePagesDoesNothing) {
    showFrame();
    for (auto direction : {ui::SwipeDirection::Left, ui::SwipeDirection::Right}) {
        driver.swipe(frame->tabedSlideView()->pagesView(), direction);
        advance(1);
        EXPECT_EQ(frame->tabedSlideView()->selectedIndex(), 1);
        EXPECT_EQ(frame->currentIndex(), 1);
        EXPECT_EQ(shownPage(), frame->center2VC());
        EXPECT_EQ(barState(*frame->toolBar()), kHomeSelected);
    }
}

TEST_F(MainSlideTest, ToolBarEntriesSwitchPagesAndTheServicesEntryOpensTheSideMenu) {
    showFrame();

    ASSERT_TRUE(driver.tapByAccessibilityLabel("我的生活"));
    EXPECT_EQ(frame->tabedSlideView()->selectedIndex(), 0);
    EXPECT_EQ(frame->currentIndex(), 0);
    EXPECT_EQ(shownPage(), frame->leftVC());
    EXPECT_EQ(frame->leftVC()->getTitle(), "我的生活");
    EXPECT_EQ(frame->leftVC()->appearanceState(), ui::AppearanceState::Appeared);
    EXPECT_EQ(frame->center2VC()->appearanceState(), ui::AppearanceState::Disappeared);
    EXPECT_EQ(barState(*frame->toolBar()), kHubSelected);
    EXPECT_FALSE(frame->center2VC()->isSideViewShown());

    // City services from the hub: the home page, its side menu, the bar on 102.
    ASSERT_TRUE(driver.tap(frame->toolBar()->rightButton()));
    EXPECT_EQ(frame->tabedSlideView()->selectedIndex(), 1);
    EXPECT_EQ(frame->currentIndex(), 1);
    EXPECT_EQ(shownPage(), frame->center2VC());
    EXPECT_TRUE(frame->center2VC()->isSideViewShown());
    EXPECT_EQ(barState(*frame->toolBar()), kServicesSelected);

    // The menu's mask covers the bar; a tap on it (left of the panel) closes
    // the menu and selects the home page's entry.
    ASSERT_TRUE(driver.tapAt({10, 300}));
    EXPECT_FALSE(frame->center2VC()->isSideViewShown());
    EXPECT_EQ(frame->tabedSlideView()->selectedIndex(), 1);
    EXPECT_EQ(barState(*frame->toolBar()), kHomeSelected);
}

TEST_F(MainSlideTest, BarSelectionTableAndItsCallsToTheDelegate) {
    auto bar = std::make_shared<MainToolBarView>(ui::Rect(0, 0, 320, 50));
    EXPECT_EQ(barState(*bar), kHomeSelected);
    bar->setSelectedIndex(100);
    EXPECT_EQ(barState(*bar), kHubSelected);
    bar->setSelectedIndex(102);
    EXPECT_EQ(barState(*bar), kServicesSelected);
    for (int other : {103, 99, 0, -1}) {
        bar->setSelectedIndex(other);
        EXPECT_EQ(barState(*bar), kServicesSelected) << other;
    }
    bar->setSelectedIndex(101);
    EXPECT_EQ(barState(*bar), kHomeSelected);

    // Without a delegate a tap goes nowhere; with one each entry calls its
    // method, and didSelectButton never comes.
    bar->didTapButton(*bar->leftButton());
    auto listener = std::make_shared<BarListener>();
    bar->setDelegate(listener);
    bar->leftButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
    bar->indexButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
    bar->rightButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
    EXPECT_EQ(listener->calls, (std::vector<std::string>{"left", "index", "right"}));
    // Tapping does not move the selection by itself: the delegate decides.
    EXPECT_EQ(barState(*bar), kHomeSelected);
}

TEST_F(MainSlideTest, APushShowsTheBarOverTheScreenAndTheReturnHidesItAgain) {
    showFrame();
    auto bar = navigation->navigationBar();
    bar->setBackgroundImage(nullptr, ui::BarMetrics::Default);

    auto screen = std::make_shared<ui::ViewController>();
    // A page shows the bar before it hands a screen over; the push hides it again.
    navigation->setNavigationBarHidden(false);
    frame->pushViewController(screen, false);
    EXPECT_EQ(navigation->topViewController(), screen);
    advance(ui::ViewController::kTransitionDuration);
    EXPECT_EQ(screen->appearanceState(), ui::AppearanceState::Appeared);
    // The frame went off screen: the pushed screen has its bar.
    EXPECT_FALSE(navigation->isNavigationBarHidden());

    ASSERT_TRUE(driver.back());
    advance(ui::ViewController::kTransitionDuration);
    EXPECT_EQ(navigation->topViewController(), frame);
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    auto background = bar->backgroundImageForBarMetrics(ui::BarMetrics::Default);
    ASSERT_TRUE(background);
    EXPECT_EQ(background->pixelColor(0, 0).rgba32(), ui::Color::rgb(71, 201, 188).rgba32());

    // The unused back action pops as well.
    frame->pushViewController(screen, true);
    advance(ui::ViewController::kTransitionDuration);
    frame->didTapNaviback();
    advance(ui::ViewController::kTransitionDuration);
    EXPECT_EQ(navigation->topViewController(), frame);
    EXPECT_TRUE(navigation->isNavigationBarHidden());
}
