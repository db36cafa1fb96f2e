/*
 * Gives messaging tests a hub, clients connected to it and a log of what each watched client
 * reports. A test usually calls signIn() for each user, attaches an EventLog with watch(), then
 * acts through sendText() or the client itself and reads the log. login() and sendText() run the
 * main loop until it is idle, so their effects can be checked on the next line. The clients of one
 * test share one hub, while each device name has its own store directory inside the sandbox home.
 */
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/messaging/client.h"
#include "platform/messaging/hub.h"
#include "platform/messaging/hub_transport.h"
#include "platform/store/atomic_file.h"
#include "platform/store/secure_store.h"
#include "platform/store/user_defaults.h"
#include "tests/support/main_loop_fixture.h"
#include "tests/support/sandbox_home.h"

namespace im = platform::im;

// Records the chat events a client raises.
struct EventLog : im::ChatDelegate {
    // Callback names in order of arrival. Group callbacks and attachment progress leave no entry
    // here: they go only to groupEvents, groupUpdates and progress.
    std::vector<std::string> events;
    // The first three grow with each callback. offline and offlineCommands are assigned, so they
    // hold just the latest batch.
    std::vector<std::shared_ptr<im::Message>> received, commands, sent, offline, offlineCommands;
    std::vector<im::ReadAck> acks;
    // sendErrors runs parallel to sent: entry i is the outcome of sent[i], and an empty optional
    // means success.
    std::vector<im::OptionalError> sendErrors, attachmentErrors;
    std::vector<double> progress;
    std::vector<std::string> buddyRequests, groupEvents;
    std::vector<im::Group> groupUpdates;
    std::vector<im::ConnectionState> connection;
    // Overwritten by both didLogin and willAutoLogin, but left alone by didAutoLogin.
    platform::Value lastLoginInfo;

    // Matches whole entries, so a name with a suffix must be given in full:
    // count("acceptedBy:ann") finds what count("acceptedBy") does not.
    int count(const std::string& name) const { return static_cast<int>(std::count(events.begin(), events.end(), name)); }

    void didSendMessage(const std::shared_ptr<im::Message>& m, const im::OptionalError& e) override {
        events.push_back("sent");
        sent.push_back(m);
        sendErrors.push_back(e);
    }
    // Leaves only the name behind. A failure reported this way adds nothing to sent or sendErrors,
    // so their indexes stay in step.
    void didFailToSendMessage(const std::string&, const std::string&, const im::Error&) override { events.push_back("sendFailed"); }
    void didReceiveMessage(const std::shared_ptr<im::Message>& m) override {
        events.push_back("message");
        received.push_back(m);
    }
    void didReceiveCommandMessage(const std::shared_ptr<im::Message>& m) override {
        events.push_back("command");
        commands.push_back(m);
    }
    void didReceiveReadAck(const im::ReadAck& a) override {
        events.push_back("readAck");
        acks.push_back(a);
    }
    void didUpdateAttachmentState(const std::shared_ptr<im::Message>&, const im::OptionalError& e) override {
        events.push_back("attachment");
        attachmentErrors.push_back(e);
    }
    void didFetchAttachmentProgress(const std::shared_ptr<im::Message>&, double p) override { progress.push_back(p); }
    void willReceiveOfflineMessages() override { events.push_back("willOffline"); }
    void didReceiveOfflineMessages(const std::vector<std::shared_ptr<im::Message>>& list) override {
        events.push_back("offline");
        offline = list;
    }
    void didReceiveOfflineCommandMessages(const std::vector<std::shared_ptr<im::Message>>& list) override {
        events.push_back("offlineCommands");
        offlineCommands = list;
    }
    void didFinishReceivingOfflineMessages(const std::vector<std::shared_ptr<im::Message>>&) override {
        events.push_back("offlineDone");
    }
    void didUpdateConversationList(const std::vector<std::shared_ptr<im::Conversation>>&) override {
        events.push_back("conversations");
    }
    void didUnreadMessagesCountChanged() override { events.push_back("unread"); }
    void didLogin(const platform::Value& info, const im::OptionalError&) override {
        events.push_back("login");
        lastLoginInfo = info;
    }
    void willAutoLogin(const platform::Value& info, const im::OptionalError& e) override {
        // The outcome is folded into the name, so a test can tell success from failure with
        // count() alone. didAutoLogin and didAutoReconnectFinished do the same.
        events.push_back(e ? "willAutoLoginFailed" : "willAutoLogin");
        lastLoginInfo = info;
    }
    void didAutoLogin(const platform::Value&, const im::OptionalError& e) override {
        events.push_back(e ? "autoLoginFailed" : "autoLogin");
    }
    void didLoginFromOtherDevice() override { events.push_back("otherDevice"); }
    void didRemovedFromServer() override { events.push_back("removedFromServer"); }
    void didConnectionStateChanged(im::ConnectionState s) override {
        events.push_back("connection");
        connection.push_back(s);
    }
    void willAutoReconnect() override { events.push_back("willReconnect"); }
    void didAutoReconnectFinished(const im::OptionalError& e) override { events.push_back(e ? "reconnectFailed" : "reconnected"); }
    void didReceiveBuddyRequest(const std::string& u, const std::string& m) override {
        events.push_back("buddyRequest");
        buddyRequests.push_back(u + ":" + m);
    }
    void didAcceptedByBuddy(const std::string& u) override { events.push_back("acceptedBy:" + u); }
    void didRejectedByBuddy(const std::string& u) override { events.push_back("rejectedBy:" + u); }
    void didRemovedByBuddy(const std::string& u) override { events.push_back("removedBy:" + u); }
    void didReceiveGroupInvitation(const std::string& g, const std::string& inviter, const std::string& m) override {
        // Fields are joined with colons in argument order: group "g1", inviter "ann" and text "hi"
        // give "invited:g1:ann:hi".
        groupEvents.push_back("invited:" + g + ":" + inviter + ":" + m);
    }
    void didReceiveJoinApplication(const std::string& g, const std::string& name, const std::string& applicant,
                                   const std::string& reason, const im::OptionalError&) override {
        groupEvents.push_back("application:" + g + ":" + name + ":" + applicant + ":" + reason);
    }
    void didAcceptJoinApplication(const std::string& g, const std::string& name) override {
        groupEvents.push_back("joinAccepted:" + g + ":" + name);
    }
    void didReceiveJoinRejection(const std::string& g, const std::string&, const std::string& reason, const im::OptionalError&) override {
        groupEvents.push_back("joinRefused:" + g + ":" + reason);
    }
    void didLeaveGroup(const im::Group& g, im::GroupLeaveReason r, const im::OptionalError&) override {
        // The reason is written as its enum number, so reordering GroupLeaveReason changes the
        // strings that tests compare.
        groupEvents.push_back("left:" + g.groupId + ":" + std::to_string(static_cast<int>(r)));
    }
    void didUpdateGroupInfo(const im::Group& g, const im::OptionalError&) override { groupUpdates.push_back(g); }
};

// Each test gets a fresh sandbox, a virtual clock and a hub of its own.
class MessagingTest : public MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        home_ = std::make_unique<SandboxHome>();
        // The store's shared state outlives a single test, so it is reset both here and at the end
        // of TearDown().
        platform::SecureStore::resetShared();
        hub = im::Hub::create();
    }
    void TearDown() override {
        // Clients are let go first, while the loop and their store directories still exist. The
        // sandbox home goes after the base teardown because the store roots lie inside it.
        clients_.clear();
        MainLoopTest::TearDown();
        home_.reset();
        platform::SecureStore::resetShared();
    }

    // A client on `device` (its own store root), not logged in.
    std::shared_ptr<im::Client> device(const std::string& name) {
        im::ClientOptions options;
        // The path depends only on the name, so calling device("a") twice in a test gives two
        // clients over the same directory, chatstore-a.
        options.storeRoot = home_->file("Library/chatstore-" + name);
        auto client = im::Client::create(im::HubTransport::create(hub), options);
        // Keeps the client alive until TearDown(), even if the caller drops the returned pointer.
        clients_.push_back(client);
        return client;
    }

    std::shared_ptr<EventLog> watch(const std::shared_ptr<im::Client>& client) {
        auto log = std::make_shared<EventLog>();
        // Keeps the log alive for as long as the fixture, whatever the caller does with the
        // pointer and however the client holds its delegates.
        logs_.push_back(log);
        client->chat().addDelegate(log);
        return log;
    }

    im::OptionalError login(const std::shared_ptr<im::Client>& client, const std::string& name, const std::string& password) {
        // Starts as an error, so a login whose completion never runs reads as a failure. An empty
        // optional would read as success. The callback writes to this local, so the answer has to
        // come during runUntilIdle().
        im::OptionalError result = im::Error{-1, "no answer"};
        client->account().login(name, password, [&](const platform::Value&, const im::OptionalError& e) { result = e; });
        runUntilIdle();
        return result;
    }

    // Registered on the hub and logged in on a device named after it.
    std::shared_ptr<im::Client> signIn(const std::string& name) {
        // An account may already exist when a user signs in again or the test registered it
        // beforehand. The password is built from the name, so "ann" gets "ann-pw", and a test that
        // registers an account itself must follow that pattern for signIn() to work.
        if (!hub->hasAccount(name)) {
            EXPECT_FALSE(hub->registerAccount(name, name + "-pw"));
        }
        auto client = device(name);
        // EXPECT_FALSE on the optional error means "no error". It isn't fatal, so the client is
        // returned even when the login failed.
        EXPECT_FALSE(login(client, name, name + "-pw"));
        return client;
    }

    std::shared_ptr<im::Message> sendText(const std::shared_ptr<im::Client>& from, const std::string& to, const std::string& text,
                                          platform::Value ext = {}, bool group = false) {
        auto m = im::Message::create(to, {im::MessageBody::text(text)});
        m->setIsGroup(group);
        // Anything but an object is ignored, so the default argument leaves the message without an
        // ext.
        if (ext.isObject()) m->setExt(ext);
        from->chat().sendMessage(m);
        runUntilIdle();
        // The very object that was sent, so a test can look at what sending changed on it.
        return m;
    }

    // now() is in seconds, and the cast drops any fraction of a millisecond: 12.3456 becomes
    // 12345.
    long long nowMs() const { return static_cast<long long>(now() * 1000); }

    std::shared_ptr<im::Hub> hub;
    std::unique_ptr<SandboxHome> home_;

private:
    std::vector<std::shared_ptr<im::Client>> clients_;
    std::vector<std::shared_ptr<EventLog>> logs_;
};
