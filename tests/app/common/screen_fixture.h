/*
 * Gives screen tests a window to show controllers in and a driver to act on them. Setup and
 * teardown run the same reset, so a test neither inherits process-wide state nor leaves it behind.
 * Setup creates the window only after that reset, and teardown lets it go before the next one.
 */
#pragma once

#include <memory>

#include "app/common/navigation_item_ex.h"
#include "platform/analytics/analytics_service.h"
#include "platform/device/device_info.h"
#include "platform/ui/application.h"
#include "platform/ui/dialog.h"
#include "platform/ui/driver/driver.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/screen.h"
#include "platform/ui/tab_bar.h"
#include "platform/ui/window.h"
#include "tests/support/main_loop_fixture.h"

// A visible key window on the virtual clock, with every process-wide UI
// state the screens touch reset around each test; analytics started so page
// views are recorded.
class ScreenFixture : public MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        resetAll();
        // Has to come after resetAll(), which also resets the shared analytics service.
        platform::AnalyticsService::shared().start("test-key", 1, "test");
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        if (window) window->setRootViewController(nullptr);
        window.reset();
        // Work left over from letting the window go runs here, before the reset; run later, it
        // could touch state that was already reset for the next test.
        runUntilIdle();
        resetAll();
        MainLoopTest::TearDown();
    }
    static void resetAll() {
        ui::Dialog::dismissAll();
        ui::ProgressHUD::reset();
        ui::Keyboard::shared().reset();
        ui::Application::shared().reset();
        ui::NavigationBar::resetAppearance();
        ui::TabBarItem::resetAppearance();
        ui::Screen::main().reset();
        ui::NavigationItem::setTitleSetter({});
        ui::Label::setTextSetter({});
        platform::DeviceInfo::current().reset();
        platform::AnalyticsService::resetShared();
    }

    std::shared_ptr<ui::Window> window;
    ui::Driver driver;
};
