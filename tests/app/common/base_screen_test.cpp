/*
 * Checks what the base screen gives the screens built on it: bar and status bar styling, titles,
 * the back action, page names for analytics and a few helpers. Small screen classes stand for the
 * variants, and the tests put them in a navigation controller in the fixture's window, lay it out
 * and read the result from the real bar. Much of the state is shared rather than per screen: the
 * bar appearance, the application, the progress indicator and the analytics service. A test that
 * looks at them therefore depends on which screens have appeared before, and in what order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/common/kq_base_view_controller.h"
#include "app/common/navigation_item_ex.h"
#include "platform/bundle/bundle.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/text_field.h"
#include "tests/app/common/screen_fixture.h"

// A screen class of the page-name table. Defined here, inline only, so this
// suite must not link the real notices screen of the same name.
class KQ_NotificationDeletedListViewController : public KQ_BaseViewController {};

namespace {

// Adds nothing of its own, so what it shows is the base class's behaviour. It has no entry in the
// page-name table.
class PlainScreen : public KQ_BaseViewController {};
class DerivedListScreen : public KQ_NotificationDeletedListViewController {};

// A screen with the standard back button and a text field to edit.
class EditingScreen : public KQ_BaseViewController {
public:
    // Null until viewDidLoad has run, so a test must get the screen's view loaded before it uses
    // the field.
    std::shared_ptr<ui::TextField> field;
    void viewDidLoad() override {
        KQ_BaseViewController::viewDidLoad();
        field = std::make_shared<ui::TextField>(ui::Rect(10, 10, 200, 30));
        view()->addSubview(field);
        auto me = sharedAs<EditingScreen>();
        // The handler ends up with the screen's own navigation item, so a strong capture there
        // would let the screen keep itself alive. With the weak one, a tap after the screen has
        // gone does nothing.
        std::weak_ptr<EditingScreen> weak = me;
        UINavigationItemEx::setBackButtonOn(*this, me, [weak] {
            if (auto screen = weak.lock()) screen->back();
        });
    }
};

// Styles the shared bar its own way: the base calls the override.
class RedBarScreen : public KQ_BaseViewController {
public:
    // Does not call the base version, so no teal is set for this screen. The red goes into the
    // shared appearance and stays there until another screen's appearance replaces it.
    void customNavgationBar() override {
        ui::NavigationBar::appearance().backgroundImages[ui::BarMetrics::Default] =
            ui::Image::fromColor(ui::Color::red());
    }
};

// One pixel is enough because the images compared are of a single colour. A missing image gives 0,
// which no opaque colour can equal, so it fails the comparison instead of crashing the test.
std::uint32_t pixelOf(const ui::ImagePtr& image) { return image ? image->pixelColor(0, 0).rgba32() : 0; }

class BaseScreen : public ScreenFixture {
protected:
    // Lays out at once, so the bar and the root's view have their frames when the caller reads
    // them.
    std::shared_ptr<ui::NavigationController> showInNavigation(std::shared_ptr<ui::ViewController> root) {
        auto navigation = std::make_shared<ui::NavigationController>(std::move(root));
        window->setRootViewController(navigation);
        driver.runLayout();
        return navigation;
    }
    // Lays out first so that the bar shows the items of the current top screen, also right after a
    // push or a presentation. Returns null when there is no left item; callers that go on to tap
    // it should assert on that first.
    std::shared_ptr<ui::View> backButtonOf(const std::shared_ptr<ui::NavigationController>& navigation) {
        driver.runLayout();
        const auto& views = navigation->navigationBar()->leftItemViews();
        return views.empty() ? nullptr : views.front();
    }
};

}  // namespace

TEST_F(BaseScreen, ShowsWhitePageBelowTealOpaqueBarWithLightStatusBar) {
    auto screen = std::make_shared<PlainScreen>();
    auto navigation = showInNavigation(screen);

    EXPECT_EQ(screen->view()->backgroundColor(), ui::Color::white());
    EXPECT_EQ(screen->edgesForExtendedLayout(), ui::RectEdge::None);
    EXPECT_EQ(ui::Application::shared().statusBarStyle(), ui::StatusBarStyle::LightContent);

    // The shared appearance and the bar on screen are checked separately: the screen writes the
    // first, and the bar must pick its image up from there.
    const auto& appearance = ui::NavigationBar::appearance();
    const auto teal = KQ_BaseViewController::kNavigationBarColor.rgba32();
    ASSERT_TRUE(appearance.backgroundImages.count(ui::BarMetrics::Default));
    EXPECT_EQ(pixelOf(appearance.backgroundImages.at(ui::BarMetrics::Default)), teal);
    EXPECT_EQ(pixelOf(appearance.shadowImage), teal);
    const auto& bar = navigation->navigationBar();
    EXPECT_EQ(pixelOf(bar->backgroundImageForBarMetrics(ui::BarMetrics::Default)), teal);
    EXPECT_FALSE(bar->isTranslucent());

    // The content starts where the bar ends.
    const ui::Rect content = screen->view()->convertRectToView(screen->view()->bounds(), window.get());
    // Each view's bounds are in its own coordinates, so both are converted to the window's before
    // their edges are compared.
    const ui::Rect barFrame = bar->convertRectToView(bar->bounds(), window.get());
    EXPECT_DOUBLE_EQ(content.minY(), barFrame.maxY());
}

TEST_F(BaseScreen, LightStatusBarFromSystemVersionSeven) {
    struct Case {
        const char* version;
        ui::StatusBarStyle style;
    };
    for (const Case& c : {Case{"6.1", ui::StatusBarStyle::Default}, Case{"7.0", ui::StatusBarStyle::LightContent},
                          Case{"7.1.2", ui::StatusBarStyle::LightContent}}) {
        // Without the reset, the light style left by one case could pass for the result of the
        // next. The version is set before the view loads, since the style is read straight after
        // loading, with no window involved.
        ui::Application::shared().reset();
        platform::DeviceInfo::current().setSystemVersion(c.version);
        auto screen = std::make_shared<PlainScreen>();
        screen->loadViewIfNeeded();
        EXPECT_EQ(ui::Application::shared().statusBarStyle(), c.style) << c.version;
    }
}

TEST_F(BaseScreen, EveryAppearanceRestoresTheTealBarButAnOverrideRunsInstead) {
    auto first = std::make_shared<PlainScreen>();
    auto navigation = showInNavigation(first);

    auto red = std::make_shared<RedBarScreen>();
    // Not animated, so the new screen's styling is already in effect when the call returns and the
    // bar can be read at once.
    navigation->pushViewController(red, false);
    EXPECT_EQ(pixelOf(navigation->navigationBar()->backgroundImageForBarMetrics(ui::BarMetrics::Default)),
              ui::Color::red().rgba32());

    // The pop makes the first screen appear again, and that appearance writes teal over the red.
    // Styling only once, at load, would leave the bar red here.
    navigation->popViewController(false);
    EXPECT_EQ(pixelOf(navigation->navigationBar()->backgroundImageForBarMetrics(ui::BarMetrics::Default)),
              KQ_BaseViewController::kNavigationBarColor.rgba32());

    // A bar styled directly keeps its own image.
    navigation->navigationBar()->setBackgroundImage(ui::Image::fromColor(ui::Color::blue()), ui::BarMetrics::Default);
    // This screen writes teal to the shared appearance as usual, but an image set on the bar
    // itself takes precedence over it.
    navigation->pushViewController(std::make_shared<PlainScreen>(), false);
    EXPECT_EQ(pixelOf(navigation->navigationBar()->backgroundImageForBarMetrics(ui::BarMetrics::Default)),
              ui::Color::blue().rgba32());
}

TEST_F(BaseScreen, TitleIsAWhiteBoldLabelAndTheMosaicTitleHasNoText) {
    auto screen = std::make_shared<PlainScreen>();
    auto navigation = showInNavigation(screen);
    EXPECT_EQ(screen->getTitle(), std::nullopt);

    screen->setTitle("办事大厅");
    auto label = std::dynamic_pointer_cast<ui::Label>(screen->navigationItem()->titleView());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "办事大厅");
    EXPECT_EQ(label->font(), ui::Font::boldSystemFont(18));
    EXPECT_EQ(label->textColor(), ui::Color::white());
    EXPECT_EQ(label->textAlignment(), ui::TextAlignment::Center);
    // Made 50 × 20; the bar centres it and lets it grow to its text.
    EXPECT_EQ(label->frame().height(), 20);
    EXPECT_GE(label->frame().width(), label->sizeThatFits({1000, 20}).width);
    // The text is held by the label in the title view, and the controller's own title stays unset.
    // That is why getTitle has nothing to return once the mosaic image has taken the label's
    // place.
    EXPECT_EQ(screen->title(), std::nullopt);
    EXPECT_EQ(screen->getTitle(), "办事大厅");
    driver.runLayout();
    EXPECT_EQ(navigation->navigationBar()->currentTitleView(), label);

    screen->setMosaicTitle();
    auto image = std::dynamic_pointer_cast<ui::ImageView>(screen->navigationItem()->titleView());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->frame().size, ui::Size(50, 20));
    ASSERT_TRUE(image->image());
    EXPECT_EQ(image->image()->name(), "chat_boss_navigation");
    EXPECT_EQ(screen->getTitle(), std::nullopt);
}

TEST_F(BaseScreen, BackPopsEndsEditingAndDismissesTheSharedIndicator) {
    auto root = std::make_shared<PlainScreen>();
    auto navigation = showInNavigation(root);
    auto screen = std::make_shared<EditingScreen>();
    navigation->pushViewController(screen, false);
    // The keyboard and the indicator are both asserted to be up before the tap, so the checks that
    // they are gone cannot pass merely because they never showed.
    ASSERT_TRUE(driver.showKeyboard(screen->field));
    ui::ProgressHUD::show("加载中");
    ASSERT_TRUE(ui::ProgressHUD::isVisible());

    auto back = backButtonOf(navigation);
    ASSERT_TRUE(back);
    ASSERT_TRUE(driver.tap(back));
    EXPECT_FALSE(ui::ProgressHUD::isVisible());
    EXPECT_FALSE(screen->field->isFirstResponder());
    // Editing and the indicator end within the tap, but the pop is animated, so the stack is read
    // only after the transition's duration.
    advance(ui::ViewController::kTransitionDuration);
    ASSERT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_EQ(navigation->topViewController(), root);
}

TEST_F(BaseScreen, BackOfAPresentedScreenDismissesItEvenInsideAStack) {
    auto root = std::make_shared<PlainScreen>();
    showInNavigation(root);

    auto below = std::make_shared<PlainScreen>();
    auto screen = std::make_shared<EditingScreen>();
    // The presented stack holds two screens, so a pop would be possible too. It is this flag, not
    // the depth of the stack, that makes back dismiss.
    screen->setIsPresent(true);
    auto presented = std::make_shared<ui::NavigationController>(below);
    presented->pushViewController(screen, false);
    root->presentViewController(presented, false);
    ASSERT_EQ(root->presentedViewController(), presented);

    auto back = backButtonOf(presented);
    ASSERT_TRUE(back);
    ASSERT_TRUE(driver.tap(back));
    advance(ui::ViewController::kTransitionDuration);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    // Still two screens: the whole stack was dismissed and nothing was popped from it, so it can
    // be presented again below.
    EXPECT_EQ(presented->viewControllers().size(), 2u);

    // Not presented: the same button pops.
    screen->setIsPresent(false);
    root->presentViewController(presented, false);
    ASSERT_TRUE(driver.tap(backButtonOf(presented)));
    advance(ui::ViewController::kTransitionDuration);
    EXPECT_EQ(root->presentedViewController(), presented);
    EXPECT_EQ(presented->topViewController(), below);
}

TEST_F(BaseScreen, PageViewsCarryTheTableNameOfTheExactClassOnly) {
    auto& analytics = platform::AnalyticsService::shared();
    auto plain = std::make_shared<PlainScreen>();
    auto navigation = showInNavigation(plain);
    EXPECT_EQ(plain->pageName(), std::nullopt);

    auto listed = std::make_shared<KQ_NotificationDeletedListViewController>();
    navigation->pushViewController(listed, false);
    EXPECT_EQ(listed->pageName(), "通知-已删除的");
    navigation->popViewController(false);

    // Its parent class has a table entry, but the lookup goes by the object's own class, so this
    // screen has no name and adds nothing to the page events.
    auto derived = std::make_shared<DerivedListScreen>();
    navigation->pushViewController(derived, false);
    EXPECT_EQ(derived->pageName(), std::nullopt);

    EXPECT_EQ(analytics.pageEventTexts(), (std::vector<std::string>{"begin:通知-已删除的", "end:通知-已删除的"}));
    // The unnamed screens still report (begin, end, begin, end of the plain
    // screen, begin of the derived one); the service files none of them.
    EXPECT_EQ(analytics.droppedReports(), 5u);
}

TEST_F(BaseScreen, PageNameTableLooksUpExactNames) {
    const auto& table = KQ_BaseViewController::pageNameTable();
    // The size and the two ends pin the table's extent and order, so adding or removing an entry
    // means updating this count as well.
    ASSERT_EQ(table.size(), 33u);
    EXPECT_EQ(table.front().first, "KQ_NewFeatures");
    EXPECT_EQ(table.back().second, "密码设置");
    EXPECT_EQ(KQ_BaseViewController::pageNameForClassName("KQ_QRViewController"), "扫一扫");
    EXPECT_EQ(KQ_BaseViewController::pageNameForClassName("KQ_VVNoticeViewController"), "Vimbo公告");
    // Differs from the listed KQ_QRViewController only in letter case, which is enough to find
    // nothing.
    EXPECT_EQ(KQ_BaseViewController::pageNameForClassName("KQ_qrViewController"), std::nullopt);
    EXPECT_EQ(KQ_BaseViewController::pageNameForClassName("WebModlesVC"), std::nullopt);
}

TEST_F(BaseScreen, CurrentScreenVersionAndColourImage) {
    auto screen = std::make_shared<PlainScreen>();
    auto navigation = showInNavigation(screen);
    // The result is the window's root controller, here the navigation controller, and not the
    // screen on top of it.
    EXPECT_EQ(screen->getCurrentVC(), navigation);

    // A key window above the normal level: the first normal window counts.
    auto overlay = std::make_shared<ui::Window>();
    // This window is both key and above the normal level, so a lookup that simply took the key
    // window would go wrong here.
    overlay->setWindowLevel(ui::kWindowLevelStatusBar);
    overlay->makeKeyAndVisible();
    EXPECT_EQ(screen->getCurrentVC(), navigation);
    overlay.reset();

    // Read from the bundle rather than written out, so a new version number does not break the
    // test. The check for emptiness keeps two empty strings from passing as a match.
    const std::string version = platform::Bundle::main().infoValue("CFBundleShortVersionString").stringValue();
    EXPECT_FALSE(version.empty());
    EXPECT_EQ(screen->getAppVersion(), version);

    auto image = screen->createImageWithColor(ui::Color::rgb(1, 2, 3));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 1);
    EXPECT_EQ(image->pixelHeight(), 1);
    EXPECT_EQ(image->pixelColor(0, 0).rgba32(), ui::Color::rgb(1, 2, 3).rgba32());
}
