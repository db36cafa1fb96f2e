/*
 * Drives the launched application delegate through login, friend, group and life-cycle events and
 * checks what reaches the alerts, the stores, the log, the fake city server and the messaging
 * bridge. Events arrive in two ways: from clients on the fixture's hub, which need runUntil
 * because the answer comes later, or by calling a delegate callback directly. Version tests set
 * the server's reply first, then report a login and wait for the request to finish. Alerts, the
 * log, recorded requests and the pending list are shared within a test, so they are cleared or
 * counted between steps.
 */
#include "app/shell/app_delegate.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/common/user_info.h"
#include "app/common/user_utils.h"
#include "app/shell/shell_notifications.h"
#include "platform/messaging/group.h"
#include "tests/app/shell/app_delegate_fixture.h"

namespace {

using platform::Value;
namespace im = platform::im;

// These are bare paths. The operation travels in the query as "operate=...", which requestsTo
// matches separately.
constexpr const char* kVersionPath = "/city/vurizado/mobile/wapuser.cw";
constexpr const char* kUserPath = "/city/city/kqmuser.cw";
constexpr const char* kGroupUserPath = "/city/city/groupuser.cw";

// Adds to the fixture a version reply that can be changed at any time, bundles with a chosen
// version, and further accounts on the same hub.
class AppDelegateMessaging : public AppDelegateTest {
protected:
    void SetUp() override {
        AppDelegateTest::SetUp();
        // The handler looks the reply up at request time, so this one route serves every later
        // setVersionReply. An empty optional drops the connection, which stands for no answer at
        // all. The lock allows the handler to run on a different thread from the test.
        city.route("POST", kVersionPath, [this](const FakeHttpRequest&) {
            std::lock_guard lock(replyMutex);
            return versionReply ? FakeHttpReply::json(*versionReply) : FakeHttpReply::drop();
        });
    }

    // Launched from a bundle of the given version and identifier.
    void launchVersion(const std::string& version, const std::string& identifier = "com.morvane.vimbo") {
        // Held in a member so that it outlasts this call, as the delegate is built from a
        // reference to it. A second launch replaces the bundle, so the running delegate is ended
        // first with endProcess.
        bundle = makeBundle(version, identifier);
        launch({}, bundle.get());
        advance(1);
    }

    // The version check that a successful automatic login starts.
    void checkVersion(std::optional<std::string> reply) {
        // The reply has to be in place before the login is reported, because that report sends the
        // request. Old requests are cleared so that the wait below counts this check alone.
        setVersionReply(std::move(reply));
        city.clearRequests();
        delegate->didAutoLogin(Value::object({{"username", "13800000001"}}), std::nullopt);
        // A failed ASSERT leaves just this helper; the calling test runs on.
        ASSERT_TRUE(city.waitForRequests(1, 5));
        waitForRequestsToEnd();
    }

    void setVersionReply(std::optional<std::string> reply) {
        std::lock_guard lock(replyMutex);
        versionReply = std::move(reply);
    }

    // Fetches the standard defaults anew on each call, so after resetStandard it reads the
    // reloaded store. No value means that the key is absent, which differs from an empty address.
    std::optional<std::string> downUrl() { return platform::UserDefaults::standard().stringForKey("downUrl"); }

    // The query must equal "operate=" plus the operation exactly; a request with further query
    // parameters would not be found.
    std::vector<FakeHttpRequest> requestsTo(const std::string& path, const std::string& operation) const {
        std::vector<FakeHttpRequest> found;
        for (const auto& request : city.requests())
            if (request.path == path && request.query == "operate=" + operation) found.push_back(request);
        return found;
    }

    // The pending applications in the new-friends list, newest first.
    static std::vector<ApplyEntity> pendingApplications() {
        // The list holds a variant, and entries of its other kinds are skipped, so indexes here
        // count pending applications and not rows of the list.
        std::vector<ApplyEntity> entries;
        for (const auto& entry : KQ_ApplyViewController::shareController()->dataSource())
            if (auto pending = std::get_if<ApplyEntity>(&entry)) entries.push_back(*pending);
        return entries;
    }

    // A second account on the hub, logged in on a client of its own.
    std::shared_ptr<im::Client> otherDevice(const std::string& account) {
        // Registering returns an optional error, so false means success. The client gets a store
        // folder of its own, apart from that of the fixture's client.
        EXPECT_FALSE(hub->registerAccount(account, account + "-pw"));
        im::ClientOptions options;
        options.storeRoot = home.file("Library/other-" + account);
        auto other = im::Client::create(im::HubTransport::create(hub), options);
        bool done = false;
        other->account().login(account, account + "-pw", [&](const Value&, const im::OptionalError& e) {
            EXPECT_FALSE(e);
            // Set even when the login fails, so the wait ends and the failure is reported by the
            // check above instead of by a timeout.
            done = true;
        });
        runUntil([&] { return done; });
        // Keeps the client alive until the fixture goes, even if the test drops the returned
        // pointer.
        others.push_back(other);
        return other;
    }

    // Guards versionReply, which the test writes and the route handler reads.
    std::mutex replyMutex;
    std::optional<std::string> versionReply;
    std::unique_ptr<platform::Bundle> bundle;
    std::vector<std::shared_ptr<im::Client>> others;
};

// --- Version check ---

TEST_F(AppDelegateMessaging, VersionCheckAsksWithTheTokenAndTheClientType) {
    UserInfo user;
    user.userid = "501";
    user.token = "tok-7f3a";
    UserUtils::setUserInfo(user);
    waitForRequestsToEnd();
    launchVersion("2.0.1");
    checkVersion(R"({"result":"0","flag":1,"versionno":"2.0.1","lowestversionno":"1.0"})");
    auto requests = requestsTo(kVersionPath, "getversion");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].formField("model.myinvitation"), "tok-7f3a");
    EXPECT_EQ(requests[0].formField("model.mobiletype"), "2");
    EXPECT_FALSE(logSink->contains("tok-7f3a"));  // the token is never logged

    // A "null" token goes out empty; the other bundle is client type 3.
    user.token = "null";
    UserUtils::setUserInfo(user);
    waitForRequestsToEnd();
    endProcess();
    launchVersion("2.0.1", "com.morvane.vimboApp");
    checkVersion(R"({"result":"0","flag":1})");
    requests = requestsTo(kVersionPath, "getversion");
    // checkVersion cleared the request of the first launch, so one is again the full count.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].formField("model.myinvitation"), "");
    EXPECT_EQ(requests[0].formField("model.mobiletype"), "3");
}

TEST_F(AppDelegateMessaging, VersionRepliesDecideTheAlertAndTheStoredAddress) {
    launchVersion("2.0.1");
    // One reply and all that it may change. An empty reply means a dropped connection; downUrl is
    // the address expected in the store afterwards, and an empty one means that the key was
    // removed; entryPage expects a new root screen.
    struct Case {
        std::optional<std::string> reply;
        int alertTag;  // 0: no alert
        std::vector<std::string> buttons;
        std::optional<std::string> downUrl;
        bool failedLogged;
        bool entryPage;
    };
    const std::string kept = "http://dl.example/kept.apk";
    // The running version is 2.0.1. In the first case the lowest allowed version, 2.0.0, is below
    // it and the newest, 2.0.10, is above it, so the optional alert 109 appears with two buttons.
    // In the second the lowest, 2.0.2, is already above 2.0.1, which gives alert 108 with a single
    // button. The flag and the result count as text or as a number.
    const std::vector<Case> cases = {
        // Digit runs compare as numbers: 2.0.10 is newer than 2.0.1.
        {R"({"result":"0","flag":1,"versionno":"2.0.10","lowestversionno":"2.0.0","url":"http://dl.example/v.apk"})",
         109, {"取消", "确定"}, "http://dl.example/v.apk", false, false},
        // The forced update wins whatever the newest version says.
        {R"({"result":"0","flag":"1","versionno":"3.0","lowestversionno":"2.0.2","url":"http://dl.example/w.apk"})",
         108, {"确定"}, "http://dl.example/w.apk", false, false},
        // Equal versions: no alert, the address is still kept.
        {R"({"result":"0","flag":1,"versionno":"2.0.1","lowestversionno":"2.0.1","url":"http://dl.example/x.apk"})",
         0, {}, "http://dl.example/x.apk", false, false},
        {R"({"result":0,"flag":1,"versionno":"2.0","lowestversionno":"1.9.9","url":"http://dl.example/y.apk"})", 0, {},
         "http://dl.example/y.apk", false, false},
        // Missing versions count as "0"; a missing address is removed.
        {R"({"result":"0","flag":1})", 0, {}, std::nullopt, false, false},
        // Flag 0 or missing: back to the entry page, nothing stored.
        {R"({"result":"0","flag":0,"versionno":"9.0","url":"http://dl.example/z.apk"})", 0, {}, kept, false, true},
        {R"({"result":"0","versionno":"9.0"})", 0, {}, kept, false, true},
        // A failed or malformed reply is only logged.
        {R"({"result":"1","flag":1,"versionno":"9.0","url":"http://dl.example/z.apk"})", 0, {}, kept, true, false},
        {R"({"flag":1,"versionno":"9.0"})", 0, {}, kept, true, false},
        {"<html>502</html>", 0, {}, kept, true, false},
        // No reply at all: nothing.
        {std::nullopt, 0, {}, kept, false, false},
    };
    for (const auto& c : cases) {
        const std::string label = c.reply.value_or("(no reply)");
        // A known address is stored before each case, so that overwritten, removed and untouched
        // can be told apart.
        platform::UserDefaults::standard().setString("downUrl", kept);
        ui::Dialog::dismissAll();
        // Without clearing, a failure logged by one case would satisfy or break the check of the
        // next. The alerts are dismissed for the same reason, as no button is pressed here.
        logSink->clear();
        // Holding the pointer keeps the old root alive, so a new root cannot turn up at the same
        // address and look unchanged.
        auto rootBefore = root();
        checkVersion(c.reply);
        auto alerts = ui::AlertView::visibleAlerts();
        if (c.alertTag == 0) {
            EXPECT_TRUE(alerts.empty()) << label;
        } else {
            ASSERT_EQ(alerts.size(), 1u) << label;
            EXPECT_EQ(alerts[0]->tag(), c.alertTag) << label;
            EXPECT_EQ(alerts[0]->title(), "Vimbo") << label;
            EXPECT_EQ(alerts[0]->message(), "检测到新版本, 立即更新") << label;
            EXPECT_EQ(alerts[0]->buttonTitles(), c.buttons) << label;
        }
        EXPECT_EQ(downUrl(), c.downUrl) << label;
        EXPECT_EQ(logSink->contains("获取失败"), c.failedLogged) << label;
        // The second entry-page case starts with the entry page already showing and still expects
        // a different root, so the page is built anew each time.
        EXPECT_EQ(root() != rootBefore, c.entryPage) << label;
        if (c.entryPage) {
            EXPECT_TRUE(showsEntryPage()) << label;
        }
    }
    // What is stored reaches the disk.
    checkVersion(R"({"result":"0","flag":1,"url":"http://dl.example/final.apk"})");
    // Drops the store held in memory, so the read below has to come from the file.
    platform::UserDefaults::resetStandard();
    EXPECT_EQ(downUrl(), "http://dl.example/final.apk");
}

TEST_F(AppDelegateMessaging, UpdateButtonsOpenOnlyWebAddressesEscapedOnce) {
    launchVersion("2.0.1");
    auto& app = ui::Application::shared();
    struct Case {
        // The running version is 2.0.1 and the newest is 3.0 in all cases, so an alert appears
        // every time. A lowest version of "9" is above 2 and forces the update; "1" is below it
        // and leaves the choice.
        const char* lowest;  // "9" forces the update
        const char* address;
        const char* button;
        std::optional<std::string> opened;
    };
    // Escaping turns 新 into %E6%96%B0, a space into %20 and 版 into %E7%89%88, but an existing %20
    // stays as it is and does not become %2520. The scheme is matched regardless of letter case
    // and is passed on unchanged. Other schemes and an empty address still show the alert, but
    // pressing the button opens nothing.
    const Case cases[] = {
        {"1", "http://dl.example/v.apk", "确定", "http://dl.example/v.apk"},
        {"1", "http://dl.example/v.apk", "取消", std::nullopt},
        {"9", "https://dl.example/新 版.apk", "确定", "https://dl.example/%E6%96%B0%20%E7%89%88.apk"},
        {"9", "http://dl.example/a%20b.apk?x=1&y=%E6%96%B0", "确定", "http://dl.example/a%20b.apk?x=1&y=%E6%96%B0"},
        {"9", "HTTP://dl.example/up.apk", "确定", "HTTP://dl.example/up.apk"},
        {"9", "itms-services://?action=download-manifest&url=x", "确定", std::nullopt},
        {"9", "file:///etc/passwd", "确定", std::nullopt},
        {"1", "javascript:alert(1)", "确定", std::nullopt},
        {"9", "", "确定", std::nullopt},
    };
    for (const auto& c : cases) {
        logSink->clear();
        ui::Dialog::dismissAll();
        // The list of opened addresses grows over the whole loop, so each case compares with the
        // count before it.
        const auto openedBefore = app.openedURLs().size();
        // The address goes through toJSON, which quotes and escapes it for the reply; the lowest
        // version is a plain digit and can be pasted in directly.
        const std::string reply = std::string(R"({"result":"0","flag":1,"versionno":"3.0","lowestversionno":")") +
                                  c.lowest + R"(","url":)" + Value(c.address).toJSON() + "}";
        checkVersion(reply);
        auto alert = ui::Dialog::frontmost();
        ASSERT_NE(alert, nullptr) << c.address;
        EXPECT_TRUE(alert->pressButton(std::string_view(c.button))) << c.address;
        EXPECT_TRUE(ui::AlertView::visibleAlerts().empty()) << c.address;  // closed like any alert
        if (c.opened) {
            ASSERT_EQ(app.openedURLs().size(), openedBefore + 1) << c.address;
            EXPECT_EQ(app.openedURLs().back(), *c.opened);
        } else {
            EXPECT_EQ(app.openedURLs().size(), openedBefore) << c.address;
        }
        // The forced update is logged even where its address is refused, so the log line depends
        // on the version alone.
        EXPECT_EQ(logSink->contains("强制升级"), std::string(c.lowest) == "9") << c.address;
    }
    // The application goes on after a forced update.
    EXPECT_NE(root(), nullptr);
}

TEST_F(AppDelegateMessaging, AutomaticLoginAtLaunchRunsTheVersionCheck) {
    // This comes before the launch, so that the delegate starts with a shared client that already
    // has a session to resume.
    restartWithAutomaticLogin("13800000001");
    // Set directly, because checkVersion would report the login itself, and here the report has to
    // come from the messaging library. The wide range from 0.1 to 99.0 keeps the update optional
    // for the main bundle's version without naming it.
    setVersionReply(R"({"result":"0","flag":1,"versionno":"99.0","lowestversionno":"0.1","url":"http://dl.example/v.apk"})");
    launch();
    ASSERT_TRUE(showsFrame());
    // The messaging library resumes the session, then the check goes out.
    ASSERT_TRUE(runUntil([&] { return city.requestCount() >= 1; }));
    waitForRequestsToEnd();
    EXPECT_EQ(requestsTo(kVersionPath, "getversion").size(), 1u);
    EXPECT_TRUE(client->account().isLoggedIn());
    auto alerts = ui::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->tag(), AppDelegate::kOptionalUpdateAlertTag);
    EXPECT_EQ(downUrl(), "http://dl.example/v.apk");
}

TEST_F(AppDelegateMessaging, AFailedAutomaticLoginPostsLoginStateNo) {
    launch();
    advance(1);
    std::vector<Value> posted;
    // The observer writes into a local list through a reference, so it is removed before the test
    // ends.
    auto observer = platform::NotificationCenter::defaultCenter().addObserver(
        this, kLoginStateChangeNotification, [&](const platform::Notification& n) { posted.push_back(n.object); });
    const auto failure = im::Error::make(im::ErrorCode::AuthenticationFailed);
    // Both callbacks get the same error and each posts false once, which makes two posts in all.
    delegate->willAutoLogin(Value(), failure);
    delegate->didAutoLogin(Value(), failure);
    platform::NotificationCenter::defaultCenter().removeObserver(observer);
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0], Value(false));
    EXPECT_EQ(posted[1], Value(false));
    waitForRequestsToEnd();
    // The version check belongs to a successful login, so a failed one sends no such request.
    EXPECT_TRUE(requestsTo(kVersionPath, "getversion").empty());
    EXPECT_TRUE(showsEntryPage());  // automatic login is off here
}

// --- Friend requests ---

TEST_F(AppDelegateMessaging, FriendRequestsAreListedAndUnknownRequestersFetched) {
    // Sets up the contact database of user 501, where the delegate looks requesters up and stores
    // the fetched profiles.
    placeRemarkFile("501");
    signInMessaging("13800000001");
    launch();
    advance(1);
    // One account gets a refusal and every other account gets the same profile, so a single route
    // serves both the successful and the failed fetch.
    city.route("POST", kUserPath, [](const FakeHttpRequest& request) {
        if (request.formField("model.user_account") == "13800000003")
            return FakeHttpReply::json(R"({"result":"1","message":"无此用户"})");
        return FakeHttpReply::json(
            R"({"result":"0","model.user_account":"13800000002","model.user_name":"小王","model.extend3":"/img/a.png"})");
    });

    // From another device, without a message.
    auto other = otherDevice("13800000002");
    EXPECT_FALSE(other->buddies().sendBuddyRequest("13800000001", ""));
    ASSERT_TRUE(runUntil([&] { return !pendingApplications().empty(); }));
    ASSERT_TRUE(city.waitForRequests(1, 5));
    waitForRequestsToEnd();
    auto pending = pendingApplications();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].applicantUsername, "13800000002");
    // The request came with an empty message, so the reason is built from the account and a fixed
    // text. The second request below brings a message, which is shown as it is.
    EXPECT_EQ(pending[0].reason, "13800000002 请求添加你为好友");
    EXPECT_EQ(pending[0].style, 0);
    auto requests = requestsTo(kUserPath, "getuserinfobyaccount");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].formField("model.user_account"), "13800000002");
    auto profile = ChatDBManager::getChatDBManager().getChatModelByUserAccount(std::string("13800000002"));
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->username, "小王");
    EXPECT_EQ(profile->image, "/img/a.png");
    // The reply names no group, and the fetched profile is stored under group "0".
    EXPECT_EQ(profile->groupid, "0");

    // Known now: a second request is listed with its message, nothing fetched.
    city.clearRequests();
    delegate->didReceiveBuddyRequest("13800000002", "我是小王");
    waitForRequestsToEnd();
    // The profile stored by the first request makes this requester known, so there is no second
    // fetch.
    EXPECT_TRUE(requestsTo(kUserPath, "getuserinfobyaccount").empty());
    EXPECT_EQ(pendingApplications().at(0).reason, "我是小王");

    // A failed fetch is logged; the request stays listed.
    delegate->didReceiveBuddyRequest("13800000003", "你好");
    ASSERT_TRUE(city.waitForRequests(1, 5));
    waitForRequestsToEnd();
    EXPECT_TRUE(logSink->contains("获取失败"));
    EXPECT_EQ(pendingApplications().at(0).applicantUsername, "13800000003");
    // A lookup that finds no row still returns a model, so the empty account is what shows that
    // the failed fetch stored nothing.
    auto unknown = ChatDBManager::getChatDBManager().getChatModelByUserAccount(std::string("13800000003"));
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->user_account.value_or(""), "");

    // An account that looks like a format is text, nothing more.
    delegate->didReceiveBuddyRequest("a%@b%d%%", "");
    waitForRequestsToEnd();
    EXPECT_EQ(pendingApplications().at(0).reason, "a%@b%d%% 请求添加你为好友");

    // No requester: nothing.
    const auto count = pendingApplications().size();
    delegate->didReceiveBuddyRequest("", "hi");
    EXPECT_EQ(pendingApplications().size(), count);
}

// --- Groups ---

TEST_F(AppDelegateMessaging, LeavingAGroupDeletesItsRowsAndARemovalIsShown) {
    placeRemarkFile("501");
    signInMessaging("13800000001");
    launch();
    advance(1);
    auto owner = otherDevice("13800000009");
    std::string groupId;
    owner->groups().createGroup("邻里群", "", {"13800000001"}, "", {},
                                [&](const std::optional<im::Group>& g, const im::OptionalError& e) {
                                    EXPECT_FALSE(e);
                                    if (g) groupId = g->groupId;
                                });
    ASSERT_TRUE(runUntil([&] { return !groupId.empty(); }));
    // Lets the remaining events of the new group arrive before the test goes on to the removal.
    runUntilIdle();
    auto& db = ChatDBManager::getChatDBManager();
    // The row belongs to the owner and not to the user who is removed, so its disappearance shows
    // that the rows of the whole group are deleted.
    ChatModel member;
    member.user_account = "13800000009";
    member.groupid = groupId;
    db.insertWithChatModelData({member});
    ui::Dialog::dismissAll();

    // Registering again keeps one registration: one alert for one event.
    delegate->registerMessagingNotification();
    delegate->registerMessagingNotification();
    // No completion handler is passed; the test waits for the alert that the removal causes on the
    // other client.
    owner->groups().removeOccupants(groupId, {"13800000001"}, nullptr);
    ASSERT_TRUE(runUntil([] { return !ui::AlertView::visibleAlerts().empty(); }));
    // Gives a second alert time to appear. Checking right after the first one could miss a
    // duplicate registration.
    runUntilIdle();
    EXPECT_EQ(alertMessages(), (std::vector<std::string>{"你已被移出群组“邻里群”"}));
    EXPECT_EQ(db.getChatModelByUserAccount(std::string("13800000009"), groupId)->user_account.value_or(""), "");

    // Without a subject in the event the known group's subject is taken.
    ui::Dialog::dismissAll();
    std::string ownGroup;
    // Created on the application's own client, so that this client knows the subject when the
    // event brings just an id.
    client->groups().createGroup("家庭群", "", {}, "", {},
                                 [&](const std::optional<im::Group>& g, const im::OptionalError&) {
                                     if (g) ownGroup = g->groupId;
                                 });
    ASSERT_TRUE(runUntil([&] { return !ownGroup.empty(); }));
    runUntilIdle();
    ui::Dialog::dismissAll();
    delegate->didLeaveGroup(im::Group::withId(ownGroup), im::GroupLeaveReason::BeRemoved, std::nullopt);
    EXPECT_EQ(alertMessages(), (std::vector<std::string>{"你已被移出群组“家庭群”"}));

    // Leaving by one's own choice or a dissolved group: rows go, no message.
    ui::Dialog::dismissAll();
    // The first row went with the first group, so the same member is stored again under the new
    // group.
    member.groupid = ownGroup;
    db.insertWithChatModelData({member});
    // The row is stored once before both reasons, so the check after the loop covers them
    // together.
    for (auto reason : {im::GroupLeaveReason::UserLeft, im::GroupLeaveReason::Destroyed}) {
        delegate->didLeaveGroup(im::Group::withId(ownGroup), reason, std::nullopt);
        EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
    }
    EXPECT_EQ(db.getChatModelByUserAccount(std::string("13800000009"), ownGroup)->user_account.value_or(""), "");
}

TEST_F(AppDelegateMessaging, JoinRefusalsAndApplicationsToJoin) {
    signInMessaging("13800000001");
    launch();
    advance(1);

    // Refused, with and without a reason.
    delegate->didReceiveJoinRejection("g1", "读书会", "", std::nullopt);
    delegate->didReceiveJoinRejection("g1", "读书会", "群已满", std::nullopt);
    auto alerts = ui::AlertView::visibleAlerts();
    // Alerts are listed oldest first, unlike the pending applications: index 0 is the refusal
    // without a reason, which gets the standard text, and index 1 shows the given reason instead.
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[0]->title(), "提示");
    EXPECT_EQ(alerts[0]->message(), "加入群组“读书会”的申请被拒绝");
    EXPECT_EQ(alerts[0]->buttonTitles(), (std::vector<std::string>{"确定"}));
    EXPECT_EQ(alerts[1]->message(), "群已满");
    ui::Dialog::dismissAll();

    // Applications to one of the user's groups.
    delegate->didReceiveJoinApplication("g2", "读书会", "13800000003", "想加入%@", std::nullopt);
    delegate->didReceiveJoinApplication("g3", "跑步团", "13800000004", "", std::nullopt);
    auto pending = pendingApplications();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].applicantUsername, "13800000004");
    EXPECT_EQ(pending[0].reason, "13800000004 申请加入群组“跑步团”");
    // Style 2 marks an application to join a group, where a friend request has style 0. The
    // group's id and subject are kept with the entry.
    EXPECT_EQ(pending[0].style, 2);
    EXPECT_EQ(pending[0].groupId, "g3");
    EXPECT_EQ(pending[0].groupSubject, "跑步团");
    // The applicant's message follows the standard text after a full-width colon, and its "%@"
    // stays plain text.
    EXPECT_EQ(pending[1].reason, "13800000003 申请加入群组“读书会”：想加入%@");

    // With an error: an alert instead of an entry; without a group or an
    // applicant: nothing.
    delegate->didReceiveJoinApplication("g4", "读书会", "13800000005", "",
                                        im::Error{1003, "连接失败"});
    delegate->didReceiveJoinApplication("", "读书会", "13800000006", "", std::nullopt);
    delegate->didReceiveJoinApplication("g5", "读书会", "", "", std::nullopt);
    // None of the three calls adds an entry. The one with an error shows up as the single alert
    // below, and the two with an empty group or applicant leave no trace.
    EXPECT_EQ(pendingApplications().size(), 2u);
    alerts = ui::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->title(), "错误");
    EXPECT_EQ(alerts[0]->message(), "13800000005 申请加入群组“读书会”\n处理失败：连接失败");
}

TEST_F(AppDelegateMessaging, GroupMembersReloadIntoTheContactDatabase) {
    placeRemarkFile("501");
    launch();
    advance(1);
    // Offers three shapes of reply: a refusal for g-bad, an item that is an object and not a list
    // for g-one, and a normal list of two members for the rest.
    city.route("POST", kGroupUserPath, [](const FakeHttpRequest& request) {
        if (request.formField("model.group_code") == "g-bad") return FakeHttpReply::json(R"({"result":"1"})");
        // With no list in "item", the member is read from the top level of the reply, which is how
        // a9 gets into the database.
        if (request.formField("model.group_code") == "g-one")
            return FakeHttpReply::json(
                R"({"result":"0","item":{"x":1},"model.user_account":"a9","model.username":"丙","model.gourpid":"0"})");
        return FakeHttpReply::json(R"({"result":"0","item":[
            {"model.user_account":"a1","model.username":"甲","model.remark":"老甲","model.image":"/i/1.png","model.gourpid":"0"},
            {"model.user_account":"a2","model.username":"乙","model.remark":null,"model.image":"NULL"}]})");
    });
    delegate->getGroupInfo("g7");
    delegate->getGroupInfo("g-one");
    delegate->getGroupInfo("g-bad");
    // All three calls are made before any wait, so three requests have to be seen before the
    // replies can be judged.
    ASSERT_TRUE(city.waitForRequests(3, 5));
    waitForRequestsToEnd();
    auto requests = requestsTo(kGroupUserPath, "getgroupusers");
    ASSERT_EQ(requests.size(), 3u);
    // The id comes from the user defaults, where placeRemarkFile put it.
    EXPECT_EQ(requests[0].formField("model.user_id"), "501");
    auto& db = ChatDBManager::getChatDBManager();
    auto a1 = db.getChatModelByUserAccount(std::string("a1"), std::string("g7"));
    ASSERT_TRUE(a1);
    EXPECT_EQ(a1->username, "甲");
    EXPECT_EQ(a1->remark, "老甲");
    // The reply says group "0" for this member, yet the row is stored under the group that was
    // asked for.
    EXPECT_EQ(a1->groupid, "g7");
    // The word NULL in the reply is stored as empty text.
    EXPECT_EQ(db.getChatModelByUserAccount(std::string("a2"), std::string("g7"))->image, "");
    EXPECT_EQ(db.getChatModelByUserAccount(std::string("a9"), std::string("g-one"))->username, "丙");
    EXPECT_TRUE(logSink->contains("获取失败"));
}

// --- Device, connection and life cycle ---

TEST_F(AppDelegateMessaging, DeviceBindingFailureAndConnectionState) {
    launch();
    advance(1);
    // Not logged in: the messaging service cannot bind the device.
    ui::Application::shared().deliverDeviceToken(platform::Bytes{0x0a, 0x0b});
    // The failed binding is reported later and not within the token call, hence the wait.
    ASSERT_TRUE(runUntil([] { return !ui::AlertView::visibleAlerts().empty(); }));
    EXPECT_EQ(alertMessages(), (std::vector<std::string>{"绑定推送服务失败"}));
    ui::Dialog::dismissAll();

    signInMessaging("13800000001");
    // State 0 means connected and 1 means that the connection is lost. The hub's changes reach the
    // delegate with a delay, so the later checks wait for the value.
    EXPECT_EQ(delegate->connectionState(), 0u);
    ASSERT_TRUE(hub->dropConnection("13800000001"));
    ASSERT_TRUE(runUntil([&] { return delegate->connectionState() == 1u; }));
    ASSERT_TRUE(hub->restoreConnection("13800000001"));
    ASSERT_TRUE(runUntil([&] { return delegate->connectionState() == 0u; }));
}

TEST_F(AppDelegateMessaging, TheLifeCycleReachesTheMessagingLibrary) {
    launch();
    advance(1);
    auto& bridge = im::ApplicationBridge::shared();
    // Launch, as the delegate hands it over and as the application posts it.
    EXPECT_EQ(bridge.events(), (std::vector<std::string>{"didFinishLaunching", "didFinishLaunching", "didBecomeActive"}));

    // Notes how many events the bridge had received at each refresh notification, which fixes the
    // order between the two.
    std::vector<size_t> eventsAtRefresh;
    auto observer = platform::NotificationCenter::defaultCenter().addObserver(
        this, kRefreshUnreadMessageCountNotification,
        [&](const platform::Notification&) { eventsAtRefresh.push_back(bridge.events().size()); });
    auto& app = ui::Application::shared();
    auto& center = platform::NotificationCenter::defaultCenter();
    app.enterBackground();
    // The test posts the two protected-data notifications itself, with the application as the last
    // argument; the other steps go through methods of the application.
    center.post(ui::kApplicationProtectedDataWillBecomeUnavailableNotification, Value(), Value(), &app);
    center.post(ui::kApplicationProtectedDataDidBecomeAvailableNotification, Value(), Value(), &app);
    app.enterForeground();
    app.receiveMemoryWarning();
    app.terminate();
    center.removeObserver(observer);

    auto events = bridge.events();
    // Skips the three launch events checked above. Entering the background accounts for two
    // events, and so does returning to the foreground.
    EXPECT_EQ(std::vector<std::string>(events.begin() + 3, events.end()),
              (std::vector<std::string>{"willResignActive", "didEnterBackground", "protectedDataWillBecomeUnavailable",
                                        "protectedDataDidBecomeAvailable", "willEnterForeground", "didBecomeActive",
                                        "didReceiveMemoryWarning", "willTerminate"}));
    // The unread count is asked for before the library hears of it.
    ASSERT_EQ(eventsAtRefresh.size(), 1u);
    // Three launch events, two for the background, two for protected data and willEnterForeground
    // make 8. The refresh therefore comes before didBecomeActive, which would be the ninth.
    EXPECT_EQ(eventsAtRefresh[0], 8u);
}

}  // namespace
