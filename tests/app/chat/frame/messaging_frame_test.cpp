/*
 * Feeds the messaging frame with taps, messages from bob, posted notifications and direct delegate
 * calls, and checks what comes out: tab badges, sounds, local notifications, alerts, hints and
 * call screens. The contacts tab is replaced by a recorder, so a test sees which reload the frame
 * asked for. Openers are set before openFrame, which builds the frame and its tabs. Time moves
 * only when a test advances the clock, which the ringing test relies on.
 */
#include <gtest/gtest.h>

#include "app/chat/frame/kq_chat_list_view_controller.h"
#include "app/chat/frame/message_alerts.h"
#include "app/chat/frame/settings/kq_settings_view_controller.h"
#include "platform/ui/switch.h"
#include "app/shell/tabs/tab_page_roles.h"
#include "platform/media/audio_session.h"
#include "platform/messaging/attachment.h"
#include "platform/store/user_defaults.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/tab_bar.h"
#include "tests/app/chat/frame/messaging_frame_fixture.h"

namespace im = platform::im;
using platform::Value;

namespace {

// A contacts tab that records what the frame asks of it.
struct FrameContactsTab : KQ_BaseViewController, MessagingContactsRole {
    // One short word for each request, in order. Tests compare the whole list, so an extra or
    // repeated reload fails as well as a missing one.
    std::vector<std::string> calls;
    void reloadDataSource() override { calls.push_back("data"); }
    void reloadApplyView() override { calls.push_back("apply"); }
    void reloadGroupView() override { calls.push_back("group"); }
    void addFriendAction() override { calls.push_back("add"); }
};

class MessagingFrameEventsTest : public MessagingFrameTest {
protected:
    void SetUp() override {
        MessagingFrameTest::SetUp();
        // Keeps a second reference to the tab it hands out, typed as the recorder; the delegate is
        // not needed.
        ScreenOpeners::shared().contacts = [this](std::weak_ptr<KQ_ContactsViewControllerDelegate>) {
            contactsTab = std::make_shared<FrameContactsTab>();
            return contactsTab;
        };
    }
    void TearDown() override {
        contactsTab.reset();
        MessagingFrameTest::TearDown();
    }
    void sendFromBob(const std::string& words) { sendText(bob, "me", words); }
    // Finds the tab by its visible title, so the titles have to differ. An absent title becomes an
    // empty text to look for.
    void tapTab(int index) {
        ASSERT_TRUE(driver.tap(frame->viewControllers()[static_cast<std::size_t>(index)]->tabBarItem()->title().value_or("")));
        runUntilIdle();
    }
    std::shared_ptr<FrameContactsTab> contactsTab;
};

TEST_F(MessagingFrameEventsTest, TabsCarryTheirTitlesAndTheRightButtonFollowsTheSelection) {
    openFrame();
    ASSERT_EQ(frame->viewControllers().size(), 3u);
    EXPECT_EQ(frame->selectedIndex(), 0u);
    EXPECT_TRUE(std::dynamic_pointer_cast<KQ_ChatListViewController>(frame->viewControllers()[0]));
    const char* keys[] = {"title.conversation", "title.addressbook", "title.setting"};
    // The tag of each tab equals its position, 0 to 2.
    for (int tag = 0; tag < 3; ++tag) {
        auto item = frame->viewControllers()[static_cast<std::size_t>(tag)]->tabBarItem();
        EXPECT_EQ(item->title(), text(keys[tag]));
        EXPECT_EQ(item->tag(), tag);
    }
    EXPECT_EQ(frame->title(), text("title.conversation"));
    EXPECT_FALSE(frame->navigationItem()->rightBarButtonItem());

    tapTab(1);
    EXPECT_EQ(frame->title(), text("title.addressbook"));
    ASSERT_EQ(frame->navigationItem()->rightBarButtonItem(), frame->addFriendItem());
    // The add button belongs to the contacts screen.
    ASSERT_TRUE(driver.tap(frame->addFriendItem()->customView()));
    EXPECT_EQ(contactsTab->calls, (std::vector<std::string>{"add"}));

    // Changed on the account while another tab is selected. The switch still shows the old value
    // until the settings tab is chosen, which is what makes the refresh visible.
    client->account().setAutoLoginEnabled(true);
    auto settings = std::dynamic_pointer_cast<KQ_SettingsViewController>(frame->settingsVC());
    ASSERT_TRUE(settings);
    EXPECT_FALSE(settings->autoLoginSwitch()->isOn());
    tapTab(2);
    EXPECT_TRUE(settings->autoLoginSwitch()->isOn());  // refreshed when selected
    EXPECT_EQ(frame->title(), text("title.setting"));
    EXPECT_FALSE(frame->navigationItem()->rightBarButtonItem());
    tapTab(0);
    EXPECT_EQ(frame->title(), text("title.conversation"));
    EXPECT_FALSE(frame->navigationItem()->rightBarButtonItem());
}

// Two messages from bob and one in the group make 3, and the same sum must appear on the tab, the
// application icon and the push service. At zero the tab has no badge value at all, not the text
// "0".
TEST_F(MessagingFrameEventsTest, TheUnreadSumCountsGroupsAndShowsNoBadgeAtZero) {
    openFrame();
    auto item = frame->chatListVC()->tabBarItem();
    EXPECT_FALSE(item->badgeValue());
    EXPECT_EQ(ui::Application::shared().applicationIconBadgeNumber(), 0);
    EXPECT_EQ(platform::PushService::shared().badge(), 0);

    auto group = createGroup(bob, "Walkers", im::GroupStyle::PrivateMemberCanInvite, {"me"});
    sendFromBob("one");
    sendFromBob("two");
    sendText(bob, group.groupId, "to all", true);
    EXPECT_EQ(item->badgeValue(), "3");
    EXPECT_EQ(frame->chatListVC()->dataSource().size(), 2u);  // the shown list follows
    EXPECT_EQ(ui::Application::shared().applicationIconBadgeNumber(), 3);
    EXPECT_EQ(platform::PushService::shared().badge(), 3);

    conversation("bob")->markAllMessagesAsRead();
    conversation(group.groupId, true)->markAllMessagesAsRead();
    runUntilIdle();
    // The messages were marked directly on the conversations, so the frame is told to count again
    // before its badge is read.
    frame->setupUnreadMessageCount();
    EXPECT_FALSE(item->badgeValue());
    EXPECT_EQ(ui::Application::shared().applicationIconBadgeNumber(), 0);
}

TEST_F(MessagingFrameEventsTest, ANewMessageShowsInTheTableOnScreen) {
    // The frame hands the list its connection state before the list's view
    // loaded: the table made while it loads is the one kept.
    openFrame();
    auto list = frame->chatListVC();
    // The list's accessors must return the views that are really on screen. If loading had made a
    // second table, messages would go to one that nobody sees.
    EXPECT_EQ(list->tableView()->superview(), list->view());
    EXPECT_EQ(list->searchBar()->superview(), list->view());
    sendFromBob("meet at seven");
    // Rows get their cells during layout, so the text can be found only after this.
    driver.runLayout();
    EXPECT_TRUE(driver.findByText("meet at seven"));
}

TEST_F(MessagingFrameEventsTest, ThePendingBadgeCountsTheApplicationsOnItsNotification) {
    openFrame();
    EXPECT_FALSE(frame->contactsVC()->tabBarItem()->badgeValue());
    KQ_ApplyViewController::shareController()->addNewApply(
        Value::object({{"username", "ann"}, {"applyStyle", 0}, {"applyMessage", "hi"}}));
    KQ_ApplyViewController::shareController()->addNewApply(
        Value::object({{"username", "joe"}, {"applyStyle", 0}, {"applyMessage", "hi"}}));
    // The badge is read after the notification that asks for the count; two different applicants
    // give "2".
    platform::NotificationCenter::defaultCenter().post("setupUntreatedApplyCount");
    EXPECT_EQ(frame->contactsVC()->tabBarItem()->badgeValue(), "2");
}

// With the first ring at second 0, the message at second 2 is silent and the one at second 3
// rings, so exactly three seconds are enough. The skipped message must not restart the interval:
// counted from second 2, the third message would come after one second and stay silent.
TEST_F(MessagingFrameEventsTest, MessagesRingAtMostEveryThreeSeconds) {
    openFrame();
    sendFromBob("first");
    EXPECT_EQ(sounds(), 1);
    EXPECT_EQ(vibrations(), 1);
    advance(2);
    sendFromBob("two seconds later");
    EXPECT_EQ(sounds(), 1);
    EXPECT_EQ(vibrations(), 1);
    EXPECT_TRUE(logged("skip ringing & vibration"));
    advance(1);
    sendFromBob("three seconds after the ring");
    EXPECT_EQ(sounds(), 2);
}

TEST_F(MessagingFrameEventsTest, AnIgnoredGroupNeitherRingsNorNotifies) {
    auto group = createGroup(bob, "Noisy", im::GroupStyle::PrivateMemberCanInvite, {"me"});
    bool ignored = false;
    client->groups().ignoreGroupPushNotification(group.groupId, true,
                                                 [&](const std::vector<std::string>&, const im::OptionalError& e) {
                                                     ignored = !e;
                                                 });
    runUntilIdle();
    // The setting has to be confirmed first, or a silent group could not be told from a failed
    // request.
    ASSERT_TRUE(ignored);
    openFrame();
    ui::Application::shared().enterBackground();
    const auto before = notifications().size();
    sendText(bob, group.groupId, "ping", true);
    EXPECT_EQ(notifications().size(), before);
    EXPECT_EQ(sounds(), 0);
    // The counter-check: bob's direct message does notify under the same conditions, so the
    // silence before it was due to the group and not to the setup.
    sendFromBob("direct");
    ASSERT_EQ(notifications().size(), before + 1);
}

TEST_F(MessagingFrameEventsTest, NotificationBodiesFollowTheDisplayStyleAndTheKind) {
    auto group = createGroup(bob, "Walkers", im::GroupStyle::PrivateMemberCanInvite, {"me"});
    // Builds a message by hand and then sets sender, chatter and group flag, so it looks like one
    // that was received. The group sender name is set for group messages only.
    auto message = [](std::string from, std::string chatter, bool isGroup, std::shared_ptr<im::MessageBody> body) {
        auto m = im::Message::create("me", {std::move(body)});
        m->setFrom(from);
        m->setIsGroup(isGroup);
        m->setConversationChatter(chatter);
        if (isGroup) m->setGroupSenderName("Bobby");
        return m;
    };
    const auto text = [](const char* key) { return platform::localizedString(key); };
    const auto picture = im::MessageBody::image(im::Attachment::remote("/p.png", "p.png", 4));
    // Style 0 gives one fixed text that reveals neither the sender nor the words.
    setDisplayStyle(0);
    EXPECT_EQ(MessageAlerts::notificationBody(*client, *message("bob", "bob", false, im::MessageBody::text("hi"))),
              text("receiveMessage"));
    setDisplayStyle(1);
    struct Case {
        std::shared_ptr<im::Message> message;
        std::string body;
    };
    // Style 1 gives the sender, a colon and the content, with a localized word in place of a
    // voice, location or image body. A known group adds the sender's group name and the subject,
    // "Bobby(Walkers):". For a group the client does not know, the plain sender id is used, even
    // though a group sender name is set.
    const Case cases[] = {
        {message("bob", "bob", false, im::MessageBody::text("hi")), "bob:hi"},
        {message("bob", "bob", false, im::MessageBody::voice(im::Attachment::remote("/v.amr", "v.amr", 4))), "bob:" + text("message.voice")},
        {message("bob", "bob", false, im::MessageBody::location(1, 2, "here")), "bob:" + text("message.location")},
        {message("bob", group.groupId, true, picture), "Bobby(Walkers):" + text("message.image")},
        {message("bob", "gone-group", true, picture), "bob:" + text("message.image")},
    };
    for (const auto& c : cases) EXPECT_EQ(MessageAlerts::notificationBody(*client, *c.message), c.body);

    // In the background a message becomes a notification of that body, with the default sound.
    openFrame();
    ui::Application::shared().enterBackground();
    sendFromBob("are you in?");
    ASSERT_FALSE(notifications().empty());
    EXPECT_EQ(notifications().back().alertBody, "bob:are you in?");
    EXPECT_EQ(notifications().back().alertAction, text("open"));
    EXPECT_EQ(notifications().back().soundName, platform::kLocalNotificationDefaultSound);
    // In the background the sound is carried by the notification, so the device's own message
    // sound must not play on top of it.
    EXPECT_EQ(sounds(), 0);
}

TEST_F(MessagingFrameEventsTest, FriendAndGroupEventsReachTheContactsTab) {
    openFrame();
    ui::Application::shared().enterBackground();
    // Delegate methods are called directly, so these events need no matching friendship or group
    // on the service.
    frame->didReceiveBuddyRequest("ann", "hello");
    ASSERT_FALSE(notifications().empty());
    EXPECT_EQ(notifications().back().alertBody, formatted("friend.somebodyAddWithName", "ann"));
    // Unlike a chat message in the background, a friend request both notifies and plays the device
    // sound.
    EXPECT_EQ(sounds(), 1);
    frame->didAcceptedByBuddy("ann");
    frame->didReceiveGroupInvitation("g1", "ann", "");
    frame->didReceiveJoinApplication("g1", "G", "joe", "", im::Error{1, "bad"});
    frame->didReceiveJoinApplication("g1", "G", "joe", "", std::nullopt);
    // Five events leave four entries: the join application that carries an error asks for no
    // reload.
    EXPECT_EQ(contactsTab->calls, (std::vector<std::string>{"apply", "data", "group", "group"}));

    sendFromBob("bye");
    ASSERT_TRUE(conversation("bob"));
    // Emptied so that the comparison below holds only what the removal causes.
    contactsTab->calls.clear();
    frame->didRemovedByBuddy("bob");
    // Losing a friend also deletes the conversation with them, which is why a message from bob was
    // needed first.
    EXPECT_TRUE(client->chat().conversations().empty());
    EXPECT_EQ(contactsTab->calls, (std::vector<std::string>{"data"}));

    frame->didRejectedByBuddy("ann");
    ASSERT_TRUE(frontAlert());
    EXPECT_EQ(frontAlert()->message(), formatted("friend.beRefusedToAdd", "ann"));
    ASSERT_TRUE(driver.pressAlertButton(0));
    frame->didAcceptJoinApplication("g1", "Walkers");
    // An accepted join application is only a passing hint, while the refusal above needed an alert
    // to be dismissed.
    EXPECT_EQ(hints(), (std::vector<std::string>{formatted("group.agreedToJoin", "Walkers")}));
}

TEST_F(MessagingFrameEventsTest, AFailedLoginMarksTheListDisconnectedAndLogsOutOnRequest) {
    openFrame();
    // A wrong password is tried while the frame is open, so the frame hears of a failed login and
    // offers waiting or logging out.
    client->account().login("me", "wrong", nullptr);
    runUntilIdle();
    auto alert = frontAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->tag(), 99);
    EXPECT_EQ(alert->message(), text("reconnection.retry"));
    EXPECT_EQ(alert->buttonTitles(), (std::vector<std::string>{text("reconnection.wait"), text("logout")}));
    // The list shows its disconnection header as soon as the login fails, before the user answers
    // the alert.
    EXPECT_EQ(frame->chatListVC()->tableView()->tableHeaderView(), frame->chatListVC()->networkStateView());
    ASSERT_TRUE(driver.pressAlertButton(text("logout")));
    runUntilIdle();
    EXPECT_FALSE(client->account().isLoggedIn());
    // Logging out announces false exactly once.
    EXPECT_EQ(loginStates, (std::vector<Value>{Value(false)}));
}

TEST_F(MessagingFrameEventsTest, ALoginElsewhereOrARemovalAlertsAfterTheLogOff) {
    openFrame();
    // A second sign-in under the same account pushes the first device off.
    auto tablet = device("me");
    runUntilIdle();
    ASSERT_TRUE(frontAlert());
    EXPECT_EQ(frontAlert()->tag(), 100);
    EXPECT_EQ(frontAlert()->message(), text("loginAtOtherDevice"));
    // The login state is announced only after the user has pressed OK, so the alert can be read
    // before the rest of the application reacts.
    EXPECT_TRUE(loginStates.empty());
    ASSERT_TRUE(driver.pressAlertButton(text("ok")));
    EXPECT_EQ(loginStates, (std::vector<Value>{Value(false)}));

    // The second device is let go and the first client signs in again, because the removal below
    // has to hit a signed-in account. A false result from login means success.
    tablet.reset();
    devices.clear();
    ASSERT_FALSE(login(client, "me", "me-pw"));
    ASSERT_TRUE(hub->removeAccount("me"));
    runUntilIdle();
    ASSERT_TRUE(frontAlert());
    EXPECT_EQ(frontAlert()->tag(), 101);
    EXPECT_EQ(frontAlert()->message(), text("loginUserRemoveFromServer"));
    ASSERT_TRUE(driver.pressAlertButton(0));
    EXPECT_EQ(loginStates.size(), 2u);
}

TEST_F(MessagingFrameEventsTest, ReconnectionShowsItsHints) {
    openFrame();
    ASSERT_TRUE(hub->dropConnection("me"));
    runUntilIdle();
    EXPECT_EQ(hints(), (std::vector<std::string>{text("reconnection.ongoing")}));
    ASSERT_TRUE(hub->restoreConnection("me"));
    runUntilIdle();
    // The newest hint is last; the one about the ongoing attempt may still be visible, so only the
    // end of the list is compared.
    EXPECT_EQ(hints().back(), text("reconnection.success"));
    // The failure is reported to the frame directly, with no need for a reconnection that really
    // fails.
    frame->didAutoReconnectFinished(im::Error{1, "down"});
    EXPECT_EQ(hints().back(), text("reconnection.fail"));
}

// --- Calls ---

TEST_F(MessagingFrameEventsTest, OutgoingCallsOpenTheCallScreenByType) {
    openFrame();
    auto& centre = platform::NotificationCenter::defaultCenter();
    // Neither a plain string nor the type 2 may open a screen or end in a crash; type 0 is voice
    // and 1 is video.
    centre.post("callOutWithChatter", Value("bob"));  // not a dictionary
    centre.post("callOutWithChatter", Value::object({{"chatter", "bob"}, {"type", 2}}));
    EXPECT_TRUE(calls.empty());

    centre.post("callOutWithChatter", Value::object({{"chatter", "bob"}, {"type", 1}}));
    runUntilIdle();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0]->session->type(), im::CallType::Video);
    EXPECT_EQ(calls[0]->session->chatter(), "bob");
    EXPECT_FALSE(calls[0]->incoming);
    EXPECT_EQ(frame->presentedViewController(), calls[0]);
    EXPECT_EQ(calls[0]->modalPresentationStyle(), ui::ModalPresentationStyle::OverFullScreen);
    // While a call screen is up the frame stops listening, so session events are left to that
    // screen.
    EXPECT_FALSE(frame->listensToCalls());

    // The recorder neither ends the call nor dismisses itself nor announces its close, so the test
    // does these three steps in its place.
    client->calls().endCall(calls[0]->session->sessionId(), im::CallEndReason::Hangup);
    frame->dismissViewController(false);
    runUntilIdle();
    centre.post("callControllerClose");
    // The close notification hands calls back to the frame and returns the audio category to plain
    // playback.
    EXPECT_TRUE(frame->listensToCalls());
    EXPECT_EQ(platform::AudioSession::shared().category(), platform::AudioCategory::Playback);

    // A second call shows that the first one left the frame ready for another.
    centre.post("callOutWithChatter", Value::object({{"chatter", "bob"}, {"type", 0}}));
    runUntilIdle();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1]->session->type(), im::CallType::Voice);
}

TEST_F(MessagingFrameEventsTest, ACallThatCannotStartIsAnAlert) {
    openFrame();
    platform::NotificationCenter::defaultCenter().post("callOutWithChatter",
                                                       Value::object({{"chatter", "nobody"}, {"type", 0}}));
    runUntilIdle();
    EXPECT_TRUE(calls.empty());
    auto alert = frontAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), text("error"));
    // Only the presence of an explanation is checked, since its wording comes from the error.
    EXPECT_FALSE(alert->message().value_or("").empty());
    EXPECT_EQ(alert->buttonTitles(), (std::vector<std::string>{text("ok")}));
}

// Three calls single out the conditions: video in the background is refused, voice is refused
// while the picker flag is set even though the application is active, and voice in the background
// is accepted once the flag is clear. The last shows that the background alone does not refuse a
// call.
TEST_F(MessagingFrameEventsTest, IncomingCallsAreRefusedInTheBackgroundForVideoAndWhileAPickerShows) {
    openFrame();
    ui::Application::shared().enterBackground();
    auto video = bob->calls().startCall("me", im::CallType::Video, 50);
    ASSERT_TRUE(video.session);
    runUntilIdle();
    EXPECT_TRUE(calls.empty());
    // Read on bob's session: the refusal has to reach the caller, who sees it as a hang-up, and
    // not just keep my screen closed.
    EXPECT_EQ(video.session->state(), im::CallState::Disconnected);
    EXPECT_EQ(video.session->endReason(), im::CallEndReason::Hangup);

    platform::UserDefaults::standard().setBool("isShowPicker", true);
    ui::Application::shared().becomeActive();
    auto voice = bob->calls().startCall("me", im::CallType::Voice, 50);
    runUntilIdle();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(voice.session->state(), im::CallState::Disconnected);

    // Clearing the flag also keeps this shared default from staying set after the test.
    platform::UserDefaults::standard().setBool("isShowPicker", false);
    ui::Application::shared().enterBackground();
    auto answered = bob->calls().startCall("me", im::CallType::Voice, 50);
    runUntilIdle();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0]->incoming);
    EXPECT_EQ(calls[0]->session->chatter(), "bob");
    // While the call screen is up the frame hears no calls.
    EXPECT_FALSE(frame->listensToCalls());
}

TEST_F(MessagingFrameEventsTest, WithoutACallScreenTheCallEndsAtOnce) {
    // Empties the opener for this test; the base SetUp assigns it anew.
    ScreenOpeners::shared().callScreen = nullptr;
    openFrame();
    auto ringing = bob->calls().startCall("me", im::CallType::Voice, 50);
    runUntilIdle();
    // With nothing to show the call on, it is ended at once so that bob is not left ringing, and
    // the frame goes on listening for the next call.
    EXPECT_EQ(ringing.session->state(), im::CallState::Disconnected);
    EXPECT_TRUE(frame->listensToCalls());
}

}  // namespace
