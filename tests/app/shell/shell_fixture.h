#pragma once

#include <memory>
#include <string>

#include "platform/bundle/settings.h"
#include "platform/messaging/hub.h"
#include "tests/app/common/app_fixture.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/sandbox_home.h"

// What every shell test starts from: a fresh home, a visible key window on
// the virtual clock, a fake city server (its base ends in "/city", as the
// setting does), a fake identity server, a messaging hub of the test's own
// with the application's client on it, a fresh push service and a fresh
// root switcher.
class ShellTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        auto& settings = platform::Settings::shared();
        settings.setOverride("cityServerBase", city.baseUrl() + "/city");
        settings.setOverride("identityServiceBase", identity.baseUrl() + "/ca");
        identity.route("POST", "/ca/user/info", FakeHttpReply::json(R"({"data":{"authFlag":"0"}})"));
        hub = platform::im::Hub::create();
        connectMessaging(hub);
    }
    void TearDown() override {
        AppFixture::TearDown();
        hub.reset();
    }

    SandboxHome home;
    FakeHttpServer city;
    FakeHttpServer identity;
    std::shared_ptr<platform::im::Hub> hub;
};
