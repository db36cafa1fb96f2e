/*
 * Keeps two process-wide records: the registry of shown dialogs, and the state of the one window
 * their panels share. Dialog's static methods read and edit the registry; DialogWindow adds and
 * removes panels with their backdrops and passes key status to and fro. The two records are not
 * linked here, so a dialog has to report to both when it comes and goes.
 */
#include "platform/ui/dialog.h"

#include <algorithm>

#include "platform/ui/application.h"
#include "platform/ui/screen.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"

namespace ui {

namespace {

std::vector<std::shared_ptr<Dialog>>& registry() {
    static std::vector<std::shared_ptr<Dialog>> dialogs;
    return dialogs;
}

struct DialogWindowState {
    std::shared_ptr<Window> window;
    std::weak_ptr<Window> previousKey;
    // Backdrop and panel, in show order.
    std::vector<std::pair<std::shared_ptr<View>, std::shared_ptr<View>>> panels;
};

DialogWindowState& dialogWindowState() {
    static DialogWindowState state;
    return state;
}

constexpr Color kBackdropColor = Color::withWhite(0, 0.4);

}  // namespace

bool Dialog::pressButton(std::string_view title) {
    const auto titles = buttonTitles();
    for (std::size_t i = 0; i < titles.size(); ++i)
        if (titles[i] == title) return pressButtonAtIndex(static_cast<int>(i));
    return false;
}

std::vector<std::shared_ptr<Dialog>> Dialog::visibleDialogs() { return registry(); }

std::shared_ptr<Dialog> Dialog::frontmost() { return registry().empty() ? nullptr : registry().back(); }

void Dialog::dismissAll() {
    // Works on a copy, because removeQuietly may lead to didHide, which erases from the registry.
    // The copy also keeps each dialog alive through its own removal.
    auto dialogs = registry();
    for (auto& dialog : dialogs) dialog->removeQuietly();
    registry().clear();
}

void Dialog::didShow(const std::shared_ptr<Dialog>& dialog) {
    if (!dialog) return;
    // Dropping an earlier entry first means a dialog shown twice is listed once, at the front
    // position.
    didHide(dialog.get());
    registry().push_back(dialog);
}

void Dialog::didHide(const Dialog* dialog) {
    std::erase_if(registry(), [dialog](const auto& d) { return d.get() == dialog; });
}

// --- DialogWindow ---

void DialogWindow::show(const std::shared_ptr<View>& panel, bool dims) {
    if (!panel) return;
    auto& state = dialogWindowState();
    // A panel that is already up is taken down with its old backdrop, then added again above the
    // others.
    remove(panel.get());
    const Rect screen = Screen::main().bounds();
    if (!state.window) {
        state.window = std::make_shared<Window>(screen);
        state.window->setWindowLevel(kWindowLevelAlert);
    }
    state.window->setFrame(screen);
    auto backdrop = std::make_shared<View>(Rect{0, 0, screen.width(), screen.height()});
    backdrop->setBackgroundColor(dims ? kBackdropColor : Color::clear());
    backdrop->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    state.window->addSubview(backdrop);
    state.window->addSubview(panel);
    state.panels.emplace_back(backdrop, panel);
    if (!state.window->isKeyWindow()) {
        auto key = Application::shared().keyWindow();
        // Recorded only while another window is key, so a second dialog does not overwrite the
        // window to return to.
        if (key != state.window) state.previousKey = key;
        state.window->makeKeyAndVisible();
    }
}

void DialogWindow::remove(const View* panel) {
    auto& state = dialogWindowState();
    auto it = std::find_if(state.panels.begin(), state.panels.end(),
                           [panel](const auto& entry) { return entry.second.get() == panel; });
    if (it == state.panels.end()) return;
    // The copy keeps both views alive after the erase. Erasing first means a nested call for the
    // same panel finds nothing and returns.
    auto entry = *it;
    state.panels.erase(it);
    entry.second->removeFromSuperview();
    entry.first->removeFromSuperview();
    // The window stays up while panels remain; after the last one it is hidden but kept for reuse.
    if (!state.panels.empty() || !state.window) return;
    state.window->setHidden(true);
    auto previous = state.previousKey.lock();
    state.previousKey.reset();
    // If some other window has become key meanwhile, it is left so.
    if (state.window->isKeyWindow()) {
        if (previous)
            previous->makeKeyWindow();
        else
            Application::shared().setKeyWindow(nullptr);
    }
}

std::shared_ptr<Window> DialogWindow::window() { return dialogWindowState().window; }

}  // namespace ui
