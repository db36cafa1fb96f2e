/*
 * Turns queued pointer and key events into calls on a window's touch dispatcher, the driver or the
 * web page. submit() appends to the queue and pump() works from its front: while the screen is
 * unsettled it schedules itself again on the main loop, otherwise it takes the event out, applies
 * it and hands the result to the event's completion. touch_ and touchWindow_ carry one press from
 * its Down through its moves to its lift, so a later phase without an accepted Down is refused.
 */
#include "platform/ui/view_server/device_view_input.h"

#include <cstdio>

#include "platform/runtime/clock.h"
#include "platform/runtime/run_loop.h"
#include "platform/ui/application.h"
#include "platform/ui/console/console.h"
#include "platform/ui/console/web_commands.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/responder.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/view.h"
#include "platform/ui/web_view.h"
#include "platform/ui/window.h"

namespace ui {

namespace {

ViewInputResult refused(std::string detail) { return {false, std::move(detail)}; }

// %g drops trailing zeros, so 12.5 and 40.0 give "(12.5, 40)". Two such numbers take at most 13
// characters each and fit the buffer.
std::string pointText(Point p) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "(%g, %g)", p.x, p.y);
    return buffer;
}

}  // namespace

// A retry still posted on the run loop finds the flag cleared or its weak pointer expired, and
// returns before it uses this object.
DeviceViewInput::~DeviceViewInput() {
    *alive_ = false;
    if (auto window = touchWindow_.lock(); window && touch_) window->touchDispatcher().touchCancel(*touch_);
}

void DeviceViewInput::submit(ViewEvent event, Completion done) {
    queue_.push_back(Pending{std::move(event), std::move(done)});
    // While waiting_ is set a retry is already scheduled and will drain the queue, this event
    // included; pumping here would schedule a second one.
    if (!waiting_) pump();
}

// A Move or Up does not wait by itself, but behind a waiting Down it stays queued, because pump()
// looks at the front only.
bool DeviceViewInput::waitsForSettle(const ViewEvent& event) const {
    if (const auto* touch = std::get_if<TouchEvent>(&event)) return touch->phase == TouchEvent::Phase::Down;
    return true;
}

void DeviceViewInput::pump() {
    while (!queue_.empty()) {
        Pending& front = queue_.front();
        if (waitsForSettle(front.event)) {
            const double now = platform::now();
            // Set at the first look at this event and kept across retries, so the limit counts
            // from then and not from submit(). First seen at 10.0, the event applies at the first
            // look from 10.0 + kSettleLimit on, settled or not.
            if (!settleStart_) settleStart_ = now;
            if (!Console::isSettled() && now - *settleStart_ < Console::kSettleLimit) {
                // Look again once the due work ran, or after a step of time.
                waiting_ = true;
                std::weak_ptr<bool> alive = alive_;
                auto again = [this, alive] {
                    if (auto live = alive.lock(); !live || !*live) return;
                    // Cleared before pump(), which sets it again if the screen is still unsettled.
                    waiting_ = false;
                    pump();
                };
                auto& loop = platform::RunLoop::main();
                // With nothing due, an immediate post would only spin the loop, so the next look
                // comes after kSettleStep.
                if (loop.hasDueWork())
                    loop.post(std::move(again));
                else
                    loop.postAfter(Console::kSettleStep, std::move(again));
                return;
            }
            // The next event in the queue gets a full limit of its own.
            settleStart_.reset();
        }
        // Moved out before the pop, which ends the life of `front`. The event has left the queue
        // by the time its effects and its completion run.
        Pending pending = std::move(front);
        queue_.pop_front();
        const ViewInputResult result = apply(pending.event);
        if (pending.done) pending.done(result);
    }
}

ViewInputResult DeviceViewInput::apply(const ViewEvent& event) {
    return std::visit([this](const auto& e) { return apply(e); }, event);
}

ViewInputResult DeviceViewInput::apply(const TouchEvent& event) {
    auto window = touchWindow_.lock();
    if (event.phase != TouchEvent::Phase::Down) {
        // The window is held weakly, so it may have gone in the middle of a drag; the touch is
        // then forgotten and the later phases are refused too.
        if (!touch_ || !window) {
            touch_.reset();
            return refused("no touch is down");
        }
        auto& dispatcher = window->touchDispatcher();
        // Events carry screen coordinates and the dispatcher takes the window's own: with the
        // window at (20, 50), a touch at (120, 80) becomes (100, 30).
        const Point local{event.location.x - window->frame().x(), event.location.y - window->frame().y()};
        switch (event.phase) {
            case TouchEvent::Phase::Move:
                dispatcher.touchMove(*touch_, local);
                return {true, "moved to " + pointText(event.location)};
            case TouchEvent::Phase::Up:
                // touchUp() takes no point, so a last move brings the touch to where it was
                // lifted.
                dispatcher.touchMove(*touch_, local);
                dispatcher.touchUp(*touch_);
                break;
            default:
                dispatcher.touchCancel(*touch_);
                break;
        }
        touch_.reset();
        touchWindow_.reset();
        return {true, event.phase == TouchEvent::Phase::Up ? "lifted" : "cancelled"};
    }

    // A new press ends one whose lift never came (a button let go outside the page).
    if (touch_ && window) window->touchDispatcher().touchCancel(*touch_);
    // Cleared before the checks below, so a refused Down leaves no touch behind and its moves
    // answer "no touch is down".
    touch_.reset();
    touchWindow_.reset();
    // Pending layout runs first, so the hit test sees current frames.
    driver_.runLayout();
    if (Application::shared().isIgnoringInteractionEvents()) return refused("the application is ignoring touches");
    if (Keyboard::shared().isVisible() && Keyboard::shared().frame().contains(event.location))
        return refused("the keyboard is at " + pointText(event.location) + "; type on the computer's keyboard");
    const ScreenHit hit = Driver::hitTestScreen(event.location);
    if (!hit.view) return refused("nothing at " + pointText(event.location) + " takes a touch");
    touch_ = hit.window->touchDispatcher().touchDown(hit.window, hit.point);
    touchWindow_ = hit.window;
    // The class only: a field's description would repeat its text.
    return {true, "touched " + hit.view->className()};
}

ViewInputResult DeviceViewInput::apply(const WheelEvent& event) {
    driver_.runLayout();
    if (Application::shared().isIgnoringInteractionEvents()) return refused("the application is ignoring touches");
    const ScreenHit hit = Driver::hitTestScreen(event.location);
    std::shared_ptr<ScrollView> scroll;
    // Climbs from the view hit to the nearest scroll view that is enabled: a disabled one inside
    // an enabled one is passed over and the outer one scrolls.
    for (auto view = hit.view; view && !scroll; view = view->superview())
        if (auto candidate = std::dynamic_pointer_cast<ScrollView>(view); candidate && candidate->isScrollEnabled())
            scroll = candidate;
    if (!scroll) return refused("nothing at " + pointText(event.location) + " scrolls");
    const DriveResult result = driver_.scrollBy(scroll, event.dx, event.dy);
    if (!result.ok()) return refused(result.description());
    return {true, result.description()};
}

// Keys for a field of the page on screen, which the browser edits.
ViewInputResult DeviceViewInput::applyToPage(const KeyEvent& event) {
    auto web = visibleWebView();
    if (!web || !web->pageHasFocusedField()) return refused("no field is being edited");
    switch (event.kind) {
        case KeyEvent::Kind::Text:
        case KeyEvent::Kind::Paste:
            web->typeInPage(event.text);
            return {true, event.kind == KeyEvent::Kind::Text ? "typed" : "pasted"};
        case KeyEvent::Kind::Backspace:
            web->pressKeyInPage("Backspace");
            return {true, "deleted a character"};
        case KeyEvent::Kind::Return:
            web->pressKeyInPage("Enter");
            return {true, "pressed return"};
    }
    return refused("no field is being edited");
}

ViewInputResult DeviceViewInput::apply(const KeyEvent& event) {
    std::shared_ptr<View> field;
    if (auto responder = Keyboard::shared().firstResponder()) field = responder->sharedAs<View>();
    // Without a first responder that is a view, the keys may still belong to a field inside a web
    // page.
    if (!field) return applyToPage(event);
    // The answers never repeat the field's text: it may be a password.
    DriveResult result;
    const char* done = "";
    switch (event.kind) {
        case KeyEvent::Kind::Text:
            result = driver_.type(field, event.text);
            done = "typed";
            break;
        case KeyEvent::Kind::Paste:
            result = driver_.paste(field, event.text);
            done = "pasted";
            break;
        case KeyEvent::Kind::Backspace:
            result = driver_.deleteBackward(field);
            done = "deleted a character";
            break;
        case KeyEvent::Kind::Return:
            result = driver_.pressReturn(field);
            done = "pressed return";
            break;
    }
    // The driver's own description is left out, unlike for the wheel; a failed Text event answers
    // with the fixed words "the field being edited refused it (typed)".
    if (!result.ok()) return refused(std::string("the field being edited refused it (") + done + ")");
    return {true, done};
}

}  // namespace ui
