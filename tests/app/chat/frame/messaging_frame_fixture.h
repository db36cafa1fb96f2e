/*
 * Replaces the screen openers with lambdas that keep what was opened in calls and chats, so a test
 * can check the arguments without the full screens behind them. Login-state notifications are
 * collected in the same manner. Derived fixtures run this SetUp before their own, so they can
 * override an opener, and this TearDown after their own. The frame itself is built only when a
 * test calls openFrame.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/chat/frame/main_view_controller.h"
#include "app/contacts/kq_apply_view_controller.h"
#include "app/shell/shell_notifications.h"
#include "platform/bundle/localization.h"
#include "platform/messaging/call_session.h"
#include "platform/push/push_service.h"
#include "platform/text/text_utils.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/application.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/progress_hud.h"
#include "tests/app/chat/conversations/conversations_fixture.h"

// The messaging frame on a navigation controller, signed in as "me", with
// "bob" on another device; the call screen and chat screen are recorders.
class MessagingFrameTest : public ConversationsTest {
protected:
    // Stores the opener's arguments; as a view controller it can be presented like any other
    // screen.
    struct CallScreen : ui::ViewController {
        std::shared_ptr<platform::im::CallSession> session;
        bool incoming = false;
    };
    struct ChatScreen : ui::ViewController {
        ScreenOpeners::ChatOpening opening;
    };

    void SetUp() override {
        ConversationsTest::SetUp();
        // The apply controller is shared by the whole process, so it is emptied before and after a
        // test to keep requests from leaking into the next one.
        KQ_ApplyViewController::shareController()->clear();
        bob = device("bob");
        auto& o = ScreenOpeners::shared();
        // The openers capture this and must not be called once the fixture is gone.
        o.callScreen = [this](std::shared_ptr<platform::im::CallSession> session, bool incoming) {
            auto screen = std::make_shared<CallScreen>();
            screen->session = std::move(session);
            screen->incoming = incoming;
            calls.push_back(screen);
            return screen;
        };
        o.chatScreen = [this](const ScreenOpeners::ChatOpening& opening) {
            auto screen = std::make_shared<ChatScreen>();
            screen->opening = opening;
            chats.push_back(screen);
            return screen;
        };
        platform::NotificationCenter::defaultCenter().addObserver(
            this, kLoginStateChangeNotification,
            [this](const platform::Notification& n) { loginStates.push_back(n.object); });
    }
    void TearDown() override {
        // Also takes away observers that derived fixtures registered under this. The controllers
        // and bob's client follow, all before the base class tears down.
        platform::NotificationCenter::defaultCenter().removeObserver(this);
        if (window) window->setRootViewController(nullptr);
        navigation.reset();
        frame.reset();
        calls.clear();
        chats.clear();
        bob.reset();
        KQ_ApplyViewController::shareController()->clear();
        ConversationsTest::TearDown();
    }

    // Kept apart from SetUp so a test can change openers, groups or settings before the frame
    // exists.
    void openFrame() {
        frame = std::make_shared<MainViewController>();
        navigation = std::make_shared<ui::NavigationController>(frame);
        window->setRootViewController(navigation);
        runUntilIdle();
    }

    static std::string text(const char* key) { return platform::localizedString(key); }
    static std::string formatted(const char* key, const std::string& argument) {
        return platform::formatWithObjects(text(key), {argument});
    }
    // Lists the labels of the progress HUDs now visible, leaving out those without a label.
    static std::vector<std::string> hints() {
        std::vector<std::string> out;
        for (auto& hud : ui::ProgressHUD::visibleHUDs())
            if (hud->labelText()) out.push_back(*hud->labelText());
        return out;
    }
    // Null when no dialog is in front or when it is not an alert.
    std::shared_ptr<ui::AlertView> frontAlert() const {
        return std::dynamic_pointer_cast<ui::AlertView>(ui::Driver::frontDialog());
    }
    int sounds() const { return client->device().newMessageSoundCount(); }
    int vibrations() const { return client->device().vibrationCount(); }
    // A reference to the application's own list, which grows as notifications arrive; copy the
    // size beforehand to compare.
    static const std::vector<platform::LocalNotification>& notifications() {
        return ui::Application::shared().presentedLocalNotifications();
    }
    // Reads the option back at the end, so a refused update is reported here and not as a puzzling
    // text later.
    void setDisplayStyle(int style) {
        auto options = client->account().pushOptions();
        options.displayStyle = style;
        client->account().updatePushOptions(options, nullptr);
        runUntilIdle();
        ASSERT_EQ(client->account().pushOptions().displayStyle, style);
    }

    std::shared_ptr<platform::im::Client> bob;
    std::shared_ptr<MainViewController> frame;
    std::shared_ptr<ui::NavigationController> navigation;
    std::vector<std::shared_ptr<CallScreen>> calls;
    std::vector<std::shared_ptr<ChatScreen>> chats;
    std::vector<platform::Value> loginStates;
};
