/*
 * Checks the helpers that put ready-made buttons on a screen's navigation bar, and a switch that
 * changes how navigation items show their title. A helper takes a screen, a target and a callback,
 * wraps a button in a bar item and sets it on one side; the tests read the item back, compare its
 * look and tap it. The callback runs while the target object is alive. The title switch affects
 * items in general, so its test takes it out again at the end.
 */
#include "app/common/navigation_item_ex.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/common/kq_base_view_controller.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/text_measurer.h"
#include "tests/app/common/screen_fixture.h"

namespace {

class Screen : public KQ_BaseViewController {};

using Op = std::function<void(ui::ViewController&, const UINavigationItemEx::Target&, UINavigationItemEx::Callback)>;

class NavigationItemEx : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        screen = std::make_shared<Screen>();
        navigation = std::make_shared<ui::NavigationController>(screen);
        // The screen has to be in the window, inside a navigation stack, for the driver's taps to
        // reach its bar.
        window->setRootViewController(navigation);
        driver.runLayout();
    }
    // Gives null for a missing item and for one whose custom view is not a button.
    std::shared_ptr<ui::Button> buttonOf(const std::shared_ptr<ui::BarButtonItem>& item) {
        return item ? std::dynamic_pointer_cast<ui::Button>(item->customView()) : nullptr;
    }

    std::shared_ptr<Screen> screen;
    std::shared_ptr<ui::NavigationController> navigation;
    // 22 × 30 points.
    ui::ImagePtr image = ui::Image::fromColor(ui::Color::red(), {22, 30});
    ui::ImagePtr highImage = ui::Image::fromColor(ui::Color::blue(), {22, 30});
};

}  // namespace

// Each row applies one helper to the same screen, and the loop checks the resulting item before it
// empties the bar for the next row.
TEST_F(NavigationItemEx, EachButtonHasItsSideTagSizeLookAndAction) {
    struct Case {
        const char* name;
        Op apply;
        // Picks the side that is read back, so a button on the wrong side fails the count check.
        bool left;
        int tag;
        // Image buttons are as wide as the image plus 10, so 22 gives 32. Rows with a title and no
        // image have a fixed 60 or 80.
        ui::Float width;
        std::optional<std::string> title;
        ui::Float fontSize;
        ui::ContentHorizontalAlignment alignment;
        // Compared by pointer; resources by name.
        std::string normalImage;
        std::string highlightedImage;
        ui::ImagePtr normalPtr;
        ui::ImagePtr backgroundPtr;
    };
    using A = ui::ContentHorizontalAlignment;
    const auto backImage = ui::Image::named("back");
    const auto menuImage = ui::Image::named("menu.png");
    // The widths of the first two rows come from these images, so a missing resource has to stop
    // the test before their sizes are read.
    ASSERT_TRUE(backImage && menuImage);
    const std::vector<Case> cases = {
        {"back",
         [](ui::ViewController& s, auto& t, auto c) { UINavigationItemEx::setBackButtonOn(s, t, c); },
         true,
         9527,
         backImage->size().width + 10,
         {},
         0,
         A::Center,
         "back",
         "back",
         nullptr,
         nullptr},
        {"home back",
         [](ui::ViewController& s, auto& t, auto c) { UINavigationItemEx::setHomeBackButtonOn(s, t, c); },
         true,
         9527,
         menuImage->size().width + 10,
         {},
         0,
         A::Center,
         "menu.png",
         "menu_clicked.png",
         nullptr,
         nullptr},
        {"titled back",
         [](ui::ViewController& s, auto& t, auto c) { UINavigationItemEx::setBackButtonOn(s, t, c, "返回"); }, true,
         9529, 60, "返回", 16, A::Center, "", "", nullptr, nullptr},
        {"left image",
         [this](ui::ViewController& s, auto& t, auto c) {
             UINavigationItemEx::setLeftButtonOn(s, t, c, image, highImage);
         },
         true,
         9528,
         32,
         {},
         0,
         A::Center,
         "",
         "",
         image,
         nullptr},
        {"right image",
         [this](ui::ViewController& s, auto& t, auto c) { UINavigationItemEx::setRightButtonOn(s, t, c, image); },
         false,
         9529,
         32,
         {},
         0,
         A::Right,
         "",
         "",
         image,
         nullptr},
        {"right title",
         [](ui::ViewController& s, auto& t, auto c) {
             // Passing a std::string chooses the title form of the overloaded helper. The long
             // title shows that the button stays 80 wide instead of growing.
             UINavigationItemEx::setRightButtonOn(s, t, c, std::string("一段很长很长的按钮标题"));
         },
         false, 9529, 80, "一段很长很长的按钮标题", 16, A::Right, "", "", nullptr, nullptr},
        {"school bus",
         [](ui::ViewController& s, auto& t, auto c) {
             // Same side, tag and width as the plain right title, but in 14 point type instead of
             // 16.
             UINavigationItemEx::setSafeSchoolBusRightButtonOn(s, t, c, "校车");
         },
         false, 9529, 80, "校车", 14, A::Right, "", "", nullptr, nullptr},
        {"right image pair",
         [this](ui::ViewController& s, auto& t, auto c) {
             UINavigationItemEx::setRightButtonOn(s, t, c, image, highImage);
         },
         false,
         9529,
         32,
         {},
         0,
         A::Right,
         "",
         "",
         image,
         nullptr},
        {"right background and title",
         [this](ui::ViewController& s, auto& t, auto c) {
             // With a title the images become backgrounds: the width still comes from the image,
             // but the content is centred rather than right-aligned.
             UINavigationItemEx::setRightButtonOn(s, t, c, image, highImage, std::string("分享"));
         },
         false, 9529, 32, "分享", 14, A::Center, "", "", nullptr, image},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int calls = 0;
        // The int's value is unused; the object serves for its lifetime.
        auto target = std::make_shared<int>(0);
        c.apply(*screen, target, [&calls] { ++calls; });
        const auto& item = screen->navigationItem();
        const auto& items = c.left ? item->leftBarButtonItems() : item->rightBarButtonItems();
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0]->tag(), c.tag);
        auto button = buttonOf(items[0]);
        ASSERT_TRUE(button);
        EXPECT_EQ(button->buttonType(), ui::ButtonType::Custom);
        EXPECT_TRUE(button->showsTouchWhenHighlighted());
        EXPECT_DOUBLE_EQ(button->frame().width(), c.width);
        EXPECT_DOUBLE_EQ(button->frame().height(), 40);
        EXPECT_EQ(button->contentHorizontalAlignment(), c.alignment);
        EXPECT_EQ(button->titleForState(ui::ControlState::Normal), c.title);
        if (c.title) {
            EXPECT_EQ(button->titleColorForState(ui::ControlState::Normal), ui::Color::white());
            EXPECT_EQ(button->titleLabel()->font(), ui::Font::systemFont(c.fontSize));
        }
        if (!c.normalImage.empty()) {
            ASSERT_TRUE(button->imageForState(ui::ControlState::Normal));
            EXPECT_EQ(button->imageForState(ui::ControlState::Normal)->name(), c.normalImage);
            EXPECT_EQ(button->imageForState(ui::ControlState::Highlighted)->name(), c.highlightedImage);
        }
        if (c.normalPtr) {
            EXPECT_EQ(button->imageForState(ui::ControlState::Normal), c.normalPtr);
        }
        if (c.backgroundPtr) {
            EXPECT_EQ(button->backgroundImageForState(ui::ControlState::Normal), c.backgroundPtr);
            EXPECT_EQ(button->backgroundImageForState(ui::ControlState::Highlighted), highImage);
        }

        // A tap on the bar sends the action once; not after the target is gone.
        ASSERT_TRUE(driver.tap(button)) << c.name;
        EXPECT_EQ(calls, 1);
        // Drops the last strong reference. A button that kept its target alive would still fire on
        // the next tap and raise the count to 2.
        target.reset();
        driver.tap(button);
        EXPECT_EQ(calls, 1);

        // The items must go before the next row, or a leftover could be mistaken for that row's
        // button.
        item->setLeftBarButtonItems({});
        item->setRightBarButtonItems({});
    }
}

TEST_F(NavigationItemEx, TitleWithImageGrowsWithTheTitleAndPutsTheImageRight) {
    auto target = std::make_shared<int>(0);
    auto widthFor = [&](const std::string& title) {
        UINavigationItemEx::setRightButtonOn(
            *screen, target, [] {}, image, title);
        auto button = buttonOf(screen->navigationItem()->rightBarButtonItem());
        // The box is far larger than the title, so the text is measured on one line.
        const ui::Float titleWidth =
            ui::TextMeasurer::shared().boundingRect(title, ui::Font::systemFont(14), {999, 999}).width();
        // 22 is the image width and 20 is extra space: a title 28 wide gives a button 70 wide.
        EXPECT_DOUBLE_EQ(button->frame().width(), titleWidth + 22 + 20);
        // Equal and opposite insets move the image without resizing it. For a title 28 wide they
        // are 50 and -50, which shifts the image to the right by 50.
        EXPECT_EQ(button->imageEdgeInsets(), ui::EdgeInsets(0, titleWidth + 22, 0, -(titleWidth + 22)));
        EXPECT_EQ(button->imageForState(ui::ControlState::Normal), image);
        EXPECT_EQ(button->titleLabel()->font(), ui::Font::systemFont(14));
        EXPECT_EQ(button->contentHorizontalAlignment(), ui::ContentHorizontalAlignment::Right);
        // Holds on the second call too, so a new button takes the old one's place rather than
        // joining it.
        EXPECT_EQ(screen->navigationItem()->rightBarButtonItems().size(), 1u);
        return button->frame().width();
    };
    // The two calls may run in either order, as each reads back the button it has just set.
    EXPECT_LT(widthFor("筛选"), widthFor("全部筛选条件"));
}

TEST_F(NavigationItemEx, BackAndCloseMakeTwoItemsThatALaterBackReplaces) {
    auto target = std::make_shared<int>(0);
    int backs = 0, closes = 0;
    UINavigationItemEx::setBackButtonsOn(
        *screen, target, [&] { ++backs; }, [&] { ++closes; });
    const auto& item = screen->navigationItem();
    ASSERT_EQ(item->leftBarButtonItems().size(), 2u);
    EXPECT_EQ(item->leftBarButtonItems()[0]->tag(), 9527);
    // The close item keeps tag 0, so 9527 marks the back item alone.
    EXPECT_EQ(item->leftBarButtonItems()[1]->tag(), 0);
    auto close = buttonOf(item->leftBarButtonItems()[1]);
    EXPECT_EQ(close->titleForState(ui::ControlState::Normal), "关闭");
    EXPECT_DOUBLE_EQ(close->frame().width(), 60);
    EXPECT_EQ(close->titleLabel()->textAlignment(), ui::TextAlignment::Right);

    ASSERT_TRUE(driver.tap(buttonOf(item->leftBarButtonItems()[0])));
    ASSERT_TRUE(driver.tap(close));
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(closes, 1);

    // The whole left list is replaced, not just its first item, so the close button goes as well.
    UINavigationItemEx::setBackButtonOn(*screen, target, [] {});
    ASSERT_EQ(item->leftBarButtonItems().size(), 1u);
    EXPECT_EQ(item->leftBarButtonItem()->tag(), 9527);

    UINavigationItemEx::setRightButtonOn(
        *screen, target, [] {}, std::string("一"));
    UINavigationItemEx::setRightButtonOn(
        *screen, target, [] {}, std::string("二"));
    ASSERT_EQ(item->rightBarButtonItems().size(), 1u);
    EXPECT_EQ(buttonOf(item->rightBarButtonItem())->titleForState(ui::ControlState::Normal), "二");

    UINavigationItemEx::setBackButtonNil(*screen);
    EXPECT_TRUE(item->leftBarButtonItems().empty());
}

TEST_F(NavigationItemEx, InstalledTitleSetterShowsADarkGreyBoldLabelOfTheTextsSize) {
    ui::NavigationItem item;
    item.setTitle("选择国家");
    EXPECT_EQ(item.title(), "选择国家");
    EXPECT_EQ(item.titleView(), nullptr);

    UINavigationItemEx::installTitleSetter();
    ASSERT_TRUE(UINavigationItemEx::isTitleSetterInstalled());
    ui::NavigationItem other;
    other.setTitle("选择国家");
    // With the setter installed the text goes into a title view and the plain title stays unset,
    // so code that reads title() gets nothing back.
    EXPECT_EQ(other.title(), std::nullopt);
    auto label = std::dynamic_pointer_cast<ui::Label>(other.titleView());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "选择国家");
    EXPECT_EQ(label->font(), ui::Font::boldSystemFont(20));
    EXPECT_EQ(label->textColor(), ui::Color::rgb(50, 50, 50));
    EXPECT_EQ(label->textAlignment(), ui::TextAlignment::Center);
    EXPECT_EQ(label->backgroundColor(), ui::Color::clear());
    const ui::Size size = ui::TextMeasurer::shared().sizeOfLine("选择国家", ui::Font::boldSystemFont(20));
    EXPECT_GT(size.width, 0);
    EXPECT_EQ(label->frame(), ui::Rect(0, 0, size.width, size.height));

    // An empty text still produces a label, of zero size, and it is a new object rather than the
    // old label changed.
    other.setTitle("");
    auto empty = std::dynamic_pointer_cast<ui::Label>(other.titleView());
    ASSERT_TRUE(empty);
    EXPECT_NE(empty, label);
    EXPECT_EQ(empty->frame(), ui::Rect(0, 0, 0, 0));
    EXPECT_EQ(empty->text(), "");

    // The base screen's own setter does not go through it.
    screen->setTitle("首页");
    auto baseLabel = std::dynamic_pointer_cast<ui::Label>(screen->navigationItem()->titleView());
    ASSERT_TRUE(baseLabel);
    // 18 points rather than 20 shows which setter built this label, even while the replacement is
    // installed.
    EXPECT_EQ(baseLabel->font(), ui::Font::boldSystemFont(18));

    UINavigationItemEx::uninstallTitleSetter();
    // The item that was given a label view stores its plain title again once the replacement is
    // out.
    other.setTitle("再见");
    EXPECT_EQ(other.title(), "再见");
}
