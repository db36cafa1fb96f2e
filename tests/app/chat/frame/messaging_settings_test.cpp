/*
 * Checks the settings page and the pages pushed from it against the account of the base fixture's
 * client. A test first puts the account into a known state, then opens the page, works it through
 * the driver and compares the account, the navigation stack and the reported login states. For the
 * push options page, changedOptions gives the difference between the edits and the stored options,
 * and is empty when saving would have nothing to send. The black list is replaced by a plain
 * screen, so that opening it can be counted.
 */
#include <gtest/gtest.h>

#include "app/chat/frame/settings/kq_debug_view_controller.h"
#include "app/chat/frame/settings/kq_edit_nickname_view_controller.h"
#include "app/chat/frame/settings/kq_push_notification_view_controller.h"
#include "app/chat/frame/settings/kq_settings_view_controller.h"
#include "platform/messaging/account_manager.h"
#include "platform/messaging/push_options.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/switch.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/text_field.h"
#include "tests/app/chat/frame/messaging_frame_fixture.h"

namespace im = platform::im;
using platform::Value;

namespace {

class MessagingSettingsTest : public MessagingFrameTest {
protected:
    // The opener keeps each screen it hands out in blackLists, so the size of that list tells how
    // often the row opened one. It captures this and therefore relies on the fixture being alive
    // when a row is selected.
    void SetUp() override {
        MessagingFrameTest::SetUp();
        ScreenOpeners::shared().blackList = [this]() -> ScreenOpeners::Screen {
            auto screen = std::make_shared<ui::ViewController>();
            blackLists.push_back(screen);
            return screen;
        };
    }
    // The window lets go of the root before the fixture drops its own references, so the pages are
    // gone before the base fixture takes down what they worked with.
    void TearDown() override {
        if (window) window->setRootViewController(nullptr);
        navigation.reset();
        settings.reset();
        blackLists.clear();
        MessagingFrameTest::TearDown();
    }
    // Account flags that a test wants to see on the page should be set before this call.
    void openSettings() {
        settings = std::make_shared<KQ_SettingsViewController>();
        navigation = std::make_shared<ui::NavigationController>(settings);
        window->setRootViewController(navigation);
        runUntilIdle();
    }
    // Gives null when the top page is of another type, so callers assert the result before using
    // it.
    template <class Page>
    std::shared_ptr<Page> top() const {
        return std::dynamic_pointer_cast<Page>(navigation->topViewController());
    }
    std::shared_ptr<ui::TableViewCell> row(ui::TableView& table, int section, int index) {
        return table.cellForRowAtIndexPath(ui::IndexPath(section, index));
    }
    // Starts from the stored options, so nickname and display style keep their values and just the
    // three fields change. No callback is passed; the result is checked by reading the options
    // back once the main loop is idle.
    void setOptions(int status, int start, int end) {
        auto options = client->account().pushOptions();
        options.noDisturbStatus = status;
        options.noDisturbStartHour = start;
        options.noDisturbEndHour = end;
        client->account().updatePushOptions(options, nullptr);
        runUntilIdle();
        ASSERT_EQ(client->account().pushOptions().noDisturbStatus, status);
    }
    // Uses EXPECT because an ASSERT cannot be used in a function that returns a value. If the row
    // opened something else the result is null, which the calling test has to check.
    std::shared_ptr<KQ_PushNotificationViewController> openPushPage() {
        openSettings();
        EXPECT_TRUE(driver.selectRow(settings->tableView(), ui::IndexPath(0, KQ_SettingsViewController::PushOptions)));
        runUntilIdle();
        return top<KQ_PushNotificationViewController>();
    }

    std::shared_ptr<KQ_SettingsViewController> settings;
    std::vector<std::shared_ptr<ui::ViewController>> blackLists;
};

TEST_F(MessagingSettingsTest, TheListsRowsSwitchesAndFooter) {
    // Turned on before the page opens, so that off before refreshConfig and on after it can be
    // told apart.
    client->account().setAutoLoginEnabled(true);
    client->account().setDeletesConversationWhenLeavingGroup(false);
    openSettings();
    auto table = settings->tableView();
    ASSERT_EQ(table->numberOfRowsInSection(0), 7);
    EXPECT_EQ(row(*table, 0, 4)->textLabel()->text(), "使用IP");
    EXPECT_EQ(row(*table, 0, 0)->textLabel()->text(), text("setting.autoLogin"));
    EXPECT_EQ(row(*table, 0, 0)->accessoryType(), ui::TableViewCellAccessoryType::None);
    EXPECT_EQ(row(*table, 0, 1)->accessoryType(), ui::TableViewCellAccessoryType::DisclosureIndicator);
    EXPECT_EQ(table->rectForRow(ui::IndexPath(0, 0)).size.height, 50);
    // Until refreshConfig the two switches show off; the conversation switch reads its flag at once.
    EXPECT_FALSE(settings->autoLoginSwitch()->isOn());
    EXPECT_FALSE(settings->delConversationSwitch()->isOn());
    settings->refreshConfig();
    EXPECT_TRUE(settings->autoLoginSwitch()->isOn());
    EXPECT_EQ(settings->logoutButton()->titleForState(ui::ControlState::Normal),
              formatted("setting.loginUser", "me"));

    // Switches write at once.
    const bool usedIp = client->account().usesIpAddress();
    EXPECT_EQ(settings->ipSwitch()->isOn(), usedIp);
    ASSERT_TRUE(driver.tap(settings->ipSwitch()));
    EXPECT_EQ(client->account().usesIpAddress(), !usedIp);
    ASSERT_TRUE(driver.tap(settings->delConversationSwitch()));
    EXPECT_TRUE(client->account().deletesConversationWhenLeavingGroup());
    // The switch was on after refreshConfig, so this tap turns auto login off.
    ASSERT_TRUE(driver.tap(settings->autoLoginSwitch()));
    EXPECT_FALSE(client->account().isAutoLoginEnabled());

    // Switch rows only deselect; the others push their pages.
    for (int index : {0, 4, 5}) {
        ASSERT_TRUE(driver.selectRow(table, ui::IndexPath(0, index)));
        EXPECT_EQ(navigation->viewControllers().size(), 1u) << index;
    }
    // Goes through the opener installed in SetUp, which must have been asked exactly once by now.
    ASSERT_TRUE(driver.selectRow(table, ui::IndexPath(0, KQ_SettingsViewController::BlackList)));
    ASSERT_EQ(blackLists.size(), 1u);
    // Back to the root first, so that the stack starts from one page again for the next row.
    navigation->popToRootViewController(false);
    ASSERT_TRUE(driver.selectRow(table, ui::IndexPath(0, KQ_SettingsViewController::Debug)));
    auto debug = top<KQ_DebugViewController>();
    ASSERT_TRUE(debug);
    EXPECT_EQ(row(*debug->tableView(), 0, 0)->detailTextLabel()->text(), im::AccountManager::version());
    // The button is expected to do no more than write this log line, as far as the test looks.
    ASSERT_TRUE(driver.tap(debug->uploadButton()));
    EXPECT_TRUE(logged("logs stay on this device"));
    // The back button is a custom view inside the bar item, so the tap has to go to that view.
    ASSERT_TRUE(driver.tap(debug->navigationItem()->leftBarButtonItem()->customView()));
    runUntilIdle();
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(MessagingSettingsTest, LogoutShowsAnErrorOrEndsTheSession) {
    openSettings();
    // Logged off elsewhere already: 1002 counts as done.
    bool off = false;
    // The callback writes to a local variable, so the main loop has to finish the request before
    // the test moves on. Its error is ignored; off merely records that an answer came.
    client->account().logoff(false, [&](const im::OptionalError&) { off = true; });
    runUntilIdle();
    ASSERT_TRUE(off);
    ASSERT_TRUE(driver.tap(settings->logoutButton()));
    runUntilIdle();
    EXPECT_EQ(loginStates, (std::vector<Value>{Value(false)}));

    // A server that cannot be reached: the error shows and the user stays.
    loginStates.clear();
    ASSERT_FALSE(login(client, "me", "me-pw"));
    // The account is logged in but its connection is gone, so the logout request fails and no
    // state may be reported.
    ASSERT_TRUE(hub->dropConnection("me"));
    runUntilIdle();
    ASSERT_TRUE(driver.tap(settings->logoutButton()));
    runUntilIdle();
    EXPECT_TRUE(loginStates.empty());
    // Has to stop the test on a mismatch, because the next line reads the first element.
    ASSERT_EQ(hints().size(), 1u);
    EXPECT_FALSE(hints()[0].empty());
}

TEST_F(MessagingSettingsTest, PushPageKeepsHoursWhileOffAndSendsOnlyChanges) {
    // Status 2 is off, and the rows of section 1 carry the same numbers as the statuses: 0 all
    // day, 1 night, 2 off. The stored hours 0 and 24 show up on the page as -1 and -1 while the
    // status is off.
    setOptions(2, 0, 24);
    auto page = openPushPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->noDisturbingStatus(), 2);
    EXPECT_EQ(page->noDisturbingStart(), -1);
    EXPECT_EQ(page->noDisturbingEnd(), -1);
    auto table = page->tableView();
    EXPECT_EQ(row(*table, 1, 2)->accessoryType(), ui::TableViewCellAccessoryType::Checkmark);

    // All day asks first; "no" keeps the choice.
    ASSERT_TRUE(driver.selectRow(table, ui::IndexPath(1, 0)));
    ASSERT_TRUE(driver.pressAlertButton(text("no")));
    EXPECT_EQ(page->noDisturbingStatus(), 2);
    EXPECT_EQ(row(*table, 1, 2)->accessoryType(), ui::TableViewCellAccessoryType::Checkmark);
    // The same row asks again after a "no"; with "yes" the status goes from 2 to 0 and the
    // checkmark moves from row 2 to row 0.
    ASSERT_TRUE(driver.selectRow(table, ui::IndexPath(1, 0)));
    ASSERT_TRUE(driver.pressAlertButton(text("yes")));
    EXPECT_EQ(page->noDisturbingStatus(), 0);
    EXPECT_EQ(row(*table, 1, 0)->accessoryType(), ui::TableViewCellAccessoryType::Checkmark);
    EXPECT_EQ(row(*table, 1, 2)->accessoryType(), ui::TableViewCellAccessoryType::None);

    // "Off" 0–24 then "all day" 0–24: the status alone changed, and it is sent.
    auto changed = page->changedOptions();
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->noDisturbStatus, 0);
    ASSERT_TRUE(driver.tap(page->saveButton()));
    runUntilIdle();
    EXPECT_EQ(client->account().pushOptions().noDisturbStatus, 0);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(MessagingSettingsTest, SavingWithoutAChangeSendsNothing) {
    // The night from 22 to 7 runs past midnight, so the start is larger than the end. Selecting
    // the night row yields the same hours, which is why no change results below.
    setOptions(1, 22, 7);
    auto page = openPushPage();
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->changedOptions());
    ASSERT_TRUE(driver.selectRow(page->tableView(), ui::IndexPath(1, 1)));  // the night, already in force
    EXPECT_FALSE(page->changedOptions());
    // Flips the display style from 0 to 1, which is enough for a change although the hours are
    // untouched.
    ASSERT_TRUE(driver.tap(page->pushDisplaySwitch()));
    ASSERT_TRUE(page->changedOptions());
    EXPECT_EQ(page->changedOptions()->displayStyle, 1);
    ASSERT_TRUE(driver.selectRow(page->tableView(), ui::IndexPath(1, 2)));  // off: hours -1
    EXPECT_EQ(page->changedOptions()->noDisturbStartHour, -1);
    // Back discards the edits.
    navigation->popViewController(false);
    runUntilIdle();
    EXPECT_EQ(client->account().pushOptions().noDisturbStatus, 1);
    EXPECT_EQ(client->account().pushOptions().displayStyle, 0);
}

// The tip is light gray while the field is empty and red once it holds text, in both directions.
// The field starts empty here, which the first save relies on to be refused.
TEST_F(MessagingSettingsTest, TheNicknameTipFollowsTheFieldAndAnEmptyNameIsRefused) {
    openSettings();
    ASSERT_TRUE(driver.selectRow(settings->tableView(), ui::IndexPath(0, KQ_SettingsViewController::PushNickname)));
    runUntilIdle();
    auto page = top<KQ_EditNicknameViewController>();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->tipLabel()->textColor(), ui::Color::lightGray());
    ASSERT_TRUE(driver.tap(page->saveButton()));
    // Checked before the alert is dereferenced on the next line. The page stays open behind the
    // alert, as the typing that follows needs it.
    ASSERT_TRUE(frontAlert());
    EXPECT_EQ(frontAlert()->message(), text("setting.namenotempty"));
    ASSERT_TRUE(driver.pressAlertButton(text("ok")));

    ASSERT_TRUE(driver.type(page->nickTextField(), "B"));
    EXPECT_EQ(page->tipLabel()->textColor(), ui::Color::red());
    ASSERT_TRUE(driver.clearText(page->nickTextField()));
    EXPECT_EQ(page->tipLabel()->textColor(), ui::Color::lightGray());
    // A name that is not empty is stored in the push options, and saving returns to the settings
    // page.
    ASSERT_TRUE(driver.type(page->nickTextField(), "Neighbour"));
    ASSERT_TRUE(driver.tap(page->saveButton()));
    runUntilIdle();
    EXPECT_EQ(client->account().pushOptions().nickname, "Neighbour");
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

}  // namespace
