#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/account/city_server.h"
#include "app/contacts/chat_db_manager.h"
#include "app/contacts/kq_apply_view_controller.h"
#include "app/shell/app_delegate.h"
#include "app/shell/kq_main_guide_view_controller.h"
#include "app/shell/kq_main_slide_view_controller.h"
#include "app/shell/kq_new_features.h"
#include "platform/bundle/bundle.h"
#include "platform/contacts/address_book.h"
#include "platform/device/keyboard_manager.h"
#include "platform/log/log.h"
#include "platform/log/memory_log_sink.h"
#include "platform/messaging/application_bridge.h"
#include "platform/social/backend_service.h"
#include "platform/social/social_service.h"
#include "platform/store/atomic_file.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/message_banner.h"
#include "platform/ui/navigation_controller.h"
#include "tests/app/contacts/remark_file.h"
#include "tests/app/shell/shell_fixture.h"

// The shell fixture with the application delegate launched the way the
// program launches it: its window is the application's only window, the
// SDK stand-ins start fresh, and the log is read from memory.
class AppDelegateTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The delegate makes the application's window itself.
        window->setRootViewController(nullptr);
        window.reset();
        resetStandIns();
        logGuard = platform::installLogSink(logSink);
    }
    void TearDown() override {
        ui::Application::shared().reset();
        delegate.reset();
        ShellTest::TearDown();
        resetStandIns();
        logGuard.reset();
    }
    static void resetStandIns() {
        platform::im::ApplicationBridge::resetShared();
        platform::SocialService::resetShared();
        platform::BackendService::resetShared();
        platform::KeyboardManager::resetShared();
        platform::AddressBookAccess::reset();
        ui::MessageBanner::hideAll();
        auto list = KQ_ApplyViewController::shareController();
        list->setReloadHandler({});
        list->setLoginAccountProvider({});
        list->clear();
        // What the launch installs for the rest of the application.
        UINavigationItemEx::uninstallTitleSetter();
        CityServer::setClientIdProvider({});
    }

    // Sets the delegate on the application and launches it, as the program
    // does; `infoBundle` replaces the main bundle.
    std::shared_ptr<AppDelegate> launch(const platform::Value& options = {}, const platform::Bundle* infoBundle = nullptr) {
        delegate = infoBundle ? std::make_shared<AppDelegate>(*infoBundle) : std::make_shared<AppDelegate>();
        ui::Application::shared().setDelegate(delegate);
        EXPECT_TRUE(ui::Application::shared().launch(options));
        return delegate;
    }

    // As after the process ended: no delegate, no window, a fresh root
    // switcher and user-defaults store (the file stays).
    void endProcess() {
        ui::Application::shared().reset();
        delegate.reset();
        UIManager::resetShared();
        platform::UserDefaults::resetStandard();
        runUntilIdle();
    }

    std::shared_ptr<ui::ViewController> root() const {
        return delegate && delegate->window() ? delegate->window()->rootViewController() : nullptr;
    }
    // The first screen of the root navigation controller.
    std::shared_ptr<ui::ViewController> rootScreen() const {
        auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(root());
        if (!navigation || navigation->viewControllers().empty()) return nullptr;
        return navigation->viewControllers().front();
    }
    bool showsFrame() const { return std::dynamic_pointer_cast<KQ_MainSlideViewController>(rootScreen()) != nullptr; }
    bool showsEntryPage() const {
        return std::dynamic_pointer_cast<KQ_MainGuideViewController>(rootScreen()) != nullptr;
    }
    bool showsFirstRunPages() const { return std::dynamic_pointer_cast<KQ_NewFeatures>(root()) != nullptr; }

    // An account on the hub, logged in on the application's client.
    void signInMessaging(const std::string& account) {
        ASSERT_FALSE(hub->registerAccount(account, account + "-pw"));
        platform::im::OptionalError result = platform::im::Error{-1, "no answer"};
        client->account().login(account, account + "-pw",
                                [&](const platform::Value&, const platform::im::OptionalError& e) { result = e; });
        runUntil([&] { return !result || result->code != -1; });
        ASSERT_FALSE(result);
    }
    // Signed in with automatic login on, then the client of a new process:
    // it knows the account and its session but is not logged in yet.
    void restartWithAutomaticLogin(const std::string& account) {
        signInMessaging(account);
        client->account().setAutoLoginEnabled(true);
        client = platform::im::Client::create(platform::im::HubTransport::create(hub));
        platform::im::Client::setShared(client);
    }

    // The messaging client of a new process on the same hub and store, with
    // the SDK stand-ins fresh.
    void newMessagingClient() {
        resetStandIns();
        platform::SecureStore::resetShared();
        client = platform::im::Client::create(platform::im::HubTransport::create(hub));
        platform::im::Client::setShared(client);
    }

    // A bundle of its own (Info.json with the version and identifier, the
    // shipped string table) in the home.
    std::unique_ptr<platform::Bundle> makeBundle(const std::string& version, const std::string& identifier) {
        const std::string folder = "bundle-" + std::to_string(++bundles_);
        platform::Value info = platform::Value::object({
            {"CFBundleIdentifier", identifier},
            {"CFBundleShortVersionString", version},
            {"CFBundleDevelopmentRegion", "zh-Hans"},
        });
        EXPECT_TRUE(home.write(folder + "/Info.json", info.toJSON()));
        const std::string table = "/zh-Hans.lproj/Localizable.json";
        auto text = platform::readFile(platform::Bundle::main().resourcePath() + table);
        EXPECT_TRUE(text);
        EXPECT_TRUE(home.write(folder + table, text.value_or("{}")));
        return std::make_unique<platform::Bundle>(home.file(folder));
    }

    // The signed-in user's contact-profile file, as the login downloads it.
    void placeRemarkFile(const std::string& userid) {
        platform::UserDefaults::standard().setString("userid", userid);
        writeRemarkFile(home.file("Library/chatstore/" + userid + ".db"));
        ChatDBManager::getChatDBManager().initDB();
    }

    // The texts of the alerts on screen.
    static std::vector<std::string> alertMessages() {
        std::vector<std::string> messages;
        for (const auto& alert : ui::AlertView::visibleAlerts()) messages.push_back(alert->message().value_or(""));
        return messages;
    }

    std::shared_ptr<AppDelegate> delegate;
    std::shared_ptr<platform::MemoryLogSink> logSink = std::make_shared<platform::MemoryLogSink>();
    platform::LogSinkGuard logGuard;

private:
    int bundles_ = 0;
};
