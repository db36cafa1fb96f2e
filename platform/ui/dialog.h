#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

class View;
class Window;

// What alerts and action sheets share, so that tests and drivers can find
// the dialogs on screen and press their buttons. A shown dialog is kept
// alive by the registry until it is dismissed.
class Dialog {
public:
    enum class Kind { Alert, ActionSheet };

    virtual ~Dialog() = default;

    virtual Kind dialogKind() const = 0;
    virtual std::optional<std::string> dialogTitle() const = 0;
    virtual std::optional<std::string> dialogMessage() const = 0;
    // The buttons' titles by index.
    virtual std::vector<std::string> buttonTitles() const = 0;
    virtual bool isVisible() const = 0;
    // What a tap on the button does (its delegate or handler calls, then the
    // dismissal). False when the dialog is not shown, the index is out of
    // range or the button is disabled.
    virtual bool pressButtonAtIndex(int index) = 0;

    bool pressButton(int index) { return pressButtonAtIndex(index); }
    // The first button with the title.
    bool pressButton(std::string_view title);

    // The dialogs on screen, in the order they were shown (the last one is
    // in front).
    static std::vector<std::shared_ptr<Dialog>> visibleDialogs();
    static std::shared_ptr<Dialog> frontmost();
    // Takes every dialog off the screen without telling anyone (between
    // tests).
    static void dismissAll();

protected:
    // The dialog's own view came on screen / went (it is the registry's
    // entry; show order is kept).
    static void didShow(const std::shared_ptr<Dialog>& dialog);
    static void didHide(const Dialog* dialog);
    // Called by dismissAll on every shown dialog: take the view away
    // quietly.
    virtual void removeQuietly() = 0;
};

// The window that alerts and action sheets are shown in: above every other
// window (alert level) and the key window while a dialog shows; the window
// that was key before becomes key again when the last one goes. Each panel
// lies over a dimming backdrop of its own.
class DialogWindow {
public:
    static void show(const std::shared_ptr<View>& panel, bool dims = true);
    static void remove(const View* panel);
    // Empty before the first dialog.
    static std::shared_ptr<Window> window();
};

}  // namespace ui
