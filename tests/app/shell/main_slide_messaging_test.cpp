/*
 * Drives the shell's main slide controller end to end: several messaging clients talk through one
 * in-memory hub, while a fake city server answers its HTTP requests. The fixture signs in "me" as
 * the client under test and puts the controller in a window, and the tests then act through other
 * signed-in devices. Work is queued, so a test acts, pumps the loop with runUntilIdle (plus
 * waitForRequestsToEnd where HTTP is involved) and only then checks. Effects are read back as
 * sound and vibration counts, local notifications, HUD hints, alerts, posted notifications and
 * rows of the contact database. Ringing is limited by time, so tests move the fake clock forward
 * when an earlier ring could hide the result.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/contacts/chat_commands.h"
#include "app/contacts/chat_db_manager.h"
#include "app/contacts/kq_apply_view_controller.h"
#include "app/shell/kq_main_slide_view_controller.h"
#include "app/shell/shell_notifications.h"
#include "platform/bundle/localization.h"
#include "platform/log/log.h"
#include "platform/log/memory_log_sink.h"
#include "platform/messaging/attachment.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/store/user_defaults.h"
#include "tests/app/shell/shell_fixture.h"
#include "tests/app/contacts/remark_file.h"

namespace im = platform::im;
using platform::Value;

namespace {

// Expected wording goes through the same text table as the app, so the tests compare keys and do
// not depend on the language in use.
std::string text(const char* key) { return platform::localizedString(key); }

// "%@" of a text-table entry replaced by the arguments, in order.
std::string formatted(const char* key, std::vector<std::string> arguments) {
    // Once the arguments run out, further "%@" are copied as they stand. With "%@ and %@" and the
    // single argument "x" the result is "x and %@".
    std::string format = text(key), out;
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format.compare(i, 2, "%@") == 0 && next < arguments.size()) {
            out += arguments[next++];
            // Steps over the "@"; the loop's own increment has only moved past the "%".
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

using Row = std::vector<std::optional<std::string>>;  // account, name, remark, group, image

// Owns the controller under test, the extra clients and the counters its observers fill.
// ASSERT_FALSE around a login or registration means success, because those calls return an
// optional error.
class MainSlideMessagingTest : public ShellTest {
protected:
    // Order matters here. Defaults and database are ready before the login, the observers are
    // added after it, and the controller comes last, so that the counters hold only what happens
    // from then on.
    void SetUp() override {
        ShellTest::SetUp();
        auto& defaults = platform::UserDefaults::standard();
        // The same "1024" names the database file in remarkPath() and comes back as the user id in
        // city requests and in notification records, so the three have to change together.
        defaults.setString("userid", "1024");
        // Sound and vibration both start switched on, which is why the first message in a test can
        // be expected to give one of each.
        defaults.setString("playsound", "0");
        defaults.setString("playvibration", "0");
        // The apply list is a process-wide shared object, so entries of an earlier test would
        // still be in it; TearDown clears it again for the next one.
        KQ_ApplyViewController::shareController()->clear();
        ChatDBManager::getChatDBManager().initDB();
        remarkFile({});

        ASSERT_FALSE(hub->registerAccount("me", "me-pw"));
        ASSERT_FALSE(login(client, "me", "me-pw"));
        buddy = device("friend");

        auto& center = platform::NotificationCenter::defaultCenter();
        center.addObserver(this, kRefreshUnreadMessageCountNotification, [this](const platform::Notification&) { ++refreshes; });
        center.addObserver(this, kLoginStateChangeNotification,
                           [this](const platform::Notification& n) { loginStates.push_back(n.object); });

        platform::UserDefaults::standard().setString("pos", "380700");
        frame = std::make_shared<KQ_MainSlideViewController>();
        navigation = std::make_shared<ui::NavigationController>(frame);
        window->setRootViewController(navigation);
        runUntilIdle();
        // What the home page asks for as it appears is not the frame's.
        waitForRequestsToEnd();
        // Tests check exact request counts, such as a single group request, so the start-up
        // traffic has to be dropped after it has ended and not before.
        city.clearRequests();
        refreshes = 0;
    }
    // The observers capture this fixture, so they go first. The window then lets go of the
    // navigation controller before the last references to the frame are dropped, and the frame
    // goes before the other clients.
    void TearDown() override {
        platform::NotificationCenter::defaultCenter().removeObserver(this);
        window->setRootViewController(nullptr);
        navigation.reset();
        frame.reset();
        // This list and the buddy and service pointers share ownership of the same clients, so a
        // client is released only when both the list and its named pointer are cleared.
        devices.clear();
        buddy.reset();
        service.reset();
        KQ_ApplyViewController::shareController()->clear();
        ShellTest::TearDown();
    }

    im::OptionalError login(const std::shared_ptr<im::Client>& c, const std::string& name, const std::string& password) {
        // Starts as an error so that a callback that never arrives counts as a failed login and
        // not as a successful one.
        im::OptionalError result = im::Error{-1, "no answer"};
        c->account().login(name, password, [&](const Value&, const im::OptionalError& e) { result = e; });
        runUntilIdle();
        return result;
    }

    // Another device on the hub, signed in as `name` (registered when new).
    std::shared_ptr<im::Client> device(const std::string& name) {
        // The password is derived from the name. "me", registered in SetUp with "me-pw", follows
        // the same pattern, so device("me") signs in to that existing account as a second device.
        if (!hub->hasAccount(name)) {
            EXPECT_FALSE(hub->registerAccount(name, name + "-pw"));
        }
        im::ClientOptions options;
        // The count of devices made so far keeps the stores apart even when two devices share a
        // name. The buddy, made first, gets "chatstore-friend-0".
        options.storeRoot = home.file("Library/chatstore-" + name + "-" + std::to_string(devices.size()));
        auto c = im::Client::create(im::HubTransport::create(hub), options);
        // Keeps the client alive until TearDown, even if the test drops the returned pointer.
        devices.push_back(c);
        EXPECT_FALSE(login(c, name, name + "-pw"));
        return c;
    }

    void send(const std::shared_ptr<im::Client>& from, const std::string& to, std::shared_ptr<im::MessageBody> body,
              bool group = false, Value ext = {}) {
        auto m = im::Message::create(to, {std::move(body)});
        m->setIsGroup(group);
        // The default Value is no object and leaves the message without an extension, while an
        // empty object is still set. The command test sends both forms.
        if (ext.isObject()) m->setExt(ext);
        from->chat().sendMessage(m);
        runUntilIdle();
    }
    void sendText(const std::string& words) { send(buddy, "me", im::MessageBody::text(words)); }
    // A contact command from the messaging service's account.
    void command(Value ext) {
        // The service account signs in with the first command and is then reused, so tests without
        // commands have no such device.
        if (!service) service = device(ChatCommandApplier::serviceAccount());
        send(service, "me", im::MessageBody::command("server"), false, std::move(ext));
    }

    im::Group createGroup(const std::shared_ptr<im::Client>& owner, const std::string& subject, im::GroupStyle style,
                          std::vector<std::string> invitees) {
        // If the creation fails, the expectation below records it and an empty group is returned,
        // so the test goes on to its other checks without reading an empty optional.
        std::optional<im::Group> made;
        owner->groups().createGroup(subject, "", invitees, "welcome", {style, 200},
                                    [&](const std::optional<im::Group>& g, const im::OptionalError&) { made = g; });
        runUntilIdle();
        EXPECT_TRUE(made);
        return made.value_or(im::Group{});
    }

    // The option is read back because later checks on notification text would be misleading if the
    // update had not taken hold. A failed ASSERT leaves only this helper; the calling test carries
    // on.
    void setDisplayStyle(int style) {
        auto options = client->account().pushOptions();
        options.displayStyle = style;
        client->account().updatePushOptions(options, nullptr);
        runUntilIdle();
        ASSERT_EQ(client->account().pushOptions().displayStyle, style);
    }

    int sounds() const { return client->device().newMessageSoundCount(); }
    int vibrations() const { return client->device().vibrationCount(); }
    // Returns a copy of what has been presented so far, oldest first. The list keeps growing
    // within a test, so checks use an index or back() for the newest entry.
    static std::vector<platform::LocalNotification> notifications() {
        return ui::Application::shared().presentedLocalNotifications();
    }
    // HUDs without a label are left out, so an exact comparison covers only the hints that carry
    // text.
    static std::vector<std::string> hints() {
        std::vector<std::string> out;
        for (auto& hud : ui::ProgressHUD::visibleHUDs())
            if (hud->labelText()) out.push_back(*hud->labelText());
        return out;
    }

    // --- the contact database's remark file, as the login downloads it ---
    std::string remarkPath() const { return home.file("Library/chatstore/1024.db"); }
    void remarkFile(const std::vector<Row>& rows) { writeRemarkFile(remarkPath(), rows); }
    std::vector<std::vector<std::string>> rows() { return readRemarkFile(remarkPath()); }

    std::shared_ptr<KQ_MainSlideViewController> frame;
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<im::Client> buddy;
    std::shared_ptr<im::Client> service;
    // Holds the buddy, the service device and the devices that tests add, in order of creation.
    std::vector<std::shared_ptr<im::Client>> devices;
    // Counts unread-count notifications. Tests that need to attribute a refresh to one action set
    // it back to 0 just before that action.
    int refreshes = 0;
    // The object of each login state notification in order of arrival; signing off is expected to
    // add a single false.
    std::vector<Value> loginStates;
};

using Rows = std::vector<std::vector<std::string>>;

}  // namespace

// --- New messages ---

TEST_F(MainSlideMessagingTest, AMessageRingsAtMostOnceEveryThreeSeconds) {
    auto sink = std::make_shared<platform::MemoryLogSink>();
    auto guard = platform::installLogSink(sink);

    sendText("one");
    EXPECT_EQ(sounds(), 1);
    EXPECT_EQ(vibrations(), 1);
    EXPECT_GT(refreshes, 0);  // the unread count changed

    // At 2.9 seconds the message stays silent and at 3.0 the next one rings, so the limit itself
    // already allows a ring. It also shows that the silent message did not restart the wait:
    // counted from there, only 0.1 seconds would have passed.
    advance(2.9);
    sendText("two");
    EXPECT_EQ(sounds(), 1);
    EXPECT_EQ(vibrations(), 1);
    EXPECT_TRUE(sink->contains("skip ringing & vibration"));

    advance(0.1);  // three seconds after the last ring
    sendText("three");
    EXPECT_EQ(sounds(), 2);
    EXPECT_EQ(vibrations(), 2);
    EXPECT_TRUE(notifications().empty());

    // Each switch on its own: "0" is on, anything else (or nothing) off.
    auto& defaults = platform::UserDefaults::standard();
    // Covers both ways of being off, another value and a missing key. The clock moves three
    // seconds before each message, so silence can only come from the switches and not from the
    // ring limit.
    defaults.setString("playsound", "1");
    defaults.removeObject("playvibration");
    advance(3);
    sendText("four");
    EXPECT_EQ(sounds(), 2);
    EXPECT_EQ(vibrations(), 2);
    defaults.setString("playvibration", "0");
    advance(3);
    sendText("five");
    EXPECT_EQ(sounds(), 2);
    EXPECT_EQ(vibrations(), 3);
}

TEST_F(MainSlideMessagingTest, InTheBackgroundAMessageIsALocalNotificationShapedByTheDisplayStyle) {
    // In the background the notification brings its own sound, so the device's sound count is
    // expected to stay at 0.
    ui::Application::shared().enterBackground();
    sendText("hello");
    EXPECT_EQ(sounds(), 0);
    ASSERT_EQ(notifications().size(), 1u);
    auto plain = notifications()[0];
    EXPECT_EQ(plain.alertBody, text("receiveMessage"));  // display style 0: nothing of the message
    EXPECT_EQ(plain.soundName, platform::kLocalNotificationDefaultSound);
    EXPECT_EQ(plain.alertAction, text("open"));
    EXPECT_EQ(plain.fireDate, now());
    EXPECT_TRUE(plain.timeZone);

    // With style 1 the body becomes "sender:content", and "sender(group):content" for a group the
    // client knows.
    setDisplayStyle(1);
    sendText("hello again");
    send(buddy, "me", im::MessageBody::location(1, 2, "somewhere"));
    EXPECT_EQ(sounds(), 0);
    auto club = createGroup(buddy, "Club", im::GroupStyle::PrivateOnlyOwnerInvite, {"me"});
    send(buddy, club.groupId, im::MessageBody::text("to all"), true);
    // One notification from the first message, two from the one-to-one messages and one from the
    // group message make 4, so the invitation to the group added none.
    ASSERT_EQ(notifications().size(), 4u);
    EXPECT_EQ(notifications()[1].alertBody, "friend:hello again");
    EXPECT_EQ(notifications()[2].alertBody, "friend:" + text("message.location"));
    EXPECT_EQ(notifications()[3].alertBody, "friend(Club):to all");

    // Kinds the hub need not carry: built here and handed over as received.
    const struct {
        std::shared_ptr<im::MessageBody> body;
        std::string expected;
    } kinds[] = {
        {im::MessageBody::image(im::Attachment::remote("/f/p.jpg", "p.jpg", 10)), "friend:" + text("message.image")},
        {im::MessageBody::video(im::Attachment::remote("/f/v.mp4", "v.mp4", 10)), "friend:" + text("message.vidio")},
        {im::MessageBody::voice(im::Attachment::remote("/f/a.amr", "a.amr", 10)), "friend:" + text("message.voice")},
        {im::MessageBody::file(im::Attachment::remote("/f/d.pdf", "d.pdf", 10)), text("receiveMessage")},
    };
    for (const auto& kind : kinds) {
        auto m = im::Message::create("me", {kind.body});
        // These messages never travel through the hub, so the sender and the conversation have to
        // be filled in by hand.
        m->setFrom("friend");
        m->setConversationChatter("friend");
        frame->showNotificationWithMessage(m);
        EXPECT_EQ(notifications().back().alertBody, kind.expected);
    }
    // A group the client does not know: the sender alone.
    auto stranger = im::Message::create("g-unknown", {im::MessageBody::text("hi")});
    stranger->setIsGroup(true);
    stranger->setFrom("friend");
    stranger->setGroupSenderName("friend");
    stranger->setConversationChatter("g-unknown");
    frame->showNotificationWithMessage(stranger);
    EXPECT_EQ(notifications().back().alertBody, "friend:hi");
}

TEST_F(MainSlideMessagingTest, AMessageOfAnIgnoredGroupGivesNeitherSoundNorNotification) {
    auto club = createGroup(buddy, "Club", im::GroupStyle::PrivateOnlyOwnerInvite, {"me"});
    // The invitation itself rings. Without this step the silence checked below could come from the
    // three-second limit instead of the ignored group.
    advance(3);
    const int before = sounds();
    client->groups().ignoreGroupPushNotification(club.groupId, true, nullptr);
    // The ignore setting takes effect through the queue; the assertion after it makes sure it is
    // in place before any message is sent.
    runUntilIdle();
    ASSERT_FALSE(frame->needShowNotification(club.groupId));

    send(buddy, club.groupId, im::MessageBody::text("quiet"), true);
    EXPECT_EQ(sounds(), before);
    ui::Application::shared().enterBackground();
    send(buddy, club.groupId, im::MessageBody::text("still quiet"), true);
    EXPECT_TRUE(notifications().empty());
    // A one-to-one message is not held back by it.
    sendText("direct");
    EXPECT_EQ(notifications().size(), 1u);
}

// A friend request differs from a message here: in the background it both rings and presents a
// notification, where a message only presents one.
TEST_F(MainSlideMessagingTest, AFriendRequestInTheBackgroundRingsAndNotifies) {
    ui::Application::shared().enterBackground();
    EXPECT_FALSE(buddy->buddies().sendBuddyRequest("me", "hi"));
    runUntilIdle();
    EXPECT_EQ(sounds(), 1);
    ASSERT_EQ(notifications().size(), 1u);
    EXPECT_EQ(notifications()[0].alertBody, formatted("friend.somebodyAddWithName", {"friend"}));
    EXPECT_EQ(notifications()[0].alertAction, text("open"));
    EXPECT_EQ(refreshes, 1);

    // While active: the ring rule alone.
    ui::Application::shared().enterForeground();
    // The clock is not moved after the first request, so this one falls within the ring limit. The
    // notification count stays at the 1 left from the background part.
    auto other = device("other");
    EXPECT_FALSE(other->buddies().sendBuddyRequest("me", ""));
    runUntilIdle();
    EXPECT_EQ(sounds(), 1);  // within three seconds of the last ring
    EXPECT_EQ(notifications().size(), 1u);
}

// --- Command messages ---

TEST_F(MainSlideMessagingTest, CommandsChangeTheContactDatabaseOncePerId) {
    // Account "a" has two rows, one in group "g1" and one under "0", so the checks can tell
    // changes by account from changes by account and group.
    remarkFile({{"a", "A", "ra", "g1", "a.png"},
                {"b", "B", "rb", "g1", "b.png"},
                {"a", "A", "", "0", "a.png"},
                {"c", "C", "rc", "g2", "c.png"}});

    // A nickname and photo change reaches every row of the account.
    command(Value::object({{"msgId", "m1"}, {"operType", "3"}, {"userVNo", "a"}, {"nickname", "Ann"}, {"photo", "n.png"}}));
    EXPECT_EQ(rows(), (Rows{{"a", "Ann", "ra", "g1", "n.png"},
                            {"b", "B", "rb", "g1", "b.png"},
                            {"a", "Ann", "", "0", "n.png"},
                            {"c", "C", "rc", "g2", "c.png"}}));
    // The same id again changes nothing, even with other values.
    command(Value::object({{"msgId", "m1"}, {"operType", 3}, {"userVNo", "a"}, {"nickname", "Other"}, {"photo", "x"}}));
    EXPECT_EQ(rows()[0][1], "Ann");

    // A member's nickname in one group; without a group nothing is written
    // but the id is taken.
    command(Value::object({{"msgId", "m2"}, {"operType", 2}, {"nickname", "Bee"}, {"userVNo", "b"}}));
    EXPECT_EQ(rows().size(), 4u);
    EXPECT_EQ(rows()[1][2], "rb");
    // Now complete, but "m2" was used up by the command before it, so the remark stays "rb". The
    // same fields under "m3" then go through, which shows that the id alone held this one back.
    command(Value::object({{"msgId", "m2"}, {"operType", 2}, {"groupId", "g1"}, {"nickname", "Bee"}, {"userVNo", "b"}}));
    EXPECT_EQ(rows()[1][2], "rb");
    command(Value::object({{"msgId", "m3"}, {"operType", 2}, {"groupId", "g1"}, {"nickname", "Bee"}, {"userVNo", "b"}}));
    // The nickname from this command goes into the remark column (index 2), while a type 3 command
    // writes the name column (index 1).
    EXPECT_EQ(rows()[1][2], "Bee");

    // Removed members: an empty list is one deletion for the empty account.
    command(Value::object({{"msgId", "m4"}, {"operType", 4}, {"groupId", "g1"}, {"userVNos", ""}}));
    EXPECT_EQ(rows().size(), 4u);
    // The list is split at commas and matched together with the group: both "g1" rows go, while
    // the row of "a" under "0" stays.
    command(Value::object({{"msgId", "m5"}, {"operType", "4"}, {"groupId", "g1"}, {"userVNos", "a,b"}}));
    EXPECT_EQ(rows(), (Rows{{"a", "Ann", "", "0", "n.png"}, {"c", "C", "rc", "g2", "c.png"}}));

    // Unknown types and empty extensions: nothing, the former's id kept.
    command(Value::object({{"msgId", "m6"}, {"operType", 9}}));
    command(Value::object());
    send(buddy, "me", im::MessageBody::command("bare"));
    ASSERT_TRUE(frame->msgDic());
    // The two commands without an id added nothing, so the set holds exactly the six ids sent,
    // including that of the unknown type.
    EXPECT_EQ(*frame->msgDic(), (std::set<std::string>{"m1", "m2", "m3", "m4", "m5", "m6"}));
    EXPECT_EQ(sounds(), 0);  // commands never ring
}

TEST_F(MainSlideMessagingTest, AContactCommandFromAResidentChangesNothing) {
    remarkFile({{"a", "A", "", "0", "a.png"}});
    send(buddy, "me", im::MessageBody::command("server"), false,
         Value::object({{"msgId", "f1"}, {"operType", 3}, {"userVNo", "a"}, {"nickname", "Forged"}, {"photo", "x.png"}}));
    EXPECT_EQ(rows(), (Rows{{"a", "A", "", "0", "a.png"}}));
    // The id must stay free as well. If it were recorded, a later command from the service account
    // with the same id would be skipped as a repeat.
    EXPECT_FALSE(frame->msgDic() && frame->msgDic()->contains("f1"));
}

TEST_F(MainSlideMessagingTest, ACommandWithoutIdIsAppliedEachTime) {
    remarkFile({{"a", "A", "", "0", ""}});
    command(Value::object({{"operType", 3}, {"userVNo", "a"}, {"nickname", "One"}, {"photo", ""}}));
    EXPECT_EQ(rows()[0][1], "One");
    command(Value::object({{"operType", 3}, {"userVNo", "a"}, {"nickname", "Two"}, {"photo", ""}}));
    EXPECT_EQ(rows()[0][1], "Two");
    ASSERT_TRUE(frame->msgDic());
    // The set exists but holds no entry. If a missing id were stored as an empty one, the second
    // command would have been taken for a repeat.
    EXPECT_TRUE(frame->msgDic()->empty());
}

TEST_F(MainSlideMessagingTest, MembersChangedReloadsTheGroupFromTheCityServer) {
    remarkFile({{"a", "A", "", "g1", ""}, {"z", "Z", "", "g1", ""}});
    // The reply depends on the group asked for: "g1" gives a list, "one" a single object, and
    // anything else a result of "1".
    city.route("POST", "/city/city/groupuser.cw", [](const FakeHttpRequest& r) {
        if (r.formField("model.group_code") == "g1")
            return FakeHttpReply::json(R"({"result":"0","item":[
                {"model.user_account":"a","model.username":"Anna","model.remark":"NULL","model.image":"a2.png","model.gourpid":"x"},
                {"model.user_account":"n","model.username":"New","model.remark":"nn","model.image":null}]})");
        if (r.formField("model.group_code") == "one")
            return FakeHttpReply::json(R"({"result":"2","item":{"x":1},"model.user_account":"solo","model.username":"S"})");
        return FakeHttpReply::json(R"({"result":"1","item":[{"model.user_account":"bad"}]})");
    });
    auto sink = std::make_shared<platform::MemoryLogSink>();
    auto guard = platform::installLogSink(sink);

    command(Value::object({{"msgId", "1"}, {"operType", 1}, {"groupId", "g1"}}));
    command(Value::object({{"msgId", "1"}, {"operType", 1}, {"groupId", "g1"}}));  // a repeat asks nothing
    command(Value::object({{"msgId", "2"}, {"operType", 1}}));                       // no group: nothing asked
    waitForRequestsToEnd();
    // Three commands led to one request: the repeat stops at its id and the third at its missing
    // group.
    ASSERT_EQ(city.requestCount(), 1u);
    auto request = city.requests()[0];
    EXPECT_EQ(request.query, "operate=getgroupusers");
    EXPECT_EQ(request.formField("model.group_code"), "g1");
    EXPECT_EQ(request.formField("model.user_id"), "1024");
    // Members in the reply are updated or added, under the asked group; the others stay.
    EXPECT_EQ(rows(), (Rows{{"a", "Anna", "", "g1", "a2.png"}, {"z", "Z", "", "g1", ""}, {"n", "New", "nn", "g1", ""}}));

    // A single object stands for the whole reply as the one row.
    command(Value::object({{"msgId", "3"}, {"operType", 1}, {"groupId", "one"}}));
    waitForRequestsToEnd();
    // Since "item" is an object and not a list, the row is read from the top level of the reply.
    // The "x" inside the item is ignored and the group is the one asked for.
    EXPECT_EQ(rows().back(), (std::vector<std::string>{"solo", "S", "", "one", ""}));

    // "result" 1: logged, nothing written.
    const auto before = rows();
    command(Value::object({{"msgId", "4"}, {"operType", 1}, {"groupId", "other"}}));
    waitForRequestsToEnd();
    EXPECT_EQ(rows(), before);
    // The log line shows that the reply arrived and was turned down, so the unchanged rows are not
    // simply due to a request that was never made.
    EXPECT_TRUE(sink->contains("获取失败"));

    // No reply at all: nothing.
    city.route("POST", "/city/city/groupuser.cw", FakeHttpReply::drop());
    command(Value::object({{"msgId", "5"}, {"operType", 1}, {"groupId", "g1"}}));
    waitForRequestsToEnd();
    EXPECT_EQ(rows(), before);
}

// --- Friends ---

TEST_F(MainSlideMessagingTest, AnAnswerToAFriendRequestIsRecordedWithTheFriendsProfile) {
    // The alias differs from both the old and the new name, so a refresh that overwrote it would
    // show up.
    remarkFile({{"friend", "old name", "my alias", "0", "old.png"}});
    city.route("POST", "/city/city/kqmuser.cw", [](const FakeHttpRequest& r) {
        const auto account = r.formField("model.user_account").value_or("");
        if (account == "friend")
            return FakeHttpReply::json(R"({"result":"0","model.user_account":"friend","model.user_name":"小明","model.extend3":"/img/f.png"})");
        if (account == "other")
            return FakeHttpReply::json(R"({"result":"0","model.user_name":"null","model.extend3":"NULL"})");
        return FakeHttpReply::json(R"({"result":"1"})");
    });

    EXPECT_FALSE(client->buddies().sendBuddyRequest("friend", ""));
    runUntilIdle();
    EXPECT_FALSE(buddy->buddies().acceptBuddyRequest("me"));
    runUntilIdle();
    waitForRequestsToEnd();
    // The home page recounts its badges as the unread counts change; only
    // the profile requests are the frame's.
    auto profileRequests = [this] {
        size_t n = 0;
        // The comparison adds 1 for a match and 0 otherwise. Requests are not cleared between the
        // three friends, so the total grows from 1 to 3.
        for (auto& r : city.requests()) n += r.query == "operate=getuserinfobyaccount";
        return n;
    };
    ASSERT_EQ(profileRequests(), 1u);

    auto& db = ChatDBManager::getChatDBManager();
    auto record = db.getNotification(std::string("friend"));
    ASSERT_TRUE(record);
    // The record joins the fetched name with the accepted wording and carries "2"; the refusal
    // further down carries "3".
    EXPECT_EQ(*record, (NotiDBModel{"friend", "/img/f.png", "小明", "小明已同意您的请求", "2", "1024"}));
    // The profile is refreshed; the user's own alias for the friend stays.
    EXPECT_EQ(rows(), (Rows{{"friend", "小明", "my alias", "0", "/img/f.png"}}));
    // The shared new-friends list shows the record.
    auto& list = KQ_ApplyViewController::shareController()->dataSource();
    ASSERT_EQ(list.size(), 1u);
    ASSERT_TRUE(std::holds_alternative<NotiDBModel>(list[0]));
    EXPECT_EQ(std::get<NotiDBModel>(list[0]).content, "小明已同意您的请求");

    // A refusal, from a profile without its fields: the asked account keeps the record.
    auto other = device("other");
    EXPECT_FALSE(client->buddies().sendBuddyRequest("other", ""));
    runUntilIdle();
    EXPECT_FALSE(other->buddies().rejectBuddyRequest("me", "no"));
    runUntilIdle();
    waitForRequestsToEnd();
    auto refused = db.getNotification(std::string("other"));
    ASSERT_TRUE(refused);
    // The reply holds "null" and "NULL" as text and no account. Both texts are stored as empty,
    // the account comes from the request, and the content starts without a name.
    EXPECT_EQ(*refused, (NotiDBModel{"other", "", "", "已拒绝您的请求", "3", "1024"}));
    // A row is added even for a refusal, with an empty alias and the group "0".
    EXPECT_EQ(rows().back(), (std::vector<std::string>{"other", "", "", "0", ""}));

    // A failed fetch writes nothing.
    auto third = device("third");
    EXPECT_FALSE(client->buddies().sendBuddyRequest("third", ""));
    runUntilIdle();
    EXPECT_FALSE(third->buddies().acceptBuddyRequest("me"));
    runUntilIdle();
    waitForRequestsToEnd();
    // The third profile was asked for, so the missing row is the result of its failed reply and
    // not of a skipped request.
    EXPECT_EQ(profileRequests(), 3u);
    EXPECT_EQ(db.getNotification(std::string("third"))->useraccount.value_or(""), "");
    EXPECT_EQ(rows().size(), 2u);
}

TEST_F(MainSlideMessagingTest, ARemovedFriendTakesTheConversationAlong) {
    EXPECT_FALSE(client->buddies().sendBuddyRequest("friend", ""));
    runUntilIdle();
    EXPECT_FALSE(buddy->buddies().acceptBuddyRequest("me"));
    runUntilIdle();
    waitForRequestsToEnd();
    // Gives the conversation something to exist for; the check after it makes sure there is one to
    // lose.
    sendText("before");
    ASSERT_EQ(client->chat().conversations().size(), 1u);
    // Becoming friends and the message may already have refreshed the count, so it restarts here
    // to catch only the removal.
    refreshes = 0;

    EXPECT_FALSE(buddy->buddies().removeBuddy("me", true));
    runUntilIdle();
    EXPECT_TRUE(client->chat().conversations().empty());
    EXPECT_GT(refreshes, 0);
}

// --- Groups ---

TEST_F(MainSlideMessagingTest, GroupEventsRingAlertOrHint) {
    // Invited: a ring.
    createGroup(buddy, "Club", im::GroupStyle::PrivateOnlyOwnerInvite, {"me"});
    EXPECT_EQ(sounds(), 1);

    // Someone applies to the user's group: a ring.
    auto open = createGroup(client, "Mine", im::GroupStyle::PublicJoinNeedApproval, {});
    // Moves past the ring for the invitation, so that the application can ring on its own.
    advance(3);
    auto other = device("other");
    other->groups().applyToJoinPublicGroup(open.groupId, "Mine", "let me", nullptr);
    runUntilIdle();
    EXPECT_EQ(sounds(), 2);

    // An invitee refuses: the plain message alert.
    auto mine = createGroup(client, "Ours", im::GroupStyle::PrivateOnlyOwnerInvite, {"other"});
    EXPECT_FALSE(other->groups().rejectInvitation(mine.groupId, "me", "busy"));
    runUntilIdle();
    auto dialog = ui::Driver::frontDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->dialogMessage(), formatted("friend.beRefusedToAdd", {"other"}));
    // Closes the alert so that it is not left in front for the steps that follow.
    ASSERT_TRUE(driver.pressAlertButton(0));

    // The user's application is accepted: a hint with the group's name.
    auto closed = createGroup(buddy, "Closed", im::GroupStyle::PublicJoinNeedApproval, {});
    client->groups().applyToJoinPublicGroup(closed.groupId, "Closed", "", nullptr);
    runUntilIdle();
    EXPECT_FALSE(buddy->groups().acceptApplication(closed.groupId, "Closed", "me"));
    runUntilIdle();
    EXPECT_EQ(hints(), (std::vector<std::string>{formatted("group.agreedToJoin", {"Closed"})}));
}

// --- Account and connection ---

TEST_F(MainSlideMessagingTest, AFailedLoginAsksWhetherToWaitOrLogOut) {
    // Puts an entry in the shared list, so that finding it empty after the log-out shows it was
    // cleared.
    KQ_ApplyViewController::shareController()->addNewApply(
        Value::object({{"username", "someone"}, {"applyStyle", 0}, {"applyMessage", "hi"}}));
    // The client is already signed in, so the failed attempt meets a live session. The alert
    // decides what becomes of that session.
    client->account().login("me", "wrong", nullptr);
    runUntilIdle();
    auto alert = std::dynamic_pointer_cast<ui::AlertView>(ui::Driver::frontDialog());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->tag(), 99);
    EXPECT_EQ(alert->title(), text("prompt"));
    EXPECT_EQ(alert->message(), text("reconnection.retry"));
    EXPECT_EQ(alert->buttonTitles(), (std::vector<std::string>{text("reconnection.wait"), text("logout")}));

    // Waiting leaves the user signed in.
    ASSERT_TRUE(driver.pressAlertButton(text("reconnection.wait")));
    runUntilIdle();
    EXPECT_TRUE(client->account().isLoggedIn());
    EXPECT_TRUE(loginStates.empty());

    client->account().login("me", "wrong", nullptr);
    runUntilIdle();
    ASSERT_TRUE(driver.pressAlertButton(text("logout")));
    // Pressing the button only starts the log-off. The login state is posted from the queue, which
    // has not run yet at this point.
    EXPECT_TRUE(loginStates.empty());  // only once the log-off is done
    runUntilIdle();
    EXPECT_FALSE(client->account().isLoggedIn());
    EXPECT_TRUE(KQ_ApplyViewController::shareController()->dataSource().empty());
    EXPECT_EQ(loginStates, (std::vector<Value>{Value(false)}));
}

TEST_F(MainSlideMessagingTest, ALoginElsewhereSignsOffAndTheFrameLeavesTheClientOnceAcknowledged) {
    // A second sign-in to the same account ends the first one, and the client is logged out before
    // anyone touches the alert.
    auto tablet = device("me");
    runUntilIdle();
    EXPECT_FALSE(client->account().isLoggedIn());
    auto alert = std::dynamic_pointer_cast<ui::AlertView>(ui::Driver::frontDialog());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->tag(), 100);
    EXPECT_EQ(alert->title(), text("prompt"));
    EXPECT_EQ(alert->message(), text("loginAtOtherDevice"));
    EXPECT_EQ(alert->buttonTitles(), (std::vector<std::string>{text("ok")}));
    EXPECT_TRUE(loginStates.empty());

    ASSERT_TRUE(driver.pressAlertButton(text("ok")));
    // Unlike the log-out above, this is posted within the button press itself, as the client is
    // already signed off.
    EXPECT_EQ(loginStates, (std::vector<Value>{Value(false)}));

    // No longer a delegate: a message after signing in again does not ring.
    ASSERT_FALSE(login(client, "me", "me-pw"));
    sendText("are you there");
    // The login succeeded and the message was sent, so the missing ring comes from the controller
    // no longer listening to the client.
    EXPECT_EQ(sounds(), 0);
}

TEST_F(MainSlideMessagingTest, RemovalFromTheServerEndsInTheEntryPage) {
    ASSERT_TRUE(hub->removeAccount("me"));
    runUntilIdle();
    auto alert = std::dynamic_pointer_cast<ui::AlertView>(ui::Driver::frontDialog());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->tag(), 101);
    EXPECT_EQ(alert->message(), text("loginUserRemoveFromServer"));
    EXPECT_EQ(alert->buttonTitles(), (std::vector<std::string>{text("ok")}));
    ASSERT_TRUE(driver.pressAlertButton(0));
    EXPECT_EQ(loginStates, (std::vector<Value>{Value(false)}));

    // Still a delegate: the next session's messages ring.
    ASSERT_FALSE(hub->registerAccount("me", "me-pw"));
    ASSERT_FALSE(login(client, "me", "me-pw"));
    sendText("welcome back");
    EXPECT_EQ(sounds(), 1);
}

TEST_F(MainSlideMessagingTest, ReconnectionShowsItsHints) {
    ASSERT_TRUE(hub->dropConnection("me"));
    runUntilIdle();
    EXPECT_EQ(hints(), (std::vector<std::string>{text("reconnection.ongoing")}));
    ASSERT_TRUE(hub->restoreConnection("me"));
    runUntilIdle();
    EXPECT_EQ(hints().back(), text("reconnection.success"));

    // The failure is handed straight to the controller, since restoring the connection on the hub
    // gave the successful ending.
    frame->didAutoReconnectFinished(im::Error{1, "down"});
    EXPECT_EQ(hints().back(), text("reconnection.fail"));
}

TEST_F(MainSlideMessagingTest, AReleasedFrameHearsNothingMore) {
    window->setRootViewController(nullptr);
    navigation.reset();
    // The window, the navigation controller and the fixture each hold the frame. Once they let go
    // it must expire; a remaining owner, such as a callback that captured it strongly, would make
    // the assertion fail.
    std::weak_ptr<KQ_MainSlideViewController> gone = frame;
    frame.reset();
    runUntilIdle();
    ASSERT_TRUE(gone.expired());
    sendText("anyone?");
    EXPECT_EQ(sounds(), 0);
}

namespace {

TEST_F(MainSlideMessagingTest, ARecallWithNoMessageHomeIsCarriedOutForItsSenderOnly) {
    sendText("说错了");
    auto conversation = client->chat().conversationForChatter("friend", false);
    const std::string id = conversation->latestMessage()->messageId();
    // The extension names "friend" as the sender, and the stranger sends exactly the same one.
    // That it has no effect shows that the real sender of the command counts and not this field.
    const Value ext = Value::object({{"command", Value("withdraw")}, {"messageId", Value(id)}, {"uuid", Value("friend")}});
    auto stranger = device("stranger");
    send(stranger, "me", im::MessageBody::command("withdraw"), false, ext);
    // Checked between the two commands, so the later disappearance can only be the work of the
    // buddy's own recall.
    EXPECT_TRUE(conversation->loadMessage(id));
    send(buddy, "me", im::MessageBody::command("withdraw"), false, ext);
    EXPECT_FALSE(conversation->loadMessage(id));
    // A recall is no contact command: no id is recorded for it.
    EXPECT_TRUE(!frame->msgDic() || frame->msgDic()->empty());
}

}  // namespace
