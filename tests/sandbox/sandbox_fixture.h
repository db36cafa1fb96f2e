#pragma once

#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "app/account/city_account_operations.h"
#include "app/account/city_server.h"
#include "app/account/city_server_reply.h"
#include "app/common/user_info.h"
#include "app/common/user_utils.h"
#include "sandbox/core/database.h"
#include "tests/app/common/app_fixture.h"
#include "tests/support/sandbox_home.h"
#include "tests/support/sandbox_server.h"

// A fresh home whose settings point at a sandbox of the test's own, and the
// application's messaging client on the sandbox's hub.
class SandboxTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(server.started());
        server.pointSettingsHere();
        connectMessaging(server.sandbox().hub());
        UserUtils::setLogin(false);
    }

    // Sends one city-server request through the application's client and
    // waits for its answer: the reply's body, nullopt when none came (an
    // answer that does not come within 10 s fails the test).
    std::optional<std::string> replyBody(const CityRequest& request) {
        bool done = false;
        std::optional<std::string> body;
        CityServer::post(request, [&](std::optional<std::string> reply) {
            body = std::move(reply);
            done = true;
        });
        EXPECT_TRUE(runUntil([&] { return done; }, 10.0)) << "no answer to " << request.operation.name;
        return body;
    }

    // The same, read as a city-server reply.
    std::optional<CityServerReply> send(const CityRequest& request) {
        auto body = replyBody(request);
        if (!body) return std::nullopt;
        return CityServerReply::parse(*body);
    }

    // Signs a sample resident in and stores its record as the login does;
    // the reply, or nullopt when the login failed.
    std::optional<CityServerReply> signIn(const std::string& account, const std::string& password) {
        auto reply = send(CityAccount::kqmlogin(account, password));
        if (!reply || !reply->succeeded(CityAccount::kKqmlogin.test)) return std::nullopt;
        UserInfo info = UserInfo::initWithDataDict(reply->root());
        info.mwPassword = password;
        UserUtils::setUserInfo(info);
        return reply;
    }

    // The messaging group id of the sample group, which is its city code too.
    std::string sampleGroup() { return server.sandbox().database().scalar("SELECT code FROM groups").value_or(""); }

    SandboxHome home;
    SandboxServer server;
};
