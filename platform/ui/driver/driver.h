#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/clock.h"
#include "platform/ui/driver/drive_result.h"
#include "platform/ui/driver/view_finder.h"
#include "platform/ui/geometry.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/index_path.h"

namespace ui {

class CollectionView;
class DatePicker;
class Dialog;
class NavigationController;
class PickerView;
class ScrollView;
class TableView;
class View;
class ViewController;
class Window;

// Where a touch at a point of the screen lands: the frontmost visible
// window that takes touches and has a view there.
struct ScreenHit {
    std::shared_ptr<Window> window;
    std::shared_ptr<View> view;
    Point point;  // in the window
};

// Drives the screen the way a user does, for tests and the device console:
// every call goes through the same paths a finger or the keyboard takes
// (hit-testing, gesture recognisers, touch tracking, delegates), and a call
// that a user could not make is refused with the reason.
//
// A view can be tapped when it lies in a visible window, neither it nor an
// ancestor is hidden, transparent (alpha < 0.01) or closed to touches
// (userInteractionEnabled off), it is not a disabled control, the
// application is not ignoring interaction, some of it shows on the screen,
// and a touch in the middle of what shows would reach it (or one of its
// subviews): no other view, alert backdrop or the keyboard lies over it.
// Windows are laid out before anything is looked at (runLayout).
//
// Taps on a table or collection cell select its row through the list's own
// selection path (willSelect/didSelect). Main thread only.
class Driver {
public:
    // How long a long press is held when no recogniser says otherwise.
    static constexpr platform::TimeInterval kLongPressDuration = 0.6;

    Driver() = default;

    // Whether the keyboard (while shown) covers the views under it.
    bool keyboardCoversViews() const { return keyboardCovers_; }
    void setKeyboardCoversViews(bool covers) { keyboardCovers_ = covers; }

    // Lays out every visible window.
    void runLayout();
    // The key window, and the topmost controller of the screen (the
    // frontmost normal-level window's root: the presented chain followed to
    // its end, then into the shown child of navigation and tab bar
    // controllers; alerts presented as controllers do not count).
    static std::shared_ptr<Window> keyWindow();
    static std::shared_ptr<ViewController> topViewController();
    // The navigation controller of what the key window shows, if any.
    static std::shared_ptr<NavigationController> visibleNavigationController();

    // --- Finding (whole screen, front first; see ViewFinder) ---
    ViewFinder finder() const { return ViewFinder(); }
    std::shared_ptr<View> findByText(std::string_view text, TextMatch match = TextMatch::Exact);
    std::vector<std::shared_ptr<View>> findAllByText(std::string_view text, TextMatch match = TextMatch::Exact);
    std::shared_ptr<View> findByTag(int tag);
    std::shared_ptr<View> findByAccessibilityLabel(std::string_view label);
    std::shared_ptr<View> findByClassName(std::string_view name);
    template <class T>
    std::shared_ptr<T> findByClass() {
        runLayout();
        return ViewFinder().byClass<T>();
    }
    template <class T>
    std::vector<std::shared_ptr<T>> findAllByClass() {
        runLayout();
        return ViewFinder().allByClass<T>();
    }

    // --- Checks ---
    // Whether a tap on the view would reach it, and why not (no touch is
    // sent). Ok carries the point (window coordinates) in the detail.
    DriveResult checkTappable(const std::shared_ptr<View>& view);

    // --- Touches ---
    DriveResult tap(const std::shared_ptr<View>& view);
    // The first view showing the text (see ViewFinder), else the first view
    // with it as accessibility label (a picture button named that way); a
    // label or image that takes no touches itself stands for the control,
    // cell or gesture view around it. A text that only a hidden view shows
    // is reported hidden.
    DriveResult tap(std::string_view text, TextMatch match = TextMatch::Exact);
    DriveResult tapByAccessibilityLabel(std::string_view label);
    // A tap at a point of the screen: the frontmost window that takes it,
    // hit-tested there.
    DriveResult tapAt(Point screenPoint, int taps = 1);
    // Lays nothing out: the caller runs runLayout() first.
    static ScreenHit hitTestScreen(Point screenPoint);

    // --- Gestures on a view (touches from the middle of what shows) ---
    DriveResult tapGesture(const std::shared_ptr<View>& view, int taps = 1, int fingers = 1);
    // Held for `duration` on the main loop's clock (0: the longest minimum
    // press duration of the long-press recognisers on the way, else
    // kLongPressDuration), then lifted.
    DriveResult longPress(const std::shared_ptr<View>& view, platform::TimeInterval duration = 0);
    // A drag by `translation` in `steps` moves, `stepInterval` apart on the
    // main loop's clock.
    DriveResult pan(const std::shared_ptr<View>& view, Point translation, int steps = 10,
                    platform::TimeInterval stepInterval = 0.01);
    // A quick 100-point stroke in the direction.
    DriveResult swipe(const std::shared_ptr<View>& view, SwipeDirection direction);
    // Two fingers 100 points apart moving to 100 × scale.
    DriveResult pinch(const std::shared_ptr<View>& view, Float scale);

    // --- Keyboard and text ---
    // Makes the view (a text field, text view or search bar) the first
    // responder, as a tap on it does, without the tap's other effects.
    DriveResult showKeyboard(const std::shared_ptr<View>& view);
    // Resigns the first responder; its delegate may refuse unless `force`.
    DriveResult hideKeyboard(bool force = false);
    // Types one key per character into the view (tapping it first when it is
    // not the first responder); every key goes through the delegate's
    // should-change. Refused when the delegate refused any key (the others
    // stay typed); the detail says how many.
    DriveResult type(const std::shared_ptr<View>& view, std::string_view text);
    // The whole text as one paste (one should-change call).
    DriveResult paste(const std::shared_ptr<View>& view, std::string_view text);
    // The backspace key `times` over; refused when the delegate kept the text.
    DriveResult deleteBackward(const std::shared_ptr<View>& view, int times = 1);
    // Selects the whole text and deletes it (one should-change call for the
    // whole range); refused when the delegate kept it.
    DriveResult clearText(const std::shared_ptr<View>& view);
    // The return key (shouldReturn, then EditingDidEndOnExit for fields;
    // search for search bars).
    DriveResult pressReturn(const std::shared_ptr<View>& view);

    // --- Lists ---
    // Scrolls the row into view when needed, then taps it through the
    // table's selection path.
    DriveResult selectRow(const std::shared_ptr<TableView>& table, const IndexPath& indexPath);
    DriveResult selectItem(const std::shared_ptr<CollectionView>& collection, const IndexPath& indexPath);
    // Swipes the row left (taps its editing control while the table edits);
    // with `confirm` presses the delete button too (the data source's commit).
    DriveResult swipeToDelete(const std::shared_ptr<TableView>& table, const IndexPath& indexPath,
                              bool confirm = true);
    // Presses a swipe button of the table's swiped row (0: the rightmost).
    DriveResult pressSwipeButton(const std::shared_ptr<TableView>& table, std::size_t index = 0);
    // A drag that moves the content to `offset` and lifts off without speed
    // (begin dragging, scroll, will/did end dragging); with `settle` a
    // bounce back into the limits finishes at once, else on the loop.
    DriveResult scrollTo(const std::shared_ptr<ScrollView>& scrollView, Point offset, bool settle = true);
    DriveResult scrollBy(const std::shared_ptr<ScrollView>& scrollView, Float dx, Float dy, bool settle = true);
    // Turns a wheel to the row (the delegate's didSelect).
    DriveResult pick(const std::shared_ptr<PickerView>& picker, int row, int component = 0);
    DriveResult pickDate(const std::shared_ptr<DatePicker>& picker, platform::TimeInterval date);

    // --- Alerts and action sheets (the frontmost one) ---
    static std::shared_ptr<Dialog> frontDialog();
    DriveResult pressAlertButton(int index);
    DriveResult pressAlertButton(std::string_view title);

    // --- Navigation ---
    // The back button of the visible navigation bar, else its left bar
    // button, else a pop of the top controller (the edge swipe).
    DriveResult back();
    // The bar button with the title on the visible navigation bar (left,
    // right) or tool bar.
    DriveResult tapBarButton(std::string_view title);

private:
    struct Reach {
        DriveResult result;
        std::shared_ptr<Window> window;
        Point point;  // window coordinates
    };
    // Runs every check of a tap on the view and finds where to touch it.
    Reach reach(const std::shared_ptr<View>& view, bool requireEnabled = true);
    DriveResult focus(const std::shared_ptr<View>& view);
    DriveResult typeText(const std::shared_ptr<View>& view, std::string_view text, bool asPaste);
    DriveResult ensureRowShown(const std::shared_ptr<TableView>& table, const IndexPath& indexPath,
                               std::shared_ptr<View>& cell);

    bool keyboardCovers_ = true;
};

}  // namespace ui
