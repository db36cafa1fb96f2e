#pragma once

#include <memory>

#include "app/shell/ui_manager.h"
#include "framework/zkvimbo.h"
#include "platform/device/reachability.h"
#include "platform/messaging/client.h"
#include "platform/messaging/hub.h"
#include "platform/messaging/hub_transport.h"
#include "platform/net/http_client.h"
#include "platform/push/push_service.h"
#include "platform/store/secure_store.h"
#include "platform/store/user_defaults.h"
#include "platform/ui/toast.h"
#include "tests/app/common/screen_fixture.h"

// The screen fixture with the application's process-wide services fresh
// around each test: user defaults, secure store, push service, network
// conditions and toasts; and, once the test names its hub, the application's
// messaging client on it and a fresh root switcher.
class AppFixture : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        platform::UserDefaults::resetStandard();
        platform::SecureStore::resetShared();
        platform::PushService::resetShared();
        platform::NetworkConditions::reset();
        ui::Toast::hideAll();
    }
    void TearDown() override {
        // A home page shown registers its user with the framework on a
        // thread of its own; it ends before the home goes.
        ZKPubSharedService::joinRegistrationThreads();
        UIManager::resetShared();
        ScreenFixture::TearDown();
        waitForRequestsToEnd();
        platform::im::Client::setShared(nullptr);
        client.reset();
        ui::Toast::hideAll();
        platform::NetworkConditions::reset();
        platform::PushService::resetShared();
    }

    // Makes the application's shared messaging client one on `hub`, and the
    // root switcher fresh.
    void connectMessaging(std::shared_ptr<platform::im::Hub> hub) {
        client = platform::im::Client::create(platform::im::HubTransport::create(std::move(hub)));
        platform::im::Client::setShared(client);
        UIManager::resetShared();
    }

    // Lets every HTTP request of the test finish, so none completes into the
    // next test.
    void waitForRequestsToEnd() {
        runUntil([] { return platform::HttpClient::shared().runningCount() == 0; }, 10.0);
        runUntilIdle();
    }

    std::shared_ptr<platform::im::Client> client;
};
