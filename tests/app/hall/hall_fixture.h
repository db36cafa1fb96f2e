#pragma once

#include <memory>
#include <string>

#include "app/common/data_access.h"
#include "app/common/user_utils.h"
#include "app/shell/screen_openers.h"
#include "platform/bundle/settings.h"
#include "platform/net/http_client.h"
#include "platform/store/secure_store.h"
#include "platform/store/user_defaults.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/toast.h"
#include "tests/app/common/screen_fixture.h"
#include "tests/support/fake_hall_server.h"
#include "tests/support/sandbox_home.h"

// The hall's screens against the fake hall server: a fresh home, a signed-in
// user with a token, a stored region and the stored "type", and a fresh
// opener table.
class HallTest : public ScreenFixture {
protected:
    static constexpr const char* kToken = "tok9F2c";
    static constexpr const char* kPos = "380702";

    void SetUp() override {
        ScreenFixture::SetUp();
        platform::UserDefaults::resetStandard();
        platform::SecureStore::resetShared();
        ui::Toast::hideAll();
        hall.pointSettings();
        platform::Settings::shared().setOverride("identityServiceBase", identity.baseUrl() + "/ca");
        identity.route("POST", "/ca/user/info", FakeHttpReply::json(R"({"flag":1,"data":{"authFlag":"0"}})"));
        UserInfo user;
        user.userid = "1024";
        user.useraccount = "10001";
        user.token = kToken;
        UserUtils::setUserInfo(user);
        auto& defaults = platform::UserDefaults::standard();
        defaults.setString("pos", kPos);
        defaults.setString("type", "type");
        ScreenOpeners::resetShared();
    }
    void TearDown() override {
        if (window) window->setRootViewController(nullptr);
        navigation.reset();
        runUntil([] { return platform::HttpClient::shared().runningCount() == 0; }, 5.0);
        runUntilIdle();
        DataAccess::instance().setTimeoutSeconds(DataAccess::kDefaultTimeoutSeconds);
        ScreenOpeners::resetShared();
        ui::Toast::hideAll();
        ScreenFixture::TearDown();
    }

    // Puts the screen at the root of a navigation controller in the window.
    void host(const std::shared_ptr<ui::ViewController>& root) {
        navigation = std::make_shared<ui::NavigationController>(root);
        window->setRootViewController(navigation);
        runUntilIdle();
    }
    // Waits (in real time) until `count` requests of the operation arrived
    // and the answers were handled.
    bool waitForRequests(std::string_view operation, size_t count) {
        const bool arrived = runUntil([&] { return hall.count(operation) >= count; });
        runUntil([] { return platform::HttpClient::shared().runningCount() == 0; });
        runUntilIdle();
        return arrived;
    }
    // Lets every open request finish and its answer be handled.
    void settle() {
        runUntil([] { return platform::HttpClient::shared().runningCount() == 0; });
        runUntilIdle();
    }
    static std::vector<std::string> toasts() { return ui::Toast::visibleTexts(); }
    bool indicatorShown() const {
        for (auto& hud : ui::ProgressHUD::visibleHUDs())
            if (hud->isShown()) return true;
        return false;
    }

    SandboxHome home;
    FakeHallServer hall;
    FakeHttpServer identity;
    std::shared_ptr<ui::NavigationController> navigation;
};
