#pragma once

#include <memory>
#include <string>

#include "app/shell/ui_manager.h"
#include "platform/bundle/settings.h"
#include "platform/device/reachability.h"
#include "platform/messaging/client.h"
#include "platform/messaging/hub.h"
#include "platform/messaging/hub_transport.h"
#include "platform/net/http_client.h"
#include "platform/push/push_service.h"
#include "platform/runtime/notification_center.h"
#include "platform/store/secure_store.h"
#include "platform/store/user_defaults.h"
#include "platform/ui/toast.h"
#include "tests/app/common/screen_fixture.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/sandbox_home.h"

// What every shell test starts from: a fresh home, a visible key window on
// the virtual clock, a fake city server (its base ends in "/city", as the
// setting does), a fake identity server, a messaging hub of the test's own
// with the application's client on it, a fresh push service and a fresh
// root switcher.
class ShellTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        platform::UserDefaults::resetStandard();
        platform::SecureStore::resetShared();
        platform::PushService::resetShared();
        platform::NetworkConditions::reset();
        ui::Toast::hideAll();
        auto& settings = platform::Settings::shared();
        settings.setOverride("cityServerBase", city.baseUrl() + "/city");
        settings.setOverride("identityServiceBase", identity.baseUrl() + "/ca");
        identity.route("POST", "/ca/user/info", FakeHttpReply::json(R"({"data":{"authFlag":"0"}})"));
        hub = platform::im::Hub::create();
        client = platform::im::Client::create(platform::im::HubTransport::create(hub));
        platform::im::Client::setShared(client);
        UIManager::resetShared();
    }
    void TearDown() override {
        UIManager::resetShared();
        ScreenFixture::TearDown();
        waitForRequestsToEnd();
        platform::im::Client::setShared(nullptr);
        client.reset();
        hub.reset();
        ui::Toast::hideAll();
        platform::NetworkConditions::reset();
        platform::PushService::resetShared();
    }

    // Lets every HTTP request of the test finish, so none completes into the
    // next test.
    void waitForRequestsToEnd() {
        runUntil([] { return platform::HttpClient::shared().runningCount() == 0; }, 5.0);
        runUntilIdle();
    }

    SandboxHome home;
    FakeHttpServer city;
    FakeHttpServer identity;
    std::shared_ptr<platform::im::Hub> hub;
    std::shared_ptr<platform::im::Client> client;
};
