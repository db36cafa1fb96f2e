#pragma once

#include <memory>
#include <string>

namespace ui {

class View;

// Why a driver call did or did not do what a user would have done.
enum class DriveStatus {
    Ok,
    // Nothing matched (no such text, no alert, no navigation controller…).
    NotFound,
    // The view is not in a visible window, or none of it lies on the screen
    // (scrolled out, outside its clipping superview).
    NotOnScreen,
    // The view or an ancestor is hidden (or the window is).
    Hidden,
    // The view or an ancestor has alpha below 0.01.
    Transparent,
    // The view or an ancestor takes no touches (userInteractionEnabled off).
    NotInteractive,
    // A disabled control (or a disabled scroll view, button, bar item).
    Disabled,
    // Application::isIgnoringInteractionEvents().
    IgnoringInteraction,
    // Something else lies over the view where it would be touched (another
    // view, an alert's backdrop, the keyboard).
    Covered,
    // The view was reached but said no (a delegate refused, the table
    // selected nothing, the field did not begin editing).
    Refused,
    // The call does not apply to this kind of view.
    Unsupported,
    // An index, row or argument out of range.
    InvalidArgument,
};

// "ok", "not found", "hidden"…
const char* toString(DriveStatus status);

struct DriveResult {
    DriveStatus status = DriveStatus::Ok;
    // What happened or why not, for people: "hidden: its superview ui::View
    // is hidden".
    std::string detail;
    // The view acted on, or the one that stood in the way.
    std::shared_ptr<View> view;

    bool ok() const { return status == DriveStatus::Ok; }
    explicit operator bool() const { return ok(); }
    // "<status>: <detail>" (or just the status).
    std::string description() const;

    static DriveResult success(std::shared_ptr<View> view = nullptr, std::string detail = {});
    static DriveResult failure(DriveStatus status, std::string detail, std::shared_ptr<View> view = nullptr);
};

}  // namespace ui
