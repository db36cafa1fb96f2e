/*
 * Gives the controller tests a common base: controllers that write their callbacks into a shared
 * log, and a fixture that puts the process-wide UI objects back to their initial state around each
 * test. A test builds controllers with controller(), puts one on screen with showInWindow(), acts,
 * and compares what take() returns with an expected list. Because take() also empties the log,
 * each comparison covers only the calls since the previous one.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/application.h"
#include "platform/ui/dialog.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/menu_controller.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/pasteboard.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/screen.h"
#include "platform/ui/toast.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"
#include "tests/support/main_loop_fixture.h"

namespace uitest {

// What the controllers under test did, in order.
struct CallLog {
    std::vector<std::string> calls;
    void add(std::string call) { calls.push_back(std::move(call)); }
    // The calls so far, and forgets them.
    std::vector<std::string> take() {
        // A moved-from vector is valid but its contents are unspecified, so clear() is what
        // guarantees that the next calls start from an empty list.
        auto out = std::move(calls);
        calls.clear();
        return out;
    }
};

// Logs its view loading and appearance calls as "<name>.<call>"; with
// `parentMoves` also its moves between parents ("B.willMoveTo(parent)",
// "B.didMoveTo(none)").
class RecordingController : public ui::ViewController {
public:
    RecordingController(std::string name, std::shared_ptr<CallLog> log, bool parentMoves = false)
        : name_(std::move(name)), log_(std::move(log)), parentMoves_(parentMoves) {}

    const std::string& name() const { return name_; }

    void viewDidLoad() override { log_->add(name_ + ".viewDidLoad"); }
    void viewWillAppear(bool) override { log_->add(name_ + ".viewWillAppear"); }
    void viewDidAppear(bool) override { log_->add(name_ + ".viewDidAppear"); }
    void viewWillDisappear(bool) override {
        log_->add(name_ + ".viewWillDisappear");
        // Sampled during the callback, so a test can tell whether the controller still had its
        // navigation controller at that moment; asking afterwards could give a different answer.
        navigationAtWillDisappear = navigationController() != nullptr;
    }
    void viewDidDisappear(bool) override {
        log_->add(name_ + ".viewDidDisappear");
        navigationAtDidDisappear = navigationController() != nullptr;
    }
    void willMoveToParentViewController(ui::ViewController* parent) override {
        // The entry records only whether there is a parent, not which one: a null parent gives
        // "none".
        if (parentMoves_) log_->add(name_ + ".willMoveTo(" + (parent ? "parent" : "none") + ")");
    }
    void didMoveToParentViewController(ui::ViewController* parent) override {
        if (parentMoves_) log_->add(name_ + ".didMoveTo(" + (parent ? "parent" : "none") + ")");
    }

    bool navigationAtWillDisappear = false;
    bool navigationAtDidDisappear = false;

private:
    std::string name_;
    std::shared_ptr<CallLog> log_;
    bool parentMoves_;
};

// A main-loop test with the process-wide UI state reset around it.
class ControllersTest : public MainLoopTest {
protected:
    // The base fixture is set up first and torn down last, so both resets run while it is in
    // place.
    void SetUp() override {
        MainLoopTest::SetUp();
        resetUi();
    }
    void TearDown() override {
        resetUi();
        MainLoopTest::TearDown();
    }

    // These objects outlive a single test, so whatever one test leaves in them would show up in
    // the next. A test that changes other shared state has to restore it itself.
    static void resetUi() {
        ui::Dialog::dismissAll();
        ui::ProgressHUD::reset();
        ui::Toast::hideAll();
        ui::MenuController::shared().reset();
        ui::NavigationBar::resetAppearance();
        ui::NavigationItem::setTitleSetter({});
        ui::Keyboard::shared().reset();
        ui::Screen::main().reset();
        ui::Application::shared().reset();
    }

    std::shared_ptr<RecordingController> controller(const std::string& name, bool parentMoves = false) {
        return std::make_shared<RecordingController>(name, log, parentMoves);
    }

    // A visible key window showing `root`.
    std::shared_ptr<ui::Window> showInWindow(const std::shared_ptr<ui::ViewController>& root) {
        auto window = std::make_shared<ui::Window>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        return window;
    }

    // Shared ownership lets a controller that outlives the fixture still write its callbacks to a
    // live log.
    std::shared_ptr<CallLog> log = std::make_shared<CallLog>();
};

using Calls = std::vector<std::string>;

}  // namespace uitest
