/*
 * Checks the text listing that ScreenOutline makes of the screen, where views appear by kind and
 * many carry a short handle in brackets that leads back to the view. A test builds views under the
 * fixture's root, renders through has() and looks for exact fragments, indentation included. One
 * outline object serves a whole test, because handles are remembered from one render to the next.
 * Views are changed between renders, and a handle is looked up only after a render has given it
 * out.
 */
#include "platform/ui/console/screen_outline.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/date/date_settings.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/application.h"
#include "platform/ui/date_picker.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/segmented_control.h"
#include "platform/ui/slider.h"
#include "platform/ui/tab_bar.h"
#include "platform/ui/tab_bar_controller.h"
#include "platform/ui/text_field.h"
#include "platform/ui/toast.h"
#include "tests/platform/ui/driver/driver_fixture.h"

using namespace ui;

namespace {

class Outline : public ScreenTest {
protected:
    // Renders anew on each call and keeps the result in `text`, so that the message of a failing
    // expectation and the plain text.find() checks after it see the latest screen.
    bool has(const std::string& part) {
        text = outline.render();
        return text.find(part) != std::string::npos;
    }
    ScreenOutline outline;
    std::string text;
};

}  // namespace

TEST_F(Outline, ListsWhatShowsWithHandlesByKind) {
    auto slider = std::make_shared<Slider>(Rect{20, 40, 200, 31});
    // No range is set here, so the expected line also pins the default bounds, 0 to 1.
    slider->setValue(0.25f);
    root->addSubview(slider);
    auto segments = std::make_shared<SegmentedControl>(std::vector<std::string>{"Day", "Week"});
    segments->setFrame({20, 80, 200, 29});
    // Indices count from 0, so this selects "Week", the title that the outline puts between
    // asterisks.
    segments->setSelectedSegmentIndex(1);
    root->addSubview(segments);
    auto icon = std::make_shared<Button>(Rect{20, 120, 40, 40});
    // The button has an image and no title, which leaves the accessibility label as the source of
    // "Share" in its line.
    icon->setImage(Image::fromColor(Color::red(), {20, 20}), ControlState::Normal);
    icon->setAccessibilityLabel("Share");
    icon->setEnabled(false);
    root->addSubview(icon);
    auto secret = std::make_shared<TextField>(Rect{20, 170, 200, 30});
    secret->setSecureTextEntry(true);
    secret->setText("hunter2");
    root->addSubview(secret);
    auto banner = std::make_shared<ImageView>(Rect{20, 210, 100, 50});
    banner->setUserInteractionEnabled(true);
    banner->addGestureRecognizer(std::make_shared<TapGestureRecognizer>());
    root->addSubview(banner);
    // Starts at x = 400 on a screen 320 points wide, so it lies wholly outside and must be left
    // out although it is not hidden.
    auto offscreen = std::make_shared<Label>(Rect{400, 300, 100, 20});
    offscreen->setText("Far away");
    root->addSubview(offscreen);
    auto hidden = std::make_shared<Label>(Rect{20, 300, 100, 20});
    hidden->setText("Hidden text");
    hidden->setHidden(true);
    root->addSubview(hidden);

    EXPECT_TRUE(has("[k1] slider 0.25 of 0…1\n")) << text;
    EXPECT_TRUE(has("[g1] segments \"Day\" *\"Week\"*\n")) << text;
    EXPECT_TRUE(has("[b1] button \"Share\" (disabled)\n")) << text;
    // Secrets never show.
    EXPECT_TRUE(has("[f1] field \"•••\" (secure)\n")) << text;
    EXPECT_EQ(text.find("hunter2"), std::string::npos);
    EXPECT_TRUE(has("[i1] image\n")) << text;
    EXPECT_EQ(text.find("Far away"), std::string::npos);
    EXPECT_EQ(text.find("Hidden text"), std::string::npos);

    // Overlays come last, in front: a HUD, a toast, an alert with a field.
    auto hud = ProgressHUD::showHUDAddedTo(root, false);
    hud->setLabelText("Loading");
    Toast::show("Saved", root, 0);
    auto alert = AlertView::create("Sign in", std::nullopt, {}, "Cancel", {"OK"});
    alert->setAlertViewStyle(AlertViewStyle::PlainTextInput);
    alert->show();
    EXPECT_TRUE(has("  hud \"Loading\"\n")) << text;
    EXPECT_TRUE(has("  toast \"Saved\"\n")) << text;
    // The alert's field becomes f2 because the password field already holds f1: numbers run per
    // kind over the whole screen, overlays included.
    EXPECT_TRUE(has("  alert \"Sign in\"\n    [f2] field \"\"")) << text;
    EXPECT_TRUE(has("    button 0 \"Cancel\"\n    button 1 \"OK\"\n")) << text;
    EXPECT_LT(text.find("hud"), text.find("alert"));
    EXPECT_EQ(outline.viewForHandle("[f2]"), alert->textFieldAtIndex(0));
}

TEST_F(Outline, HandlesStayWhileTheScreenStays) {
    auto first = std::make_shared<Label>(Rect{20, 100, 200, 20});
    first->setText("First");
    root->addSubview(first);
    auto second = std::make_shared<Label>(Rect{20, 140, 200, 20});
    second->setText("Second");
    root->addSubview(second);
    EXPECT_TRUE(has("[l1] label \"First\"\n  [l2] label \"Second\"\n")) << text;

    // A label coming in above them takes the next number; theirs stay.
    auto newcomer = std::make_shared<Label>(Rect{20, 60, 200, 20});
    newcomer->setText("New");
    root->insertSubview(newcomer, 0);
    EXPECT_TRUE(has("[l3] label \"New\"\n  [l1] label \"First\"\n  [l2] label \"Second\"\n")) << text;
    // A handle is accepted bare, as here, or with its brackets, as "[f2]" in the test above.
    EXPECT_EQ(outline.viewForHandle("l2"), second);
    EXPECT_EQ(outline.handleFor(*newcomer), "l3");
    second->removeFromSuperview();
    // With the superview's reference gone too, the test keeps no owner of the label, so its handle
    // must now give null and not a dead view.
    second.reset();
    EXPECT_FALSE(has("Second"));
    EXPECT_EQ(outline.viewForHandle("l2"), nullptr);

    // Another screen numbers from 1 again.
    root->removeFromSuperview();
    auto tabs = std::make_shared<TabBarController>();
    auto home = std::make_shared<ViewController>();
    home->setTabBarItem(std::make_shared<TabBarItem>("Home", nullptr));
    auto label = std::make_shared<Label>(Rect{20, 100, 200, 20});
    label->setText("Home screen");
    home->view()->addSubview(label);
    auto more = std::make_shared<ViewController>();
    more->setTabBarItem(std::make_shared<TabBarItem>("More", nullptr));
    tabs->setViewControllers({home, more});
    window->setRootViewController(tabs);
    EXPECT_TRUE(has("[l1] label \"Home screen\"")) << text;
    EXPECT_TRUE(has("tab bar\n    [b1] tab \"Home\" (selected)\n    [b2] tab \"More\"\n")) << text;
}

// The status bar and a date picker show the device's one time zone, never
// the machine's: kStart is 2023-11-14 22:13:20 UTC.
TEST_F(Outline, TheStatusBarAndDatePickersShowTheDevicesTimeZone) {
    // The default zone outlives this test, so it is kept here and put back by the last line; later
    // tests would otherwise run in the zone set last.
    const std::string before = platform::defaultTimeZone();
    auto picker = std::make_shared<DatePicker>(Rect{0, 300, 320, 216});
    picker->setDate(now());
    root->addSubview(picker);
    struct Case {
        const char* zone;
        const char* clock;
        const char* date;
    };
    // 22:13 UTC is 06:13 the next day at +8 hours, 17:13 the same day at -5 and 03:43 the next day
    // at +5:30, so both the clock and the date are put to the test.
    const Case cases[] = {
        {"Asia/Shanghai", "06:13", "2023-11-15 06:13"},
        {"America/New_York", "17:13", "2023-11-14 17:13"},
        {"Asia/Kolkata", "03:43", "2023-11-15 03:43"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        ASSERT_TRUE(platform::setDefaultTimeZone(c.zone));
        EXPECT_TRUE(has(std::string("\n  status bar ") + c.clock + "\n")) << text;
        EXPECT_EQ(Application::shared().statusBarClock(), c.clock);
        EXPECT_TRUE(has(std::string("date picker ") + c.date)) << text;
    }
    // A picker of its own zone shows it.
    picker->setTimeZone("UTC");
    // The default is still Asia/Kolkata from the loop's last pass, so 22:13 instead of 03:43
    // proves that the picker's own zone wins.
    EXPECT_TRUE(has("date picker 2023-11-14 22:13")) << text;
    Application::shared().setStatusBarHidden(true);
    EXPECT_FALSE(has("status bar")) << text;
    Application::shared().setStatusBarHidden(false);
    platform::setDefaultTimeZone(before);
}
