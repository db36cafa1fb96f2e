#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/runtime/notification_center.h"
#include "platform/ui/geometry.h"
#include "platform/value/value.h"

namespace ui {

class Responder;
class TextInput;
class View;

// Posted on platform::NotificationCenter::defaultCenter() when a text input
// becomes or stops being the first responder. userInfo carries the frames
// (kKeyboardFrameBeginUserInfoKey, kKeyboardFrameEndUserInfoKey: objects
// with "x", "y", "width", "height" in screen points; read them with
// Keyboard::frameFromUserInfo), the duration (seconds) and the curve
// (an integer, 7 as on the phone). The will- notifications go out at
// once, the did- ones after the animation's duration on the main loop.
inline constexpr char kKeyboardWillShowNotification[] = "KeyboardWillShowNotification";
inline constexpr char kKeyboardDidShowNotification[] = "KeyboardDidShowNotification";
inline constexpr char kKeyboardWillHideNotification[] = "KeyboardWillHideNotification";
inline constexpr char kKeyboardDidHideNotification[] = "KeyboardDidHideNotification";
inline constexpr char kKeyboardFrameBeginUserInfoKey[] = "KeyboardFrameBeginUserInfoKey";
inline constexpr char kKeyboardFrameEndUserInfoKey[] = "KeyboardFrameEndUserInfoKey";
inline constexpr char kKeyboardAnimationDurationUserInfoKey[] = "KeyboardAnimationDurationUserInfoKey";
inline constexpr char kKeyboardAnimationCurveUserInfoKey[] = "KeyboardAnimationCurveUserInfoKey";

// The process's first responder and the on-screen keyboard that goes with a
// text input. The keyboard is 216 points high (plus the first responder's
// input accessory view) across the bottom of Screen::main(); it shows while
// the first responder wants it (wantsKeyboard) and moves in and out in
// 0.25 s. Switching from one text input to another keeps it up and posts
// will-show/did-show again with the new frame.
//
// It is also how tests and the console type: type() sends keys to the
// first responder when that is a text input (TextInput).
class Keyboard {
public:
    static constexpr Float kHeight = 216;
    static constexpr double kAnimationDuration = 0.25;
    static constexpr int kAnimationCurve = 7;

    static Keyboard& shared();

    std::shared_ptr<Responder> firstResponder() const;
    bool isVisible() const { return visible_; }
    // Where the keyboard is: the shown frame while visible, else the same
    // frame just below the screen.
    Rect frame() const;
    // The input accessory view shown above the keys (its frame is set to
    // lie on top of the keyboard), or empty.
    std::shared_ptr<View> accessoryView() const { return accessory_; }

    // Typing into the first responder; false when it takes no text. type()
    // sends one key per character (grapheme cluster), "\n" being the return
    // key; insertText() sends the whole text as one insertion (a paste).
    bool type(std::string_view text);
    bool insertText(std::string_view text);
    bool deleteBackward(int times = 1);
    bool pressReturn();

    // Resigns the first responder (forced: whatever its delegate says).
    // True when there is none afterwards.
    bool endEditing(bool force);

    // Frames in notification payloads.
    static platform::Value frameValue(const Rect& frame);
    static std::optional<Rect> frameFromValue(const platform::Value& value);
    static std::optional<Rect> frameFromUserInfo(const platform::Value& userInfo,
                                                 std::string_view key = kKeyboardFrameEndUserInfoKey);

    // Forgets the first responder and hides the keyboard without
    // notifications (between tests).
    void reset();

    // Used by Responder.
    bool makeFirstResponder(const std::shared_ptr<Responder>& responder);
    bool resign(Responder& responder, bool force);
    // A responder is being destroyed.
    static void responderDestroyed(const Responder* responder);

    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;
    ~Keyboard();

private:
    Keyboard() = default;
    Rect shownFrame(const std::shared_ptr<View>& accessory) const;
    Rect hiddenFrame(const Rect& shown) const;
    void update(const std::shared_ptr<Responder>& now);
    void post(const char* name, const Rect& begin, const Rect& end);
    TextInput* textInput() const;

    std::weak_ptr<Responder> first_;
    const Responder* firstRaw_ = nullptr;
    bool visible_ = false;
    Rect shown_;
    std::shared_ptr<View> accessory_;
    std::uint64_t generation_ = 0;
};

}  // namespace ui
