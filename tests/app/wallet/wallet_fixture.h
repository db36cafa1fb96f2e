#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/common/user_utils.h"
#include "app/wallet/yp_user_info.h"
#include "platform/bundle/settings.h"
#include "platform/log/log.h"
#include "platform/log/memory_log_sink.h"
#include "tests/app/common/app_fixture.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/fake_wallet_server.h"
#include "tests/support/sandbox_home.h"

// A signed-in user whose wallet server is a scripted loopback one (its own
// RSA key and reply key in the settings), with the log recorded.
class WalletTest : public AppFixture {
protected:
    static constexpr const char* kToken = "wallet-token-1";

    void SetUp() override {
        AppFixture::SetUp();
        platform::Settings::shared().setOverride("identityServiceBase", identity.baseUrl() + "/ca");
        identity.route("POST", "/ca/user/info", FakeHttpReply::json(R"({"data":{"authFlag":"0"}})"));
        wallet.pointSettings();
        UserInfo user;
        user.userid = "7";
        user.useraccount = "10001";
        user.token = kToken;
        UserUtils::setUserInfo(user);
        waitForRequestsToEnd();
        YPUserInfo::setNull();
        logGuard = platform::installLogSink(log);
    }
    void TearDown() override {
        waitForRequestsToEnd();
        YPUserInfo::setNull();
        logGuard.reset();
        AppFixture::TearDown();
    }

    // Runs the main loop until the wallet server has had `count` requests
    // of the path and their replies were handled.
    void waitForRequests(const std::string& path, std::size_t count) {
        runUntil([&] { return wallet.requests(path).size() >= count; }, 10.0);
        waitForRequestsToEnd();
    }
    void settle() { waitForRequestsToEnd(); }

    SandboxHome home;
    FakeHttpServer identity;
    FakeWalletServer wallet;
    std::shared_ptr<platform::MemoryLogSink> log = std::make_shared<platform::MemoryLogSink>();
    platform::LogSinkGuard logGuard;
};
