/*
 * Tracks which responder has the focus and derives from it whether the keyboard shows, and where.
 * Each change of focus first settles first_ and firstRaw_, then runs the responders' hooks, and
 * then lets update() compare the outcome with visible_ and post the notifications. Hooks and
 * observers may move the focus again, so the code reads first_ afresh after calling out. Typing
 * goes to whichever responder is first at that moment, provided it is a TextInput.
 */
#include "platform/ui/keyboard.h"

#include "platform/runtime/run_loop.h"
#include "platform/ui/responder.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_input.h"
#include "platform/ui/view.h"

namespace ui {

namespace {

// Responders may outlive the keyboard at process exit.
bool gKeyboardAlive = false;

}  // namespace

Keyboard& Keyboard::shared() {
    static Keyboard* keyboard = [] {
        auto* k = new Keyboard();
        gKeyboardAlive = true;
        return k;
    }();
    return *keyboard;
}

Keyboard::~Keyboard() { gKeyboardAlive = false; }

std::shared_ptr<Responder> Keyboard::firstResponder() const { return first_.lock(); }

// The accessory's height is added to the keys' height. On a screen 568 points high with a 44 point
// accessory, the frame is 260 high and starts at y = 308.
Rect Keyboard::shownFrame(const std::shared_ptr<View>& accessory) const {
    const Rect screen = Screen::main().bounds();
    const Float height = kHeight + (accessory ? accessory->frame().height() : 0);
    return {0, screen.height() - height, screen.width(), height};
}

Rect Keyboard::hiddenFrame(const Rect& shown) const {
    const Rect screen = Screen::main().bounds();
    return {shown.x(), screen.height(), shown.width(), shown.height()};
}

Rect Keyboard::frame() const {
    if (visible_) return shown_;
    return hiddenFrame(shownFrame(nullptr));
}

platform::Value Keyboard::frameValue(const Rect& frame) {
    return platform::Value::object(
        {{"x", frame.x()}, {"y", frame.y()}, {"width", frame.width()}, {"height", frame.height()}});
}

// All four members must be numbers; a single one that is not rejects the whole frame instead of
// counting as 0.
std::optional<Rect> Keyboard::frameFromValue(const platform::Value& value) {
    if (!value.isObject()) return std::nullopt;
    for (const char* key : {"x", "y", "width", "height"})
        if (!value[key].isNumber()) return std::nullopt;
    return Rect{value["x"].doubleValue(), value["y"].doubleValue(), value["width"].doubleValue(),
                value["height"].doubleValue()};
}

std::optional<Rect> Keyboard::frameFromUserInfo(const platform::Value& userInfo, std::string_view key) {
    return frameFromValue(userInfo[key]);
}

void Keyboard::post(const char* name, const Rect& begin, const Rect& end) {
    platform::Value info = platform::Value::object({
        {kKeyboardFrameBeginUserInfoKey, frameValue(begin)},
        {kKeyboardFrameEndUserInfoKey, frameValue(end)},
        {kKeyboardAnimationDurationUserInfoKey, kAnimationDuration},
        {kKeyboardAnimationCurveUserInfoKey, kAnimationCurve},
    });
    platform::NotificationCenter::defaultCenter().post(name, {}, std::move(info));
}

// Brings the keyboard in line with the first responder `now`, which may be null. Nothing is posted
// when no keyboard is wanted and none is visible.
void Keyboard::update(const std::shared_ptr<Responder>& now) {
    if (now && now->wantsKeyboard()) {
        auto accessory = now->inputAccessoryView();
        const Rect end = shownFrame(accessory);
        // When the keyboard is already up, the movement starts from the current frame, so
        // switching inputs reports a change from the old height to the new one, not an entry from
        // below the screen.
        const Rect begin = visible_ ? shown_ : hiddenFrame(end);
        visible_ = true;
        shown_ = end;
        accessory_ = accessory;
        if (accessory) {
            const Float h = accessory->frame().height();
            accessory->setFrame({0, end.y(), end.width(), h});
        }
        // The number is taken before posting. If an observer, or anything else within the
        // animation's duration, changes the keyboard again, generation_ moves on and the delayed
        // did-show is dropped.
        const auto generation = ++generation_;
        post(kKeyboardWillShowNotification, begin, end);
        platform::RunLoop::main().postAfter(kAnimationDuration, [this, generation, begin, end] {
            if (generation_ == generation) post(kKeyboardDidShowNotification, begin, end);
        });
    } else if (visible_) {
        const Rect begin = shown_;
        const Rect end = hiddenFrame(shown_);
        // The state changes before the notification goes out, so an observer that asks isVisible()
        // or frame() already sees the hidden keyboard.
        visible_ = false;
        accessory_.reset();
        const auto generation = ++generation_;
        post(kKeyboardWillHideNotification, begin, end);
        platform::RunLoop::main().postAfter(kAnimationDuration, [this, generation, begin, end] {
            if (generation_ == generation) post(kKeyboardDidHideNotification, begin, end);
        });
    }
}

// Moves the focus in a fixed order: the old responder may refuse, the new one is recorded, the old
// one's hook runs, then the new one's. Asking for the responder that is already first succeeds
// without hooks or notifications.
bool Keyboard::makeFirstResponder(const std::shared_ptr<Responder>& responder) {
    if (!responder) return false;
    auto current = first_.lock();
    if (current == responder) return true;
    if (current && !current->canResignFirstResponder()) return false;
    first_ = responder;
    // The weak pointer can no longer be locked once its responder is being destroyed; the raw
    // address still lets responderDestroyed() recognise it.
    firstRaw_ = responder.get();
    if (current) current->didResignFirstResponder();
    if (first_.lock() != responder) return false;  // the old one's hook took it elsewhere
    responder->didBecomeFirstResponder();
    // The new responder's hook may have passed the focus on, so the keyboard follows whoever is
    // first now, and the result tells whether `responder` kept it.
    auto now = first_.lock();
    update(now);
    return now == responder;
}

// A responder that is not the first has nothing to give up, which counts as success. `force` skips
// the question whether it may resign, but not its hook.
bool Keyboard::resign(Responder& responder, bool force) {
    if (firstRaw_ != &responder || first_.expired()) return true;
    if (!force && !responder.canResignFirstResponder()) return false;
    // first_ does not own the responder, so this reference keeps it alive if its hook releases the
    // last other one.
    auto keep = first_.lock();
    first_.reset();
    firstRaw_ = nullptr;
    responder.didResignFirstResponder();
    // Read again because the hook may have focused another responder; if that one wants the
    // keyboard, it stays up instead of hiding.
    update(first_.lock());
    return true;
}

void Keyboard::responderDestroyed(const Responder* responder) {
    // Before the first call of shared() the flag is false too, so destroying a responder does not
    // create a keyboard.
    if (!gKeyboardAlive) return;
    Keyboard& keyboard = shared();
    // Only the address is compared; the responder is partly destroyed and must not be called.
    if (keyboard.firstRaw_ != responder) return;
    keyboard.first_.reset();
    keyboard.firstRaw_ = nullptr;
    keyboard.update(nullptr);
}

bool Keyboard::endEditing(bool force) {
    auto first = first_.lock();
    if (!first) return true;
    return resign(*first, force);
}

void Keyboard::reset() {
    first_.reset();
    firstRaw_ = nullptr;
    visible_ = false;
    accessory_.reset();
    // Outdates any did-show or did-hide still waiting on the main loop, so it is not posted after
    // the reset.
    ++generation_;
}

TextInput* Keyboard::textInput() const {
    auto first = first_.lock();
    return first ? dynamic_cast<TextInput*>(first.get()) : nullptr;
}

// With "a\nb", a return key that moves the focus to another text input sends "b" there. If no text
// input is first any more, the remaining keys are dropped and the result is still true.
bool Keyboard::type(std::string_view text) {
    auto first = first_.lock();
    if (!textInput()) return false;
    for (const std::string& key : composedCharacters(text)) {
        auto current = first_.lock();  // the return key may move the first responder
        TextInput* input = current ? dynamic_cast<TextInput*>(current.get()) : nullptr;
        if (!input) break;
        input->insertText(key);
    }
    return true;
}

bool Keyboard::insertText(std::string_view text) {
    // Keeps the responder alive while the raw TextInput pointer is in use.
    auto first = first_.lock();
    TextInput* input = textInput();
    if (!input) return false;
    input->insertText(text);
    return true;
}

// A count of zero or less deletes nothing, yet gives true while a text input is first.
bool Keyboard::deleteBackward(int times) {
    auto first = first_.lock();
    if (!textInput()) return false;
    for (int i = 0; i < times; ++i) {
        auto current = first_.lock();
        TextInput* input = current ? dynamic_cast<TextInput*>(current.get()) : nullptr;
        if (!input) break;
        input->deleteBackward();
    }
    return true;
}

bool Keyboard::pressReturn() { return insertText("\n"); }

}  // namespace ui
