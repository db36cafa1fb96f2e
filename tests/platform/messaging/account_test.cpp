/*
 * Follows an account through registration, login, loss of the session and automatic login, with
 * real clients talking to an in-process hub that plays the server. Requests and hub events finish
 * on the main loop, so the tests act, call runUntilIdle and then read the event log attached by
 * watch or the account's state. Errors travel as optionals: an empty one means success, so
 * ASSERT_FALSE around a login or registration asserts that it worked. A restart is imitated by
 * dropping the client, resetting the shared secure store and making a device with the same name,
 * which finds the same store root. The last test drives the hub through its text commands instead.
 */
#include <filesystem>

#include "platform/messaging/account_name.h"
#include "platform/messaging/hub_console.h"
#include "tests/platform/messaging/messaging_fixture.h"

TEST_F(MessagingTest, LoginFailuresGiveTheirCodes) {
    ASSERT_FALSE(hub->registerAccount("alice", "right"));
    struct Case {
        const char* name;
        const char* password;
        im::ErrorCode code;
    };
    // An unknown name gives the same code as a wrong password, so the code does not tell whether
    // the account exists. A malformed name has a code of its own.
    const Case cases[] = {
        {"alice", "wrong", im::ErrorCode::AuthenticationFailed},
        {"nobody", "right", im::ErrorCode::AuthenticationFailed},
        {"alice", "", im::ErrorCode::AuthenticationFailed},
        {"../x", "right", im::ErrorCode::InvalidAccountName},
    };
    auto client = device("one");
    auto log = watch(client);
    for (const auto& c : cases) {
        auto e = login(client, c.name, c.password);
        ASSERT_TRUE(e) << c.name;
        EXPECT_EQ(e->code, static_cast<int>(c.code)) << c.name << " " << c.password;
        EXPECT_FALSE(e->description.empty());
        EXPECT_FALSE(client->account().isLoggedIn());
    }
    // Failed logins raise the login event too, one for each of the four cases.
    EXPECT_EQ(log->count("login"), 4);
    EXPECT_EQ(static_cast<int>(im::ErrorCode::AuthenticationFailed), 1005);

    // Starts empty, so the assertion below also proves that the callback ran. The name alice is
    // already taken on the hub, which is what 1007 reports.
    im::OptionalError registered;
    client->account().registerAccount("alice", "again", [&](const im::OptionalError& e) { registered = e; });
    runUntilIdle();
    ASSERT_TRUE(registered);
    EXPECT_EQ(registered->code, 1007);

    im::OptionalError logoff;
    client->account().logoff(false, [&](const im::OptionalError& e) { logoff = e; });
    runUntilIdle();
    ASSERT_TRUE(logoff);
    // No login has succeeded on this client yet, so there is no session to end and the log-off
    // reports an error.
    EXPECT_EQ(logoff->code, 1002);

    EXPECT_FALSE(login(client, "alice", "right"));
    EXPECT_EQ(client->account().loginInfo()["username"].stringValue(), "alice");
    EXPECT_EQ(log->lastLoginInfo["username"].stringValue(), "alice");
}

TEST_F(MessagingTest, UnsafeAccountNamesNeverBecomeFileNames) {
    for (const char* bad : {"../x", "..", ".", "a/b", "a\\b", "", "a b", "x\n", "名字"})
        EXPECT_FALSE(im::isValidAccountName(bad)) << bad;
    // 64 characters is the longest name accepted; 65 is the first length refused.
    EXPECT_FALSE(im::isValidAccountName(std::string(65, 'a')));
    EXPECT_TRUE(im::isValidAccountName(std::string(64, 'a')));
    EXPECT_TRUE(im::isValidAccountName("alice_1.x-Y"));

    // The hub checks the name itself and does not rely on a client having done so.
    auto e = hub->registerAccount("../x", "pw");
    ASSERT_TRUE(e);
    EXPECT_TRUE(e->is(im::ErrorCode::InvalidAccountName));
    auto client = device("one");
    EXPECT_TRUE(login(client, "../x", "pw"));
    EXPECT_FALSE(std::filesystem::exists(home_->file("Library/x")));
    EXPECT_EQ(client->accountFolder("../x"), "");
    // The folder follows from the name alone: bob has no account on this hub and nobody is signed
    // in here, yet the path is given.
    EXPECT_EQ(client->accountFolder("bob"), client->storeRoot() + "/accounts/bob");
}

TEST_F(MessagingTest, ASecondLoginElsewhereSignsTheFirstOut) {
    auto bob = signIn("bob");
    auto first = signIn("alice");
    auto firstLog = watch(first);
    // A second client for the same account; the hub keeps one signed-in device per account, so
    // this login displaces the first.
    auto second = device("alice-tablet");
    ASSERT_FALSE(login(second, "alice", "alice-pw"));
    runUntilIdle();

    EXPECT_EQ(firstLog->count("otherDevice"), 1);
    EXPECT_TRUE(second->account().isLoggedIn());

    // Watching starts only now, so the counts below cover just what arrives after the takeover.
    auto secondLog = watch(second);
    sendText(bob, "alice", "where?");
    EXPECT_EQ(secondLog->count("message"), 1);
    EXPECT_EQ(firstLog->count("message"), 0);
    // The app's log-off after the notice ends the local session and
    // automatic login, and leaves the new device signed in.
    first->account().setAutoLoginEnabled(true);
    // Seeded with an error so that the check for an empty value proves the callback ran and
    // reported success. Left empty, it would pass even if no answer came.
    im::OptionalError e = im::Error{-1, "no answer"};
    first->account().logoff(false, [&](const im::OptionalError& err) { e = err; });
    runUntilIdle();
    EXPECT_FALSE(e);
    EXPECT_FALSE(first->account().isLoggedIn());
    EXPECT_FALSE(first->account().isAutoLoginEnabled());
    EXPECT_TRUE(second->account().isLoggedIn());
    sendText(bob, "alice", "still there?");
    // The second message still reaches the tablet, so the first device's log-off did not end the
    // session the hub holds for alice.
    EXPECT_EQ(secondLog->count("message"), 2);
}

TEST_F(MessagingTest, RemovalFromTheServerSignsOut) {
    auto alice = signIn("alice");
    auto log = watch(alice);
    EXPECT_TRUE(hub->removeAccount("alice"));
    runUntilIdle();
    EXPECT_EQ(log->count("removedFromServer"), 1);
    alice->account().logoff(false, nullptr);
    runUntilIdle();
    EXPECT_FALSE(alice->account().isLoggedIn());
    // The login is expected to return an error: the password is the right one, but the account is
    // gone.
    EXPECT_TRUE(login(alice, "alice", "alice-pw"));
}

TEST_F(MessagingTest, AutomaticLoginIsKeptAndResumesTheSession) {
    {
        // The inner scope lets go of the client with automatic login still on and no log-off, as
        // when a program simply ends.
        auto alice = signIn("alice");
        alice->account().setAutoLoginEnabled(true);
    }
    // Reset so that the new client does not share the secure store instance the old one used.
    platform::SecureStore::resetShared();
    auto again = device("alice");  // same store root, as after a restart
    auto log = watch(again);
    EXPECT_TRUE(again->account().isAutoLoginEnabled());
    // True means only that an attempt was started. Its outcome comes as an event once the loop has
    // run.
    EXPECT_TRUE(again->account().startAutoLogin());
    runUntilIdle();
    EXPECT_EQ(log->count("willAutoLogin"), 1);
    EXPECT_EQ(log->count("autoLogin"), 1);
    EXPECT_EQ(log->lastLoginInfo["username"].stringValue(), "alice");
    EXPECT_TRUE(again->account().isLoggedIn());

    // Logging off ends automatic login and forgets the session.
    again->account().logoff(true, nullptr);
    runUntilIdle();
    EXPECT_FALSE(again->account().isAutoLoginEnabled());
    EXPECT_FALSE(again->account().startAutoLogin());
    auto kept = platform::readFile(again->storeRoot() + "/client.json");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->find("alice-pw"), std::string::npos);  // no password on the client side
}

TEST_F(MessagingTest, AutomaticLoginSignsInAgainWhereTheSessionEndedAndStopsAtARealRefusal) {
    struct Case {
        const char* what;
        // An ASSERT inside one of these returns from the lambda only, so a failed step is reported
        // but the loop body carries on.
        std::function<void()> meanwhile;  // while the program is away
        bool signedIn;
    };
    // Held outside the lambdas so that a tablet signed in by a case stays signed in while
    // automatic login is tried.
    std::shared_ptr<im::Client> tablet;
    // The expected result turns on whether the account and password still hold and whether another
    // device is in use. A session that is merely gone is replaced by a fresh login with the kept
    // credentials; a device signed in elsewhere, a changed password or a missing account ends the
    // attempt.
    const Case cases[] = {
        {"nothing happened", [] {}, true},
        {"the server made the account again and kept no session",
         [&] { ASSERT_TRUE(hub->removeAccount("alice")); ASSERT_FALSE(hub->registerAccount("alice", "alice-pw")); }, true},
        {"signed in and out again on another device",
         [&] {
             tablet = device("alice-tablet");
             ASSERT_FALSE(login(tablet, "alice", "alice-pw"));
             tablet->account().logoff(true, nullptr);
             runUntilIdle();
         },
         true},
        {"signed in on another device", [&] {
             tablet = device("alice-tablet");
             ASSERT_FALSE(login(tablet, "alice", "alice-pw"));
         }, false},
        {"the password changed",
         [&] { ASSERT_TRUE(hub->removeAccount("alice")); ASSERT_FALSE(hub->registerAccount("alice", "new-pw")); }, false},
        {"the account was removed", [&] { ASSERT_TRUE(hub->removeAccount("alice")); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The result is ignored because on the first round there is no account to remove. Later
        // rounds may find one with another password, so it is made afresh each time.
        hub->removeAccount("alice");
        ASSERT_FALSE(hub->registerAccount("alice", "alice-pw"));
        {
            auto alice = signIn("alice");
            alice->account().setAutoLoginEnabled(true);
        }
        // Cleared before the case runs, so that a tablet found afterwards belongs to this case and
        // not to an earlier one.
        tablet.reset();
        c.meanwhile();
        // Attached after the case has run, so an otherDevice event counted here can come only from
        // the automatic login below.
        auto tabletLog = tablet ? watch(tablet) : nullptr;
        platform::SecureStore::resetShared();
        auto again = device("alice");  // same store root, as after a restart
        auto log = watch(again);
        // The attempt starts in all six cases, even those that will be refused, because the client
        // learns of the change only from the server's answer.
        ASSERT_TRUE(again->account().startAutoLogin());
        runUntilIdle();
        EXPECT_EQ(log->count(c.signedIn ? "autoLogin" : "autoLoginFailed"), 1);
        EXPECT_EQ(again->account().isLoggedIn(), c.signedIn);
        // A refusal also switches automatic login off, so the setting ends up equal to the
        // outcome.
        EXPECT_EQ(again->account().isAutoLoginEnabled(), c.signedIn);
        if (c.signedIn) {
            EXPECT_TRUE(hub->isOnline("alice"));
            // The new session is kept: the next start resumes it.
            platform::SecureStore::resetShared();
            auto third = device("alice");
            auto thirdLog = watch(third);
            ASSERT_TRUE(third->account().startAutoLogin());
            runUntilIdle();
            EXPECT_EQ(thirdLog->count("autoLogin"), 1);
        } else {
            // Nothing is kept to try again with.
            again->account().setAutoLoginEnabled(true);
            EXPECT_FALSE(again->account().startAutoLogin());
        }
        // A device signed in elsewhere is never pushed out by the attempt.
        if (tabletLog) {
            EXPECT_EQ(tabletLog->count("otherDevice"), 0);
        }
        // Ends whatever session and settings the round left behind, since the next round uses the
        // same store root.
        again->account().logoff(true, nullptr);
        runUntilIdle();
    }
}

TEST_F(MessagingTest, ADroppedConnectionReconnectsAndCatchesUp) {
    auto alice = signIn("alice");
    auto bob = signIn("bob");
    auto log = watch(bob);
    // Cuts the link from the hub's side without a log-off; the account counts as disconnected but
    // keeps its session.
    ASSERT_TRUE(hub->dropConnection("bob"));
    runUntilIdle();
    ASSERT_EQ(log->connection.size(), 1u);
    EXPECT_EQ(log->connection[0], im::ConnectionState::Disconnected);
    EXPECT_EQ(log->count("willReconnect"), 1);
    EXPECT_EQ(bob->account().connectionState(), im::ConnectionState::Disconnected);

    sendText(alice, "bob", "while away");
    // With the link down the send fails at once and is not held back for the reconnection.
    auto failed = sendText(bob, "alice", "cannot go");
    EXPECT_EQ(failed->deliveryState(), im::DeliveryState::Failed);
    // Only alice's message waits on the hub.
    EXPECT_EQ(hub->pendingCount("bob"), 1u);

    ASSERT_TRUE(hub->restoreConnection("bob"));
    runUntilIdle();
    EXPECT_EQ(log->count("reconnected"), 1);
    // What was missed comes through the offline event, the same route as after a login, with no
    // new login by the caller.
    ASSERT_EQ(log->offline.size(), 1u);
    EXPECT_EQ(log->offline[0]->firstBody()->text(), "while away");
    EXPECT_EQ(bob->account().connectionState(), im::ConnectionState::Connected);
}

TEST_F(MessagingTest, PushOptionsAreReadAndUpdatedOnTheServer) {
    auto alice = signIn("alice");
    im::PushOptions got;
    alice->account().fetchPushOptions([&](const im::PushOptions& o, const im::OptionalError&) { got = o; });
    runUntilIdle();
    EXPECT_EQ(got.noDisturbStatus, 2);

    im::PushOptions next{1, "Ally", 1, 22, 7};
    alice->account().updatePushOptions(next, nullptr);
    runUntilIdle();
    // The client's own copy changes along with the server's, so no new fetch is needed to read it.
    EXPECT_EQ(alice->account().pushOptions(), next);

    auto tablet = device("tablet");
    ASSERT_FALSE(login(tablet, "alice", "alice-pw"));
    // No loop turn runs between this call and the next read, so the options the first device set
    // must be in place as soon as the import returns.
    EXPECT_TRUE(tablet->account().importDataToNewDatabase());
    EXPECT_EQ(tablet->account().pushOptions(), next);
    EXPECT_FALSE(tablet->account().importDataToNewDatabase());  // only once
}

TEST_F(MessagingTest, TheHubConsoleScriptsTheServer) {
    EXPECT_EQ(im::runHubCommand(*hub, "register carol secret"), "ok");
    // rfind with position 0 looks only at the start of the reply, so this checks for the prefix
    // and leaves the rest of the wording free.
    EXPECT_EQ(im::runHubCommand(*hub, "register carol other").rfind("error:", 0), 0u);
    EXPECT_EQ(im::runHubCommand(*hub, "accounts"), "carol");
    EXPECT_EQ(im::runHubCommand(*hub, "online carol"), "no");
    auto carol = device("carol");
    auto log = watch(carol);
    ASSERT_FALSE(login(carol, "carol", "secret"));
    EXPECT_EQ(im::runHubCommand(*hub, "online carol"), "yes");
    EXPECT_EQ(im::runHubCommand(*hub, R"(inject carol buddyRequest {"from": "dave", "message": "hi"})"), "ok");
    // A payload that does not parse is refused before anything is pushed, so just one request
    // reaches carol below.
    EXPECT_EQ(im::runHubCommand(*hub, "inject carol buddyRequest {not json"), "error: the payload is not a JSON object");
    runUntilIdle();
    ASSERT_EQ(log->buddyRequests.size(), 1u);
    EXPECT_EQ(log->buddyRequests[0], "dave:hi");
    EXPECT_EQ(im::runHubCommand(*hub, "fail-download x"), "error: bad count");
    EXPECT_EQ(im::runHubCommand(*hub, "drop carol"), "ok");
    // The drop shows on the hub straight away, with no loop turn between. The account itself
    // remains, so it can still be removed.
    EXPECT_EQ(im::runHubCommand(*hub, "online carol"), "no");
    EXPECT_EQ(im::runHubCommand(*hub, "remove carol"), "ok");
    EXPECT_EQ(im::runHubCommand(*hub, "fly"), "error: unknown or incomplete command");
}
