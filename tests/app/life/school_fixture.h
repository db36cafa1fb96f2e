/*
 * Gives screen tests a signed-in app whose requests all go to one fake server. A test first routes
 * replies, then calls host to show a screen, settle to let requests and animations end, and
 * finally looks at the screen or at the bodies the server received. NotificationCount watches a
 * single notification name alongside. Replies have to be routed before host, since a screen may
 * load as soon as it appears.
 */
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/common/data_access.h"
#include "app/common/user_utils.h"
#include "app/shell/screen_openers.h"
#include "platform/bundle/settings.h"
#include "platform/net/http_client.h"
#include "platform/runtime/notification_center.h"
#include "platform/store/secure_store.h"
#include "platform/store/user_defaults.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/toast.h"
#include "tests/app/common/screen_fixture.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/sandbox_home.h"

// The school module's and the discover tab's screens against a fake school
// and web server on loopback: a fresh home, the signed-in user 10001 and a
// fresh opener table. Each test routes the operations it needs.
class SchoolScreenTest : public ScreenFixture {
protected:
    static constexpr const char* kToken = "tokS3cr3t9";

    void SetUp() override {
        ScreenFixture::SetUp();
        platform::UserDefaults::resetStandard();
        platform::SecureStore::resetShared();
        ui::Toast::hideAll();
        // Both servers are the same loopback server, told apart by the first part of the path.
        platform::Settings::shared().setOverride("schoolServerBase", server.baseUrl() + "/school");
        platform::Settings::shared().setOverride("webServerBase", server.baseUrl() + "/www");
        UserInfo user;
        user.userid = "1024";
        user.useraccount = "10001";
        user.token = kToken;
        UserUtils::setUserInfo(user);
        ScreenOpeners::resetShared();
    }
    void TearDown() override {
        // Takes the screens away first, then lets their last requests finish while the server
        // still runs. The base class comes last because settle needs its run loop.
        if (window) window->setRootViewController(nullptr);
        navigation.reset();
        settle();
        ScreenOpeners::resetShared();
        ui::Toast::hideAll();
        ScreenFixture::TearDown();
    }

    // For example, "home/index" becomes "/school/CMS/api.php/home/index".
    static std::string path(std::string_view operation) { return "/school/CMS/api.php/" + std::string(operation); }
    void route(std::string_view operation, FakeHttpReply reply) { server.route("POST", path(operation), std::move(reply)); }
    // For replies that depend on the request or on how many came before.
    void route(std::string_view operation, FakeHttpServer::Handler handler) {
        server.route("POST", path(operation), std::move(handler));
    }
    // The bodies the operation received, in order.
    std::vector<std::string> bodies(std::string_view operation) const {
        std::vector<std::string> out;
        for (const auto& request : server.requests())
            if (request.path == path(operation)) out.push_back(request.body);
        return out;
    }

    void host(const std::shared_ptr<ui::ViewController>& root) {
        navigation = std::make_shared<ui::NavigationController>(root);
        window->setRootViewController(navigation);
        runUntilIdle();
    }
    // Needs an earlier host, which creates the navigation controller.
    void push(const std::shared_ptr<ui::ViewController>& screen) {
        navigation->pushViewController(screen, false);
        runUntilIdle();
    }
    // Lets every open request finish and its answer be handled, and the
    // animations it started end (the strip's take half a second).
    void settle() {
        // The order matters: answers are handled only once the requests are done, and handling
        // them can start animations. After 5 seconds it goes on regardless, and the test's own
        // checks then show what is missing.
        runUntil([] { return platform::HttpClient::shared().runningCount() == 0; }, 5.0);
        runUntilIdle();
        advance(0.6);
    }
    // Empty when nothing has been hosted.
    std::string topName() const {
        auto top = navigation ? navigation->topViewController() : nullptr;
        return top ? top->className() : std::string();
    }
    static std::vector<std::string> toasts() { return ui::Toast::visibleTexts(); }

    // Members are destroyed in reverse order, so the screens go first, then the server, and the
    // home directory last.
    SandboxHome home;
    FakeHttpServer server;
    std::shared_ptr<ui::NavigationController> navigation;
};

// Counts the notifications of one name while it lives.
class NotificationCount {
public:
    // The handler keeps a pointer to this object, so it must not be copied or moved while it
    // listens; the destructor ends the subscription.
    explicit NotificationCount(std::string name) {
        id_ = platform::NotificationCenter::defaultCenter().addObserver(this, std::move(name),
                                                                        [this](const platform::Notification& n) {
                                                                            ++count;
                                                                            last = n.object;
                                                                        });
    }
    ~NotificationCount() { platform::NotificationCenter::defaultCenter().removeObserver(id_); }
    int count = 0;
    // Holds the object of the latest notification only.
    platform::Value last;

private:
    platform::ObserverId id_ = 0;
};
