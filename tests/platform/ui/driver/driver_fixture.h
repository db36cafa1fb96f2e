/*
 * Puts up a window with a white root view before a test and clears the process-wide UI state both
 * before and after it, so that a dialog, toast or keyboard left by one test cannot reach the next.
 * The window, root view and driver are members, and gtest builds a new fixture object for each
 * test.
 */
#pragma once

#include <memory>

#include "platform/ui/application.h"
#include "platform/ui/color.h"
#include "platform/ui/dialog.h"
#include "platform/ui/driver/driver.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/screen.h"
#include "platform/ui/toast.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"
#include "tests/support/main_loop_fixture.h"

// A visible key window of the default screen size with a white root view
// to put test views on; every process-wide UI state is reset around it.
class ScreenTest : public MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        resetUi();
        window = std::make_shared<ui::Window>();
        window->setBackgroundColor(ui::Color::white());
        root = std::make_shared<ui::View>(window->bounds());
        root->setBackgroundColor(ui::Color::white());
        window->addSubview(root);
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        // Shared state is reset while the window and root are still held, and the base teardown
        // runs last, the reverse of SetUp.
        resetUi();
        root.reset();
        window.reset();
        MainLoopTest::TearDown();
    }

    static void resetUi() {
        ui::Dialog::dismissAll();
        ui::Toast::hideAll();
        ui::ProgressHUD::reset();
        ui::Keyboard::shared().reset();
        ui::Application::shared().reset();
        ui::NavigationBar::resetAppearance();
        ui::Screen::main().reset();
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::View> root;
    ui::Driver driver;
};
