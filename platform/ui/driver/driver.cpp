/*
 * Drives an application's user interface the way a finger and a keyboard would, and reports each
 * action as a DriveResult with a status and a message. Most touch actions run pending layout and
 * pass through reach(), which finds a point where a touch lands on the view or explains why none
 * does; the window and point it returns feed that window's touch dispatcher. Text goes through
 * focus(), which taps a field until it is the first responder, and then through the shared
 * Keyboard. Rows and items are scrolled into view and checked with reach(), but selected through
 * the list's own methods. Dialog buttons and the plain pop in back() bypass the dispatcher, so
 * those paths check for ignored interaction themselves.
 */
#include "platform/ui/driver/driver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/runtime/run_loop.h"
#include "platform/text/utf16.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/collection_view.h"
#include "platform/ui/collection_view_cell.h"
#include "platform/ui/control.h"
#include "platform/ui/date_picker.h"
#include "platform/ui/dialog.h"
#include "platform/ui/floating_panel.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/picker_view.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/search_bar.h"
#include "platform/ui/tab_bar.h"
#include "platform/ui/tab_bar_controller.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/text_field.h"
#include "platform/ui/text_input.h"
#include "platform/ui/text_view.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/view.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"

namespace ui {

namespace {

std::string quote(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string pointText(Point p) {
    char buffer[64];
    // %g drops trailing zeros, so the point {10, 20.5} reads "(10, 20.5)" in a message.
    std::snprintf(buffer, sizeof buffer, "(%g, %g)", p.x, p.y);
    return buffer;
}

std::string indexPathText(const IndexPath& ip) {
    return "row " + std::to_string(ip.row) + " of section " + std::to_string(ip.section);
}

// Visible windows that take touches, front first.
std::vector<std::shared_ptr<Window>> touchableWindows() {
    std::vector<std::shared_ptr<Window>> out;
    // The order of roots() is kept, because hitTestScreen() takes the first window that answers.
    // Roots that are not windows are dropped, since touches are dispatched through a window.
    for (const auto& root : ViewFinder().roots())
        if (auto window = std::dynamic_pointer_cast<Window>(root))
            if (window->isUserInteractionEnabled()) out.push_back(window);
    return out;
}

// The text input a view types into: a field or text view itself, a search
// bar's field.
TextInput* textInputOf(const std::shared_ptr<View>& view) {
    // The bar is tested first because the text lives in its field, not in the bar. The raw pointer
    // stays owned by the view tree, and null means the view takes no text, which focus() relies
    // on.
    if (auto bar = std::dynamic_pointer_cast<SearchBar>(view)) return bar->searchField().get();
    return dynamic_cast<TextInput*>(view.get());
}

std::shared_ptr<View> textInputView(const std::shared_ptr<View>& view) {
    // The counterpart of textInputOf() for callers that need the view itself, to ask for first
    // responder status or to read its text. Anything but a search bar comes back unchanged,
    // whether or not it takes text.
    if (auto bar = std::dynamic_pointer_cast<SearchBar>(view)) return bar->searchField();
    return view;
}

std::string currentText(const std::shared_ptr<View>& view) {
    // Reads fields and text views; anything else gives an empty string. A search bar must
    // therefore go through textInputView() first, or the before and after comparisons in the
    // typing methods would compare two empty strings.
    if (auto field = std::dynamic_pointer_cast<TextField>(view)) return field->text();
    if (auto textView = std::dynamic_pointer_cast<TextView>(view)) return textView->text();
    return {};
}

// A view that shows a text but takes no touches stands for the control,
// cell or gesture view around it, which is what a finger on the text hits.
std::shared_ptr<View> tapTargetFor(const std::shared_ptr<View>& view) {
    if (!view || view->isUserInteractionEnabled()) return view;
    for (auto a = view->superview(); a; a = a->superview()) {
        // A touch cannot pass an ancestor that takes none, so the climb ends here. The original
        // view is then returned, and reach() on it reports which view blocks the touch.
        if (!a->isUserInteractionEnabled()) break;
        if (dynamic_cast<Control*>(a.get()) || dynamic_cast<TableViewCell*>(a.get()) ||
            dynamic_cast<CollectionViewCell*>(a.get()) || !a->gestureRecognizers().empty())
            return a;
    }
    return view;
}

std::string ancestorWord(const View& view, const View& start) {
    // The order matters: a window that is the direct superview is called the superview, and only a
    // window further up is called "its window".
    if (&view == &start) return "it";
    if (start.superview().get() == &view) return "its superview " + ViewFinder::describe(view);
    if (view.isWindow()) return "its window";
    return "its ancestor " + ViewFinder::describe(view);
}

// Points around `center` for `fingers` touches, 20 points apart.
std::vector<Point> fingerPoints(Point center, int fingers) {
    std::vector<Point> out;
    // The row is centred on the given point: three fingers get offsets -20, 0 and 20, two get -10
    // and 10, and one lands on the centre. Dividing by 2.0 keeps the half; an integer division
    // would place two fingers at 0 and 20.
    for (int i = 0; i < fingers; ++i) out.push_back({center.x + (i - (fingers - 1) / 2.0) * 20, center.y});
    return out;
}

}  // namespace

ScreenHit Driver::hitTestScreen(Point screenPoint) {
    for (const auto& window : touchableWindows()) {
        // Window frames are in screen coordinates, so subtracting the origin gives a point local
        // to the window. For a window at (0, 100), the screen point (30, 150) becomes (30, 50).
        const Point local{screenPoint.x - window->frame().x(), screenPoint.y - window->frame().y()};
        // A window in which nothing takes the point lets it fall through to the next one behind
        // it.
        if (auto hit = TouchDispatcher::hitTest(window, local)) return {window, hit, local};
    }
    // An empty hit has a null view, which callers must test before they use the window.
    return {};
}

// --- Screen ---

void Driver::runLayout() {
    // Frames and hit tests are meaningful only after layout, so the finding and checking methods
    // call this before they look at the tree.
    for (const auto& root : ViewFinder().roots()) root->layoutIfNeeded();
}

std::shared_ptr<Window> Driver::keyWindow() { return Application::shared().keyWindow(); }

std::shared_ptr<ViewController> Driver::topViewController() {
    // The screen's window: alerts take the key status in a window of their
    // own, which shows no screen.
    auto window = Application::shared().frontmostNormalWindow();
    // Without a normal window that has a root controller, the key window is used instead. Its root
    // controller may be missing too, in which case the loop is skipped and null is returned.
    if (!window || !window->rootViewController()) window = keyWindow();
    if (!window) return nullptr;
    auto vc = window->rootViewController();
    // Descends one controller per round until nothing deeper is shown. The limit of 64 rounds ends
    // the walk even if controllers refer to each other in a circle.
    for (int guard = 0; vc && guard < 64; ++guard) {
        // Alerts presented as controllers lie over the screen; they are not
        // a screen of their own.
        auto presented = vc->presentedViewController();
        // A presented controller covers whatever its presenter contains, so it is followed before
        // any container is opened. With a Dialog on top, the walk goes on into the container
        // beneath it.
        if (presented && !dynamic_cast<Dialog*>(presented.get())) {
            vc = presented;
            continue;
        }
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(vc)) {
            if (auto top = nav->topViewController()) {
                vc = top;
                continue;
            }
        } else if (auto tab = std::dynamic_pointer_cast<TabBarController>(vc)) {
            if (auto selected = tab->selectedViewController()) {
                vc = selected;
                continue;
            }
        } else if (auto panel = std::dynamic_pointer_cast<FloatingPanelController>(vc)) {
            // A floating panel is no screen of its own: its content is.
            if (auto content = panel->contentViewController()) {
                vc = content;
                continue;
            }
        }
        // Reached by a plain controller and by a container with nothing in it. An empty container
        // is thus returned itself, which visibleNavigationController() allows for.
        break;
    }
    return vc;
}

std::shared_ptr<NavigationController> Driver::visibleNavigationController() {
    auto top = topViewController();
    if (!top) return nullptr;
    // The walk ends on a navigation controller only when its stack has no top controller;
    // otherwise the one enclosing the top screen is asked for.
    if (auto nav = std::dynamic_pointer_cast<NavigationController>(top)) return nav;
    return top->navigationController();
}

// --- Finding ---

std::shared_ptr<View> Driver::findByText(std::string_view text, TextMatch match) {
    // Pending layout runs first in each of these finders, so the search sees the tree as it stands
    // after layout and not before it.
    runLayout();
    return ViewFinder().byText(text, match);
}

std::vector<std::shared_ptr<View>> Driver::findAllByText(std::string_view text, TextMatch match) {
    runLayout();
    return ViewFinder().allByText(text, match);
}

std::shared_ptr<View> Driver::findByTag(int tag) {
    runLayout();
    return ViewFinder().byTag(tag);
}

std::shared_ptr<View> Driver::findByAccessibilityLabel(std::string_view label) {
    runLayout();
    return ViewFinder().byAccessibilityLabel(label);
}

std::shared_ptr<View> Driver::findByClassName(std::string_view name) {
    runLayout();
    return ViewFinder().byClassName(name);
}

// --- Checks ---

Driver::Reach Driver::reach(const std::shared_ptr<View>& view, bool requireEnabled) {
    // Runs the checks from general to specific and stops at the first that fails, so the status
    // names one cause. The window and point are filled in only on success; callers must test the
    // result before using them.
    Reach out;
    if (!view) {
        out.result = DriveResult::failure(DriveStatus::NotFound, "no view");
        return out;
    }
    runLayout();
    auto window = ViewFinder::windowOf(*view);
    const std::string name = ViewFinder::describe(*view);
    if (!window) {
        out.result = DriveResult::failure(DriveStatus::NotOnScreen, name + " is not in a window", view);
        return out;
    }
    // The walk starts at the view itself and goes up to the root, because a hidden, transparent or
    // non-interactive ancestor keeps touches from everything inside it.
    for (std::shared_ptr<View> v = view; v; v = v->superview()) {
        if (v->isHidden()) {
            out.result = DriveResult::failure(DriveStatus::Hidden, name + ": " + ancestorWord(*v, *view) + " is hidden", view);
            return out;
        }
        // Alpha below 0.01 counts as invisible. The message keeps four characters of the number,
        // so 0.005 is printed as "0.00".
        if (v->alpha() < 0.01) {
            out.result = DriveResult::failure(DriveStatus::Transparent,
                                              name + ": " + ancestorWord(*v, *view) + " has alpha " +
                                                  std::to_string(v->alpha()).substr(0, 4),
                                              view);
            return out;
        }
        if (!v->isUserInteractionEnabled()) {
            out.result = DriveResult::failure(DriveStatus::NotInteractive,
                                              name + ": " + ancestorWord(*v, *view) + " takes no touches", view);
            return out;
        }
    }
    // Only the view itself is tested here, not a control around it. Lists, scroll views and
    // pickers pass false, since their own methods decide what may be selected or moved.
    if (requireEnabled) {
        if (auto* control = dynamic_cast<Control*>(view.get()); control && !control->isEnabled()) {
            out.result = DriveResult::failure(DriveStatus::Disabled, name + " is disabled", view);
            return out;
        }
    }
    if (Application::shared().isIgnoringInteractionEvents()) {
        out.result = DriveResult::failure(DriveStatus::IgnoringInteraction,
                                          "the application is ignoring interaction events", view);
        return out;
    }
    // This is the part left after clipping, in window coordinates. An empty rectangle means the
    // view is scrolled or placed out of sight.
    Rect shown = ViewFinder::visibleRectInWindow(*view);
    if (shown.isEmpty()) {
        out.result = DriveResult::failure(DriveStatus::NotOnScreen, name + ": nothing of it shows on the screen", view);
        return out;
    }
    // From here on the rectangle is in screen coordinates, which both the keyboard frame and
    // hitTestScreen() use.
    shown = shown.offset(window->frame().x(), window->frame().y());
    if (keyboardCovers_ && Keyboard::shared().isVisible()) {
        const Rect keys = Keyboard::shared().frame();
        if (shown.intersects(keys)) {
            // A view that starts at or below the keyboard's top edge has nothing left to touch.
            // One that starts above it is cut off at that edge: with a view from y 300 to 500 and
            // keys from 400, the height becomes 100 and the touch goes to y 350.
            if (shown.minY() >= keys.minY()) {
                out.result = DriveResult::failure(DriveStatus::Covered, name + " is covered by the keyboard", view);
                return out;
            }
            shown.size.height = keys.minY() - shown.minY();
        }
    }
    // The middle of the visible part is used, not the middle of the view, so a view that is half
    // scrolled away can still be touched.
    const Point target{shown.midX(), shown.midY()};
    const ScreenHit hit = hitTestScreen(target);
    if (!hit.view) {
        out.result = DriveResult::failure(DriveStatus::NotInteractive,
                                          name + ": a touch at " + pointText(target) + " reaches nothing", view);
        return out;
    }
    // A hit on something inside the view counts, as when a label inside a button takes the point.
    // On failure the result carries the covering view instead of the requested one, so the caller
    // can see what is in the way.
    if (!hit.view->isDescendantOfView(view.get())) {
        out.result = DriveResult::failure(DriveStatus::Covered,
                                          name + " is covered by " + ViewFinder::describe(*hit.view), hit.view);
        return out;
    }
    out.result = DriveResult::success(view, "at " + pointText(target));
    // The point is local to the window that was hit, which is the form the touch dispatcher takes.
    // It must be used with this window and no other.
    out.window = hit.window;
    out.point = hit.point;
    return out;
}

// Runs the same checks as a tap but sends no touch.
DriveResult Driver::checkTappable(const std::shared_ptr<View>& view) { return reach(view).result; }

// --- Touches ---

DriveResult Driver::tap(const std::shared_ptr<View>& view) {
    // Cells go through the list methods, which scroll the row or item into view first and report
    // when nothing gets selected. A cell without a list, or one its list has no index path for, is
    // touched like any other view.
    if (auto cell = std::dynamic_pointer_cast<TableViewCell>(view)) {
        if (auto table = cell->tableView()) {
            if (auto ip = table->indexPathForCell(*cell)) return selectRow(table, *ip);
        }
    }
    if (auto cell = std::dynamic_pointer_cast<CollectionViewCell>(view)) {
        if (auto collection = cell->collectionView()) {
            if (auto ip = collection->indexPathForCell(*cell)) return selectItem(collection, *ip);
        }
    }
    Reach r = reach(view);
    // The touch is sent only after this test, because the window in a failed Reach is null.
    if (!r.result) return r.result;
    r.window->touchDispatcher().tap(r.window, r.point);
    return DriveResult::success(view, "tapped " + ViewFinder::describe(*view));
}

DriveResult Driver::tap(std::string_view text, TextMatch match) {
    runLayout();
    auto view = ViewFinder().byText(text, match);
    // Shown text takes precedence; the label is tried only when no view shows the text.
    if (!view) view = ViewFinder().byAccessibilityLabel(text, match);
    if (!view) {
        // Only a hidden view shows it: say why it cannot be tapped.
        if (auto hidden = ViewFinder().includeHidden(true).byText(text, match)) {
            auto result = reach(tapTargetFor(hidden)).result;
            if (!result.ok()) return result;
        }
        return DriveResult::failure(DriveStatus::NotFound, "nothing on the screen shows " + quote(text));
    }
    return tap(tapTargetFor(view));
}

DriveResult Driver::tapByAccessibilityLabel(std::string_view label) {
    runLayout();
    auto view = ViewFinder().byAccessibilityLabel(label);
    if (!view) return DriveResult::failure(DriveStatus::NotFound, "no view is labelled " + quote(label));
    return tap(tapTargetFor(view));
}

DriveResult Driver::tapAt(Point screenPoint, int taps) {
    runLayout();
    // There is no view to pass to reach(), so the tests for ignored interaction and for the
    // keyboard are made here on the bare point.
    if (Application::shared().isIgnoringInteractionEvents())
        return DriveResult::failure(DriveStatus::IgnoringInteraction, "the application is ignoring interaction events");
    if (keyboardCovers_ && Keyboard::shared().isVisible() && Keyboard::shared().frame().contains(screenPoint))
        return DriveResult::failure(DriveStatus::Covered, "the keyboard is at " + pointText(screenPoint));
    const ScreenHit hit = hitTestScreen(screenPoint);
    if (!hit.view)
        return DriveResult::failure(DriveStatus::NotFound, "nothing at " + pointText(screenPoint) + " takes a touch");
    // The whole tap count goes to the dispatcher in one call, and zero or a negative count becomes
    // one tap.
    hit.window->touchDispatcher().tap(hit.window, hit.point, std::max(1, taps));
    return DriveResult::success(hit.view, "tapped " + ViewFinder::describe(*hit.view));
}

// --- Gestures ---

DriveResult Driver::tapGesture(const std::shared_ptr<View>& view, int taps, int fingers) {
    Reach r = reach(view);
    if (!r.result) return r.result;
    auto& dispatcher = r.window->touchDispatcher();
    const auto points = fingerPoints(r.point, std::max(1, fingers));
    // Each tap puts all the fingers down together and lifts them together before the next begins.
    // The run loop is not advanced here between taps, so the loop itself adds no delay that could
    // split a double tap.
    for (int i = 0; i < std::max(1, taps); ++i) {
        const auto ids = dispatcher.touchesDown(r.window, points);
        dispatcher.touchesUp(ids);
    }
    return DriveResult::success(view, std::to_string(taps) + " tap(s) on " + ViewFinder::describe(*view));
}

DriveResult Driver::longPress(const std::shared_ptr<View>& view, platform::TimeInterval duration) {
    Reach r = reach(view);
    if (!r.result) return r.result;
    // Without a given duration, the press must outlast the slowest long press recognizer on the
    // view or its ancestors. With minimums of 0.5 and 1 second, the touch is held for 1.05
    // seconds; with no such recognizer, the default duration applies.
    if (duration <= 0) {
        for (std::shared_ptr<View> v = view; v; v = v->superview())
            for (const auto& recognizer : v->gestureRecognizers())
                if (auto press = std::dynamic_pointer_cast<LongPressGestureRecognizer>(recognizer))
                    duration = std::max(duration, press->minimumPressDuration() + 0.05);
        if (duration <= 0) duration = kLongPressDuration;
    }
    auto& dispatcher = r.window->touchDispatcher();
    const TouchId id = dispatcher.touchDown(r.window, r.point);
    // Time has to pass between touching down and lifting, or the recognizers would see a short
    // tap. Advancing the main run loop also lets its timers fire while the finger is down.
    platform::RunLoop::main().advance(duration);
    dispatcher.touchUp(id);
    return DriveResult::success(view, "long press on " + ViewFinder::describe(*view));
}

DriveResult Driver::pan(const std::shared_ptr<View>& view, Point translation, int steps,
                        platform::TimeInterval stepInterval) {
    Reach r = reach(view);
    if (!r.result) return r.result;
    // The translation is added to the point reach() found, so the drag starts on the view but may
    // end outside it.
    const Point to{r.point.x + translation.x, r.point.y + translation.y};
    r.window->touchDispatcher().drag(r.window, r.point, to, std::max(1, steps), stepInterval);
    return DriveResult::success(view, "dragged " + ViewFinder::describe(*view) + " by " + pointText(translation));
}

DriveResult Driver::swipe(const std::shared_ptr<View>& view, SwipeDirection direction) {
    // A swipe is a drag of 100 points in five steps of 20 points, 0.02 seconds apart. Screen y
    // grows downwards, so up is negative.
    Point delta;
    switch (direction) {
        case SwipeDirection::Right: delta = {100, 0}; break;
        case SwipeDirection::Left: delta = {-100, 0}; break;
        case SwipeDirection::Up: delta = {0, -100}; break;
        case SwipeDirection::Down: delta = {0, 100}; break;
        // Anything other than exactly one of the four directions is refused before a touch is
        // sent.
        default:
            return DriveResult::failure(DriveStatus::InvalidArgument, "a swipe goes in one direction");
    }
    return pan(view, delta, 5, 0.02);
}

DriveResult Driver::pinch(const std::shared_ptr<View>& view, Float scale) {
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused along with zero and negative scales. The second test keeps out infinity.
    if (!(scale > 0) || !std::isfinite(scale))
        return DriveResult::failure(DriveStatus::InvalidArgument, "a pinch needs a positive scale");
    Reach r = reach(view);
    if (!r.result) return r.result;
    auto& dispatcher = r.window->touchDispatcher();
    const Point c = r.point;
    const Float start = 50;
    // The fingers start 100 points apart, 50 on either side of the point that was found.
    const auto ids = dispatcher.touchesDown(r.window, {{c.x - start, c.y}, {c.x + start, c.y}});
    constexpr int kSteps = 10;
    for (int i = 1; i <= kSteps; ++i) {
        // The distance changes evenly from the start to start times scale. For a scale of 2, each
        // half goes 55, 60 and so on up to 100, so the fingers end 200 points apart, twice the
        // first distance. For 0.5 it shrinks to 25.
        const Float half = start * (1 + (scale - 1) * i / kSteps);
        // Time advances before each move, so the gesture spans about 0.1 seconds instead of
        // happening in one instant.
        platform::RunLoop::main().advance(0.01);
        dispatcher.touchesMove(ids, {{c.x - half, c.y}, {c.x + half, c.y}});
    }
    dispatcher.touchesUp(ids);
    return DriveResult::success(view, "pinched " + ViewFinder::describe(*view));
}

// --- Keyboard and text ---

DriveResult Driver::showKeyboard(const std::shared_ptr<View>& view) {
    Reach r = reach(view);
    if (!r.result) return r.result;
    // A false return is not yet a refusal: the view may already be the first responder, or a
    // search bar may have handed the status to its field. The failure is reported only when
    // neither holds.
    if (!view->becomeFirstResponder() && !view->isFirstResponder() &&
        !textInputView(view)->isFirstResponder())
        return DriveResult::failure(DriveStatus::Refused,
                                    ViewFinder::describe(*view) + " did not become the first responder", view);
    return DriveResult::success(view, "the keyboard shows for " + ViewFinder::describe(*view));
}

DriveResult Driver::hideKeyboard(bool force) {
    auto responder = Keyboard::shared().firstResponder();
    // With no first responder there is nothing to hide, which counts as success with no view.
    if (!responder) return DriveResult::success(nullptr, "nothing was the first responder");
    // Forcing ends editing through the keyboard and does not look at the responder's answer.
    // Otherwise the responder is asked, and its refusal is reported.
    if (force) {
        Keyboard::shared().endEditing(true);
    } else if (!responder->resignFirstResponder()) {
        return DriveResult::failure(DriveStatus::Refused, "the first responder refused to resign",
                                    responder->sharedAs<View>());
    }
    return DriveResult::success(responder->sharedAs<View>(), "the keyboard is hidden");
}

DriveResult Driver::focus(const std::shared_ptr<View>& view) {
    if (!view) return DriveResult::failure(DriveStatus::NotFound, "no view");
    // Every method that types, deletes or presses return starts here, so a view that takes no text
    // is turned away before it is touched. The null test has to come first, because describe()
    // needs a view.
    if (!textInputOf(view))
        return DriveResult::failure(DriveStatus::Unsupported, ViewFinder::describe(*view) + " takes no text", view);
    auto input = textInputView(view);
    // A field that is already editing is not tapped again; the keys go to it as it stands.
    if (input->isFirstResponder()) return DriveResult::success(view);
    DriveResult tapped = tap(input);
    if (!tapped) return tapped;
    // A tap that landed does not prove that editing began, so the first responder status is
    // checked separately.
    if (!input->isFirstResponder())
        return DriveResult::failure(DriveStatus::Refused, ViewFinder::describe(*view) + " did not begin editing", view);
    return DriveResult::success(view);
}

DriveResult Driver::typeText(const std::shared_ptr<View>& view, std::string_view text, bool asPaste) {
    DriveResult focused = focus(view);
    if (!focused) return focused;
    auto input = textInputView(view);
    Keyboard& keyboard = Keyboard::shared();
    // A paste arrives as one insertion, so it is accepted or refused as a whole. Empty text cannot
    // change the field and is not taken for a refusal.
    if (asPaste) {
        const std::string before = currentText(input);
        keyboard.insertText(text);
        if (!text.empty() && currentText(input) == before)
            return DriveResult::failure(DriveStatus::Refused, "the paste was refused", view);
        return DriveResult::success(view, "pasted " + quote(text));
    }
    int refused = 0;
    int keys = 0;
    // Keys go in one at a time, as a user would press them, so the field can refuse each on its
    // own. Typing "12a" into a field that takes only digits reports 1 of 3 keys refused, and the
    // digits stay in the field.
    for (const auto& key : composedCharacters(text)) {
        if (!input->isFirstResponder()) break;  // a key (return) ended editing
        const std::string before = currentText(input);
        keyboard.type(key);
        // A return may act on the field without changing its text, so it is neither counted as a
        // key nor checked for a refusal.
        if (key == "\n") continue;
        ++keys;
        if (currentText(input) == before) ++refused;
    }
    if (refused > 0)
        return DriveResult::failure(DriveStatus::Refused,
                                    std::to_string(refused) + " of " + std::to_string(keys) + " keys were refused",
                                    view);
    return DriveResult::success(view, "typed " + quote(text));
}

DriveResult Driver::type(const std::shared_ptr<View>& view, std::string_view text) {
    return typeText(view, text, false);
}

DriveResult Driver::paste(const std::shared_ptr<View>& view, std::string_view text) {
    return typeText(view, text, true);
}

DriveResult Driver::deleteBackward(const std::shared_ptr<View>& view, int times) {
    DriveResult focused = focus(view);
    if (!focused) return focused;
    auto input = textInputView(view);
    const std::string before = currentText(input);
    // A negative count deletes nothing.
    Keyboard::shared().deleteBackward(std::max(0, times));
    // Unchanged text is a refusal only if a deletion was asked for and there was something to
    // delete; an empty field succeeds.
    if (times > 0 && !before.empty() && currentText(input) == before)
        return DriveResult::failure(DriveStatus::Refused,
                                    "nothing was deleted (the field refused it, or the cursor is at the start)", view);
    return DriveResult::success(view, "deleted " + std::to_string(times));
}

DriveResult Driver::clearText(const std::shared_ptr<View>& view) {
    DriveResult focused = focus(view);
    if (!focused) return focused;
    auto input = textInputView(view);
    const std::string before = currentText(input);
    if (before.empty()) return DriveResult::success(view, "nothing to clear");
    // Selecting everything lets a single delete clear the field. The range counts UTF-16 units,
    // not the bytes of the string: an "é" stored as two bytes of UTF-8 is one unit.
    textInputOf(view)->setSelectedRange({0, platform::utf16Length(before)});
    Keyboard::shared().deleteBackward(1);
    if (currentText(input) == before) return DriveResult::failure(DriveStatus::Refused, "the deletion was refused", view);
    return DriveResult::success(view, "cleared " + ViewFinder::describe(*view));
}

DriveResult Driver::pressReturn(const std::shared_ptr<View>& view) {
    DriveResult focused = focus(view);
    if (!focused) return focused;
    // The keyboard sends return to the current first responder, which is why focus() has to
    // succeed first.
    if (!Keyboard::shared().pressReturn())
        return DriveResult::failure(DriveStatus::Refused, "the first responder takes no return key", view);
    return DriveResult::success(view, "pressed return in " + ViewFinder::describe(*view));
}

// --- Lists ---

DriveResult Driver::ensureRowShown(const std::shared_ptr<TableView>& table, const IndexPath& indexPath,
                                   std::shared_ptr<View>& cellOut) {
    if (!table) return DriveResult::failure(DriveStatus::NotFound, "no table");
    runLayout();
    // The section is checked before the row, because the row count is asked for that section. The
    // test comes after layout and before any scrolling, so a bad index moves nothing.
    if (indexPath.section < 0 || indexPath.section >= table->numberOfSections() || indexPath.row < 0 ||
        indexPath.row >= table->numberOfRowsInSection(indexPath.section))
        return DriveResult::failure(DriveStatus::InvalidArgument,
                                    "the table has no " + indexPathText(indexPath), table);
    // The checks on the table itself first, so that a hidden table is not
    // scrolled.
    Reach r = reach(table, false);
    // Being covered or off screen at the table's middle does not rule out the row, which may show
    // elsewhere in the table. The callers run reach() on the cell afterwards, and that decides.
    if (!r.result && r.result.status != DriveStatus::Covered && r.result.status != DriveStatus::NotOnScreen)
        return r.result;
    auto cell = table->cellForRowAtIndexPath(indexPath);
    // Clipping makes the visible rectangle smaller than the bounds, so equal sizes mean the whole
    // cell shows.
    const bool fullyShown = cell && ViewFinder::visibleRectInWindow(*cell).size == cell->bounds().size;
    if (!fullyShown) {
        // A table that cannot scroll still passes with a cell that shows in part; it fails only
        // when there is no cell at all.
        if (!table->isScrollEnabled() && !cell)
            return DriveResult::failure(DriveStatus::NotOnScreen,
                                        "the table cannot scroll to " + indexPathText(indexPath), table);
        if (table->isScrollEnabled()) {
            table->scrollToRow(indexPath, TableViewScrollPosition::None, false);
            runLayout();
            // The cell is asked for again because scrolling and layout may have given the row a
            // cell it did not have before.
            cell = table->cellForRowAtIndexPath(indexPath);
        }
    }
    if (!cell)
        return DriveResult::failure(DriveStatus::NotOnScreen, indexPathText(indexPath) + " does not show", table);
    // Set only on success, so callers must test the result before they use the cell.
    cellOut = cell;
    return DriveResult::success(cell);
}

DriveResult Driver::selectRow(const std::shared_ptr<TableView>& table, const IndexPath& indexPath) {
    std::shared_ptr<View> cell;
    DriveResult shown = ensureRowShown(table, indexPath, cell);
    if (!shown) return shown;
    // This confirms that a finger could land on the cell; the selection itself is then made by
    // tapRow(), not by a touch at the point found.
    Reach r = reach(cell, false);
    if (!r.result) return r.result;
    if (!table->tapRow(indexPath))
        return DriveResult::failure(DriveStatus::Refused,
                                    "the table selected nothing at " + indexPathText(indexPath), cell);
    return DriveResult::success(cell, "selected " + indexPathText(indexPath));
}

DriveResult Driver::selectItem(const std::shared_ptr<CollectionView>& collection, const IndexPath& indexPath) {
    if (!collection) return DriveResult::failure(DriveStatus::NotFound, "no collection view");
    runLayout();
    if (indexPath.section < 0 || indexPath.section >= collection->numberOfSections() || indexPath.row < 0 ||
        indexPath.row >= collection->numberOfItemsInSection(indexPath.section))
        return DriveResult::failure(DriveStatus::InvalidArgument,
                                    "the collection has no item " + std::to_string(indexPath.row) + " of section " +
                                        std::to_string(indexPath.section),
                                    collection);
    auto cell = collection->cellForItemAtIndexPath(indexPath);
    // Both a missing and a partly clipped cell cause a scroll. If the collection cannot scroll, a
    // clipped cell is still used and a missing one fails below.
    if (!cell || ViewFinder::visibleRectInWindow(*cell).size != cell->bounds().size) {
        if (collection->isScrollEnabled()) {
            collection->scrollToItem(indexPath, CollectionViewScrollPosition::None, false);
            runLayout();
            cell = collection->cellForItemAtIndexPath(indexPath);
        }
    }
    if (!cell) return DriveResult::failure(DriveStatus::NotOnScreen, "the item does not show", collection);
    // The collection is an ancestor of its cell, so this also finds a hidden or non-interactive
    // collection.
    Reach r = reach(cell, false);
    if (!r.result) return r.result;
    if (!collection->tapItem(indexPath))
        return DriveResult::failure(DriveStatus::Refused, "the collection selected nothing", cell);
    return DriveResult::success(cell, "selected item " + std::to_string(indexPath.row) + " of section " +
                                          std::to_string(indexPath.section));
}

DriveResult Driver::swipeToDelete(const std::shared_ptr<TableView>& table, const IndexPath& indexPath, bool confirm) {
    std::shared_ptr<View> cell;
    DriveResult shown = ensureRowShown(table, indexPath, cell);
    if (!shown) return shown;
    Reach r = reach(cell, false);
    if (!r.result) return r.result;
    // While the table edits, the row's editing control uncovers the same button.
    const bool shownButton = table->isEditing() ? table->tapEditingControl(indexPath) : table->swipeToDelete(indexPath);
    if (!shownButton)
        return DriveResult::failure(DriveStatus::Refused, indexPathText(indexPath) + " cannot be swiped to delete",
                                    cell);
    // Without confirmation the row is left open, and pressSwipeButton() can be called afterwards
    // to choose a button.
    if (!confirm) return DriveResult::success(cell, "the delete button shows");
    return pressSwipeButton(table, 0);
}

DriveResult Driver::pressSwipeButton(const std::shared_ptr<TableView>& table, std::size_t index) {
    if (!table) return DriveResult::failure(DriveStatus::NotFound, "no table");
    // Works on the row that is swiped open at the moment, so a swipe has to come first, for
    // example swipeToDelete() without confirmation.
    auto row = table->indexPathForSwipedRow();
    if (!row) return DriveResult::failure(DriveStatus::NotFound, "no row shows swipe buttons", table);
    auto cell = table->cellForRowAtIndexPath(*row);
    // The bound is tested before the button is indexed below. When the table has no cell for the
    // row, both steps are skipped and the table's own answer decides.
    if (cell && index >= cell->editActionButtons().size())
        return DriveResult::failure(DriveStatus::InvalidArgument,
                                    "the row shows " + std::to_string(cell->editActionButtons().size()) +
                                        " swipe buttons",
                                    cell);
    if (cell) {
        Reach r = reach(cell->editActionButtons()[index]);
        if (!r.result) return r.result;
    }
    if (!table->pressSwipeButton(index))
        return DriveResult::failure(DriveStatus::Refused, "the swipe button did nothing", cell);
    return DriveResult::success(cell, "pressed swipe button " + std::to_string(index) + " of " + indexPathText(*row));
}

DriveResult Driver::scrollTo(const std::shared_ptr<ScrollView>& scrollView, Point offset, bool settle) {
    if (!scrollView) return DriveResult::failure(DriveStatus::NotFound, "no scroll view");
    // NaN or infinity would spread through the drag distance into the content offset, so it is
    // stopped here.
    if (!std::isfinite(offset.x) || !std::isfinite(offset.y))
        return DriveResult::failure(DriveStatus::InvalidArgument, "the offset must be finite", scrollView);
    Reach r = reach(scrollView, false);
    if (!r.result) return r.result;
    if (!scrollView->isScrollEnabled())
        return DriveResult::failure(DriveStatus::Disabled, ViewFinder::describe(*scrollView) + " does not scroll",
                                    scrollView);
    const Point from = scrollView->contentOffset();
    scrollView->beginDragging();
    // Content follows the finger, so the drag is the old offset minus the new one. Going from y 0
    // to 300 means dragging by -300, which is a finger moving up.
    scrollView->dragBy(Point{from.x - offset.x, from.y - offset.y});
    scrollView->endDragging(Point::zero());
    // Without settling, the caller sees the scroll view as it is right after the finger lifts.
    if (settle) scrollView->finishScrolling();
    // The message gives the offset actually reached, read back from the view, which need not be
    // the one requested.
    return DriveResult::success(scrollView, "content offset " + pointText(scrollView->contentOffset()));
}

DriveResult Driver::scrollBy(const std::shared_ptr<ScrollView>& scrollView, Float dx, Float dy, bool settle) {
    if (!scrollView) return DriveResult::failure(DriveStatus::NotFound, "no scroll view");
    // The offset is read here, before scrollTo() makes its own null test, so the pointer has to be
    // tested first. From an offset of (0, 100), a dy of 50 asks for (0, 150).
    const Point from = scrollView->contentOffset();
    return scrollTo(scrollView, {from.x + dx, from.y + dy}, settle);
}

DriveResult Driver::pick(const std::shared_ptr<PickerView>& picker, int row, int component) {
    if (!picker) return DriveResult::failure(DriveStatus::NotFound, "no picker");
    Reach r = reach(picker, false);
    if (!r.result) return r.result;
    // The component is checked before the row, since the row count is asked for that component.
    if (component < 0 || component >= picker->numberOfComponents())
        return DriveResult::failure(DriveStatus::InvalidArgument,
                                    "the picker has no component " + std::to_string(component), picker);
    if (row < 0 || row >= picker->numberOfRowsInComponent(component))
        return DriveResult::failure(DriveStatus::InvalidArgument,
                                    "component " + std::to_string(component) + " has no row " + std::to_string(row),
                                    picker);
    if (!picker->spinToRow(row, component))
        return DriveResult::failure(DriveStatus::Refused, "the wheel did not turn", picker);
    return DriveResult::success(picker, "picked row " + std::to_string(row) + " of component " +
                                            std::to_string(component));
}

DriveResult Driver::pickDate(const std::shared_ptr<DatePicker>& picker, platform::TimeInterval date) {
    if (!picker) return DriveResult::failure(DriveStatus::NotFound, "no date picker");
    if (!std::isfinite(date)) return DriveResult::failure(DriveStatus::InvalidArgument, "the date must be finite");
    Reach r = reach(picker);
    if (!r.result) return r.result;
    // A date that leaves the picker unchanged is still a success, and only the message tells the
    // difference; pick() in contrast fails when the wheel does not turn.
    const bool changed = picker->pickDate(date);
    return DriveResult::success(picker, changed ? "picked the date" : "the date stayed");
}

// --- Dialogs ---

std::shared_ptr<Dialog> Driver::frontDialog() { return Dialog::frontmost(); }

DriveResult Driver::pressAlertButton(int index) {
    auto dialog = frontDialog();
    if (!dialog) return DriveResult::failure(DriveStatus::NotFound, "no alert or action sheet is on the screen");
    // The button is pressed on the dialog directly, without reach() or a touch, so ignored
    // interaction must be tested here.
    if (Application::shared().isIgnoringInteractionEvents())
        return DriveResult::failure(DriveStatus::IgnoringInteraction, "the application is ignoring interaction events");
    const auto titles = dialog->buttonTitles();
    if (index < 0 || index >= static_cast<int>(titles.size()))
        return DriveResult::failure(DriveStatus::InvalidArgument, "the dialog has no button " + std::to_string(index) +
                                                                      " (it has " + std::to_string(titles.size()) + ")");
    // Taken before the press, as the message needs the title once the dialog has handled it. The
    // cast is sound because negative indexes were refused above.
    const std::string title = titles[static_cast<std::size_t>(index)];
    if (!dialog->pressButtonAtIndex(index))
        return DriveResult::failure(DriveStatus::Disabled, "button " + quote(title) + " is disabled");
    return DriveResult::success(nullptr, "pressed " + quote(title));
}

DriveResult Driver::pressAlertButton(std::string_view title) {
    auto dialog = frontDialog();
    if (!dialog) return DriveResult::failure(DriveStatus::NotFound, "no alert or action sheet is on the screen");
    const auto titles = dialog->buttonTitles();
    // Titles must match exactly, and the first of several equal titles wins. The overload for
    // indexes then does the remaining checks and the press.
    for (std::size_t i = 0; i < titles.size(); ++i)
        if (titles[i] == title) return pressAlertButton(static_cast<int>(i));
    // The titles on offer go into the message, as in "OK", "Cancel", so a misspelt title is easy
    // to spot.
    std::string list;
    for (const auto& t : titles) list += (list.empty() ? "" : ", ") + quote(t);
    return DriveResult::failure(DriveStatus::NotFound, "the dialog has no button " + quote(title) + " (buttons: " + list + ")");
}

// --- Navigation ---

DriveResult Driver::back() {
    runLayout();
    auto nav = visibleNavigationController();
    if (!nav) return DriveResult::failure(DriveStatus::NotFound, "no navigation controller is on the screen");
    const auto& bar = nav->navigationBar();
    if (bar && !nav->isNavigationBarHidden()) {
        // The ways back are tried in order: the bar's visible back button, its first left item,
        // then popping the controller directly. The first two are real taps and can fail like any
        // other.
        if (const auto& backButton = bar->backButton(); backButton && ViewFinder::isVisible(*backButton))
            return tap(backButton);
        // A left item stands in for the back button only while there is a controller to return to;
        // on the root screen it may do something unrelated.
        if (nav->viewControllers().size() > 1 && !bar->leftItemViews().empty())
            return tap(bar->leftItemViews().front());
    }
    if (nav->viewControllers().size() < 2)
        return DriveResult::failure(DriveStatus::NotFound, "nothing to go back to: the navigation stack holds only its root");
    // The pop below sends no touch, so the test that a tap would get from reach() is made here.
    if (Application::shared().isIgnoringInteractionEvents())
        return DriveResult::failure(DriveStatus::IgnoringInteraction, "the application is ignoring interaction events");
    nav->popViewController(true);
    return DriveResult::success(nullptr, "popped the top controller");
}

DriveResult Driver::tapBarButton(std::string_view title) {
    runLayout();
    // The bars of the visible navigation controller go first, so its button wins when another bar
    // has the same title. A bar may be listed twice, which does no harm because the search ends at
    // the first match.
    std::vector<std::shared_ptr<View>> bars;
    if (auto nav = visibleNavigationController()) {
        if (nav->navigationBar() && !nav->isNavigationBarHidden()) bars.push_back(nav->navigationBar());
        if (nav->toolbar() && !nav->isToolbarHidden()) bars.push_back(nav->toolbar());
    }
    for (auto& bar : ViewFinder().allByClass<NavigationBar>()) bars.push_back(bar);
    for (auto& bar : ViewFinder().allByClass<Toolbar>()) bars.push_back(bar);
    for (const auto& bar : bars) {
        // The search stays within one bar, so equal text elsewhere on the screen is not tapped.
        // The first match settles the outcome: if its tap fails, that failure is returned and no
        // further bar is tried.
        if (auto view = ViewFinder(bar).byText(title)) return tap(tapTargetFor(view));
    }
    return DriveResult::failure(DriveStatus::NotFound, "no bar button " + quote(title) + " is on the screen");
}

}  // namespace ui
