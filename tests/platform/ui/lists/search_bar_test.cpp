/*
 * Runs a SearchBar through the shared keyboard, through taps and through direct calls, and
 * compares what its delegate hears. Listener logs the callbacks in order and can refuse editing or
 * digits, which shows that the bar asks before it acts. Changes made by the user reach the
 * delegate, while setText does not. The remaining tests cover the cancel button's visibility,
 * layout and enabled state, and how appearance settings are handed to the inner views.
 */
#include "platform/ui/search_bar.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/keyboard.h"
#include "platform/ui/touch_dispatcher.h"
#include "tests/support/main_loop_fixture.h"

using namespace ui;

namespace {

class Listener : public SearchBarDelegate {
public:
    std::vector<std::string> events;
    // These two switches are the delegate's answers; a test changes them partway to see the bar
    // obey.
    bool allowBegin = true;
    bool refuseDigits = false;

    bool searchBarShouldBeginEditing(SearchBar&) override {
        events.push_back("shouldBegin");
        return allowBegin;
    }
    void searchBarTextDidBeginEditing(SearchBar&) override { events.push_back("didBegin"); }
    void searchBarTextDidEndEditing(SearchBar&) override { events.push_back("didEnd"); }
    void searchBarTextDidChange(SearchBar&, const std::string& text) override { events.push_back("change " + text); }
    bool searchBarShouldChangeTextInRange(SearchBar&, Range, const std::string& text) override {
        // Looks only at the first byte of the new text. A deletion arrives as empty text and
        // passes, so refusing digits does not block backspace. The question is not logged, so a
        // refused key leaves no trace in events.
        return !(refuseDigits && !text.empty() && text[0] >= '0' && text[0] <= '9');
    }
    void searchBarSearchButtonClicked(SearchBar& bar) override { events.push_back("search " + bar.text()); }
    void searchBarCancelButtonClicked(SearchBar&) override { events.push_back("cancel"); }
};

class SearchBars : public MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        Keyboard::shared().reset();
        window = std::make_shared<View>(Rect(0, 0, 320, 568));
        bar = std::make_shared<SearchBar>();
        window->addSubview(bar);
        listener = std::make_shared<Listener>();
        bar->setDelegate(listener);
    }
    void TearDown() override {
        // The keyboard outlives the test, so it is reset here as well as in SetUp, before the base
        // fixture goes away.
        Keyboard::shared().reset();
        MainLoopTest::TearDown();
    }

    std::shared_ptr<View> window;
    std::shared_ptr<SearchBar> bar;
    std::shared_ptr<Listener> listener;
};

using Events = std::vector<std::string>;

}  // namespace

TEST_F(SearchBars, TypingGoesThroughTheDelegate) {
    ASSERT_TRUE(bar->becomeFirstResponder());
    EXPECT_TRUE(bar->searchField()->isFirstResponder());
    EXPECT_TRUE(bar->isEditing());
    listener->refuseDigits = true;
    // Keys are offered one by one: "a" and "b" are accepted, then "1" is refused on its own,
    // without undoing the others or logging a change.
    Keyboard::shared().type("ab1");
    EXPECT_EQ(bar->text(), "ab");
    Keyboard::shared().deleteBackward();
    Keyboard::shared().pressReturn();
    EXPECT_EQ(listener->events, (Events{"shouldBegin", "didBegin", "change a", "change ab", "change a", "search a"}));
    EXPECT_TRUE(bar->isEditing()) << "searching keeps the keyboard";

    listener->events.clear();
    bar->setText("code");
    EXPECT_TRUE(listener->events.empty()) << "setText tells nobody";
    EXPECT_TRUE(bar->resignFirstResponder());
    EXPECT_EQ(listener->events, (Events{"didEnd"}));

    listener->allowBegin = false;
    // A refusal from the delegate makes the call itself fail, so the caller can tell that editing
    // did not start.
    EXPECT_FALSE(bar->becomeFirstResponder());
}

TEST_F(SearchBars, CancelButtonShowsAndStaysReachable) {
    EXPECT_TRUE(bar->cancelButton()->isHidden());
    // A hidden button cannot be pressed even from code, and the delegate hears nothing.
    EXPECT_FALSE(bar->pressCancelButton());
    bar->setShowsCancelButton(true, true);
    EXPECT_FALSE(bar->cancelButton()->isHidden());
    EXPECT_EQ(bar->cancelButton()->titleForState(ControlState::Normal), "取消");
    // The field gives up width for the button, which then ends one margin from the right edge.
    // Hiding the button gives that space back to the field.
    EXPECT_LT(bar->searchField()->frame().maxX(), bar->cancelButton()->frame().minX());
    EXPECT_EQ(bar->cancelButton()->frame().maxX(), 320 - SearchBar::kMargin);

    // Through the view tree, as the platform's bar offers it: two levels down.
    bool found = false;
    // Searches the children of the bar's direct subviews and compares pointers, so it must be the
    // same button object. Code that walks the tree this way depends on the nesting depth.
    for (const auto& level1 : bar->subviews())
        for (const auto& level2 : level1->subviews())
            if (level2 == bar->cancelButton()) found = true;
    EXPECT_TRUE(found);

    TouchDispatcher touches;
    // The button's frame is used as a window position, which holds only while the bar and the view
    // around the button start at the window's origin.
    touches.tap(window, bar->cancelButton()->frame().center());
    EXPECT_EQ(listener->events, (Events{"cancel"}));

    // When the field gives up the keyboard the button is disabled, until
    // someone enables it again.
    ASSERT_TRUE(bar->becomeFirstResponder());
    ASSERT_TRUE(bar->resignFirstResponder());
    EXPECT_FALSE(bar->cancelButton()->isEnabled());
    // A disabled button refuses the press just as a hidden one does; enabling it is enough to make
    // it work again, without starting to edit.
    EXPECT_FALSE(bar->pressCancelButton());
    bar->cancelButton()->setEnabled(true);
    EXPECT_TRUE(bar->pressCancelButton());
    EXPECT_EQ(listener->events.back(), "cancel");

    bar->setShowsCancelButton(false);
    EXPECT_EQ(bar->searchField()->frame().maxX(), 320 - SearchBar::kMargin);
}

TEST_F(SearchBars, AppearanceReachesItsViews) {
    bar->setPlaceholder("输入要搜索的内容");
    EXPECT_EQ(bar->searchField()->placeholder(), "输入要搜索的内容");
    bar->setBarTintColor(Color::rgb(238, 238, 238));
    EXPECT_EQ(bar->backgroundImageView()->backgroundColor(), Color::rgb(238, 238, 238));
    auto image = Image::fromColor(Color::red(), Size{1, 1});
    bar->setBackgroundImage(image);
    EXPECT_EQ(bar->backgroundImageView()->image(), image);
    // Being the first subview puts the background behind its siblings, so an image cannot cover
    // the field or the button.
    EXPECT_EQ(bar->containerView()->subviews().front(), bar->backgroundImageView());
    bar->setAutocorrectionType(TextAutocorrectionType::No);
    EXPECT_EQ(bar->searchField()->autocorrectionType(), TextAutocorrectionType::No);
    // Nothing here sets the return key; Search is the bar's default.
    EXPECT_EQ(bar->returnKeyType(), ReturnKeyType::Search);
}
