/*
 * Checks the view-side helpers against small hand-built view trees and the process-wide keyboard,
 * application and device objects. The geometry tests convert rectangles through a tree with a
 * scrolled view in the middle, the focus test searches the same tree from several starting views,
 * and the notification tests register settings and then ask for the status. Since the keyboard and
 * application are shared, the fixture resets both before and after each test, so focus or settings
 * left by one do not reach the next.
 */
#include "app/common/helper.h"

#include <memory>

#include <gtest/gtest.h>

#include "platform/device/device_info.h"
#include "platform/ui/application.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text_field.h"
#include "platform/ui/view.h"
#include "tests/support/main_loop_fixture.h"

using ui::Rect;

namespace {

// Compares the four components separately, so a failure names the coordinate that is off.
void expectRect(const Rect& actual, const Rect& expected) {
    EXPECT_DOUBLE_EQ(actual.origin.x, expected.origin.x);
    EXPECT_DOUBLE_EQ(actual.origin.y, expected.origin.y);
    EXPECT_DOUBLE_EQ(actual.size.width, expected.size.width);
    EXPECT_DOUBLE_EQ(actual.size.height, expected.size.height);
}

// root > scroll (offset 30, 100) > container > leaf
struct ScrollTree {
    // Below the root, the origins are nonzero and all different, so a level that is skipped or
    // counted twice changes the converted result.
    std::shared_ptr<ui::View> root = std::make_shared<ui::View>(Rect{0, 0, 320, 568});
    std::shared_ptr<ui::ScrollView> scroll = std::make_shared<ui::ScrollView>(Rect{10, 20, 300, 400});
    std::shared_ptr<ui::View> container = std::make_shared<ui::View>(Rect{5, 150, 200, 200});
    std::shared_ptr<ui::View> leaf = std::make_shared<ui::View>(Rect{7, 8, 50, 60});

    ScrollTree() {
        root->addSubview(scroll);
        scroll->addSubview(container);
        container->addSubview(leaf);
        // The content is larger than the 300 by 400 frame, which leaves room to scroll by 30, 100.
        scroll->setContentSize({1000, 1000});
        scroll->setContentOffset({30, 100});
    }
};

class HelperViews : public MainLoopTest {
protected:
    void SetUp() override {
        // The base fixture comes up first and goes down last, so both resets run while it is in
        // place.
        MainLoopTest::SetUp();
        ui::Keyboard::shared().reset();
        ui::Application::shared().reset();
    }
    void TearDown() override {
        ui::Keyboard::shared().reset();
        ui::Application::shared().reset();
        MainLoopTest::TearDown();
    }
};

}  // namespace

// The climb stops below the given root. With the scroll view as root, its origin of 10, 20 drops
// out: 7 + 5 - 30 = -18 and 8 + 150 - 100 = 58.
TEST_F(HelperViews, RelativeFrameSubtractsScrollOffsetsOnTheWay) {
    ScrollTree tree;
    ASSERT_DOUBLE_EQ(tree.scroll->contentOffset().y, 100);

    // x: 7 + 5 - 30 + 10; y: 8 + 150 - 100 + 20
    const Rect inRoot = Helper::relativeFrameForScreenWithView(tree.leaf, tree.root);
    expectRect(inRoot, Rect{-8, 78, 50, 60});
    // Agrees with the toolkit's own conversion.
    expectRect(inRoot, tree.leaf->convertRectToView(tree.leaf->bounds(), tree.root.get()));

    // Up to the scroll view itself: its offset counts, its origin does not.
    expectRect(Helper::relativeFrameForScreenWithView(tree.leaf, tree.scroll), Rect{-18, 58, 50, 60});
    // Not an ancestor: the climb ends at the top of the tree.
    expectRect(Helper::relativeFrameForScreenWithView(tree.leaf, std::make_shared<ui::View>()), inRoot);
}

TEST_F(HelperViews, RelativeFrameOfTheRootItselfIsAtTheOrigin) {
    ScrollTree tree;
    // Nothing is climbed here, so the leaf's own origin of 7, 8 does not appear and only its size
    // is left.
    expectRect(Helper::relativeFrameForScreenWithView(tree.leaf, tree.leaf), Rect{0, 0, 50, 60});
    expectRect(Helper::relativeFrameForScreenWithView(nullptr, tree.root), Rect::zero());
}

TEST_F(HelperViews, FindFirstResponderFindsAFocusedNestedTextField) {
    auto root = std::make_shared<ui::View>(Rect{0, 0, 320, 568});
    auto before = std::make_shared<ui::View>(Rect{0, 0, 320, 100});
    // An unfocused field in the first branch: a search that took the first text field, or gave up
    // after one branch, would miss the focused one.
    before->addSubview(std::make_shared<ui::TextField>(Rect{0, 0, 100, 30}));
    auto container = std::make_shared<ui::View>(Rect{0, 100, 320, 100});
    auto field = std::make_shared<ui::TextField>(Rect{10, 10, 200, 30});
    root->addSubview(before);
    root->addSubview(container);
    container->addSubview(std::make_shared<ui::View>());
    container->addSubview(field);

    EXPECT_EQ(Helper::findFirstResponder(root), nullptr);
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_EQ(Helper::findFirstResponder(root), field);
    // The starting view is itself a candidate, but a branch without the focused field gives null
    // even while another branch has focus.
    EXPECT_EQ(Helper::findFirstResponder(field), field);
    EXPECT_EQ(Helper::findFirstResponder(before), nullptr);

    ASSERT_TRUE(field->resignFirstResponder());
    EXPECT_EQ(Helper::findFirstResponder(root), nullptr);
}

TEST_F(HelperViews, NotificationStatusFollowsTheCurrentSettings) {
    auto& app = ui::Application::shared();
    EXPECT_FALSE(Helper::notificationStatus());

    app.registerUserNotificationSettings(ui::kUserNotificationTypeAlert | ui::kUserNotificationTypeBadge);
    EXPECT_TRUE(Helper::notificationStatus());

    // The user turned everything off.
    app.setAllowedUserNotificationTypes(ui::kUserNotificationTypeNone);
    // The status reports what was granted, not what was asked for: an alert is requested, nothing
    // is allowed, so the result is false.
    app.registerUserNotificationSettings(ui::kUserNotificationTypeAlert);
    EXPECT_FALSE(Helper::notificationStatus());

    // Sound alone is a kind too.
    app.setAllowedUserNotificationTypes(ui::kUserNotificationTypeSound);
    app.registerUserNotificationSettings(ui::kUserNotificationTypeAlert | ui::kUserNotificationTypeSound);
    EXPECT_TRUE(Helper::notificationStatus());
}

// Before system 8 only the remote alert kind counts, whatever the newer
// settings say.
TEST_F(HelperViews, NotificationStatusBeforeSystemEightAsksForRemoteAlerts) {
    // The remote types and the settings disagree in the rows, so the expected value shows which of
    // the two the given system version reads.
    struct Case {
        const char* system;
        unsigned remoteTypes;
        unsigned settings;
        bool allowed;
    };
    const Case cases[] = {
        {"7.1.2", ui::kUserNotificationTypeAlert, ui::kUserNotificationTypeNone, true},
        {"7.1.2", ui::kUserNotificationTypeBadge | ui::kUserNotificationTypeAlert, ui::kUserNotificationTypeNone, true},
        {"7.1.2", ui::kUserNotificationTypeBadge | ui::kUserNotificationTypeSound, ui::kUserNotificationTypeBadge, false},
        {"7.1.2", ui::kUserNotificationTypeNone, ui::kUserNotificationTypeAlert, false},
        {"8.0", ui::kUserNotificationTypeAlert, ui::kUserNotificationTypeNone, false},
        {"8.0", ui::kUserNotificationTypeNone, ui::kUserNotificationTypeBadge, true},
    };
    auto& app = ui::Application::shared();
    for (const auto& c : cases) {
        app.reset();
        platform::DeviceInfo::current().setSystemVersion(c.system);
        app.registerForRemoteNotificationTypes(c.remoteTypes);
        // A row without settings registers nothing at all and keeps the state left by the reset.
        if (c.settings != ui::kUserNotificationTypeNone) app.registerUserNotificationSettings(c.settings);
        EXPECT_EQ(Helper::notificationStatus(), c.allowed)
            << c.system << " remote " << c.remoteTypes << " settings " << c.settings;
    }
    // The fixture's resets do not cover the device info, so the version set by the last row is
    // cleared here.
    platform::DeviceInfo::current().reset();
}
