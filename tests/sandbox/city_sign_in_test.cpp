/*
 * Signs in to the sandbox through the application's own requests and follows what the login reply
 * hands out: a token for later requests and an account for the messaging service. The version
 * check serves as the probe for tokens, since its flag is 1 for a token the server knows and 0 for
 * one it does not. The restart test runs its own servers over one data folder, and the last test
 * reads the log for secrets.
 */
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/bundle/bundle.h"
#include "platform/log/log.h"
#include "platform/log/memory_log_sink.h"
#include "platform/messaging/hub.h"
#include "tests/sandbox/sandbox_fixture.h"

namespace {

const CityOperation kGetVersion{CityServlets::kWapUser, "getversion", CityResultTest::OneFails};

// The token travels in the field model.myinvitation. It is added as a secret, and the log test
// below checks that its value stays out of the log.
CityRequest versionCheck(const std::string& token) {
    CityForm form;
    form.addSecret("model.myinvitation", token).addMobileType();
    return {kGetVersion, form};
}

class CitySignInTest : public SandboxTest {};

TEST_F(CitySignInTest, SignInTakesTheAccountOrThePhoneNumberAndTheRightPasswordOnly) {
    struct Case {
        const char* account;
        const char* password;
        const char* signedInAs;  // nullptr: refused
        const char* message;
    };
    // The phone number signs in to the same account, so the second row expects 10002 back. A wrong
    // password, one in the wrong case and an unknown account share one message, so the reply does
    // not tell which accounts exist. Quotes and OR are plain text to the server, while empty
    // fields get messages of their own.
    const Case cases[] = {
        {"10001", "vimbo-1001", "10001", "登录成功"},
        {"13800000002", "vimbo-1002", "10002", "登录成功"},
        {"10001", "vimbo-1002", nullptr, "账号或密码错误"},
        {"10001", "VIMBO-1001", nullptr, "账号或密码错误"},
        {"19999", "vimbo-1001", nullptr, "账号或密码错误"},
        {"10001 OR 1=1", "x' OR '1'='1", nullptr, "账号或密码错误"},
        {"10001", "", nullptr, "请输入密码"},
        {"", "vimbo-1001", nullptr, "请输入账号"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.account) + " / " + c.password);
        auto reply = send(CityAccount::kqmlogin(c.account, c.password));
        ASSERT_TRUE(reply);
        // Compares both ways: a refused case fails the test if it succeeds, just as an accepted
        // one does if it is refused.
        EXPECT_EQ(reply->succeeded(CityAccount::kKqmlogin.test), c.signedInAs != nullptr);
        EXPECT_EQ(reply->message(), c.message);
        if (c.signedInAs) {
            EXPECT_EQ(UserInfo::initWithDataDict(reply->root()).useraccount, c.signedInAs);
        }
    }
}

TEST_F(CitySignInTest, TheLoginReplyNamesAMessagingAccountThatSignsIn) {
    auto reply = signIn("10001", "vimbo-1001");
    ASSERT_TRUE(reply);
    const UserInfo info = UserInfo::initWithDataDict(reply->root());
    EXPECT_EQ(info.userid, "1");
    EXPECT_EQ(info.phone, "13800000001");
    EXPECT_EQ(info.username, "林晓");
    EXPECT_EQ(info.hxusername, "10001");
    EXPECT_FALSE(info.token.value_or("").empty());
    // The server keeps no password to hand back.
    EXPECT_EQ(info.userpwd, "");
    EXPECT_EQ(info.mwPassword, "");
    // The version it announces is the shipped one, so no update is offered.
    const std::string shipped = platform::Bundle::main().infoValue("CFBundleShortVersionString").stringValue();
    EXPECT_EQ(info.version, shipped);
    EXPECT_EQ(info.lowestversionno, shipped);

    ASSERT_TRUE(server.sandbox().hub()->hasAccount("10001"));
    bool answered = false;
    platform::im::OptionalError error;
    // Uses the messaging password from the reply, not the one typed at sign-in.
    client->account().login(info.useraccount.value_or(""), info.hxuserpasswd.value_or(""),
                            [&](const platform::Value&, const platform::im::OptionalError& e) {
                                error = e;
                                answered = true;
                            });
    ASSERT_TRUE(runUntil([&] { return answered; }));
    // The description is read only if the expectation fails, and then error holds a value.
    EXPECT_FALSE(error) << error->description;
    EXPECT_TRUE(client->account().isLoggedIn());
}

TEST_F(CitySignInTest, TheVersionCheckAnswersOnlyTokensOfSignedInResidents) {
    auto first = signIn("10001", "vimbo-1001");
    auto second = signIn("10001", "vimbo-1001");
    ASSERT_TRUE(first && second);
    const std::string firstToken = first->text("model.token");
    const std::string secondToken = second->text("model.token");
    // Each sign-in gets a token of its own, which the first two cases below need to tell the
    // devices apart.
    EXPECT_NE(firstToken, secondToken);

    struct Case {
        std::string token;
        long long flag;
    };
    const Case cases[] = {
        {firstToken, 1},  // an earlier device stays signed in
        {secondToken, 1},
        {"", 0},
        {"0123456789abcdef", 0},
        {firstToken + "x", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.token);
        auto reply = send(versionCheck(c.token));
        ASSERT_TRUE(reply);
        // An unknown or empty token is still a successful reply; the refusal shows only in the
        // flag.
        EXPECT_TRUE(reply->succeeded(kGetVersion.test));
        EXPECT_EQ(reply->root()["flag"].integerValue(), c.flag);
        if (c.flag == 1) {
            EXPECT_EQ(reply->text("versionno"), first->text("model.version"));
        }
    }
    // Without the field at all: the protocol's failure.
    auto bare = send(CityRequest{kGetVersion, CityForm().addMobileType()});
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->succeeded(kGetVersion.test));
}

// Each server lives in its own block, so it is gone before the next one opens the same folder.
TEST_F(CitySignInTest, AccountsAndTokensOutliveARestartAndResetStartsOver) {
    const std::string folder = home.file("sandbox-data");
    std::string token;
    {
        SandboxServer first(folder);
        // Sends the requests that follow to this server instead of the fixture's; each new server
        // has to do it again.
        first.pointSettingsHere();
        auto reply = signIn("10002", "vimbo-1002");
        ASSERT_TRUE(reply);
        token = reply->text("model.token");
    }
    {
        SandboxServer again(folder);
        again.pointSettingsHere();
        EXPECT_TRUE(again.sandbox().hub()->hasAccount("10002"));
        // The token came from the first server, so a flag of 1 means it was read back from the
        // folder.
        auto reply = send(versionCheck(token));
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->root()["flag"].integerValue(), 1);
    }
    {
        SandboxServer fresh(folder, /*reset=*/true);
        fresh.pointSettingsHere();
        auto reply = send(versionCheck(token));
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->root()["flag"].integerValue(), 0);
        // The reset drops the token but brings the sample accounts back, so the same password
        // signs in again.
        EXPECT_TRUE(signIn("10002", "vimbo-1002"));
    }
}

TEST_F(CitySignInTest, TheLogNeverShowsAPasswordOrToken) {
    auto sink = std::make_shared<platform::MemoryLogSink>();
    // Installed before the sign-in, so that the login request is logged to the sink as well.
    auto guard = platform::installLogSink(sink);
    auto reply = signIn("10003", "vimbo-1003");
    ASSERT_TRUE(reply);
    const std::string token = reply->text("model.token");
    ASSERT_TRUE(send(versionCheck(token)));
    // Lets the requests finish first, so that lines logged late are searched too.
    waitForRequestsToEnd();

    // Shows that the sink did record the login. Without this, the checks below would also pass on
    // an empty log.
    EXPECT_TRUE(sink->contains("sandbox: POST /city/city/kqmuser.cw?operate=kqmlogin"));
    for (const std::string& secret : {std::string("vimbo-1003"), token, reply->text("model.hxuserpasswd")})
        EXPECT_FALSE(sink->contains(secret)) << secret << "\n" << sink->text();
}

}  // namespace
