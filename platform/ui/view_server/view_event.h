#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/ui/geometry.h"

namespace ui {

// What the device view's page sends, read from the JSON bodies of its
// requests. Points are screen points (the page shows the screen at its size
// in points).
struct TouchEvent {
    enum class Phase { Down, Move, Up, Cancel };
    Phase phase = Phase::Down;
    Point location;
};

// The mouse wheel over a point: positive dy shows what lies below.
struct WheelEvent {
    Point location;
    Float dx = 0;
    Float dy = 0;
};

// A key of the on-screen keyboard, or a text: typed key by key, or pasted
// in one go.
struct KeyEvent {
    enum class Kind { Text, Paste, Backspace, Return };
    Kind kind = Kind::Text;
    std::string text;
};

using ViewEvent = std::variant<TouchEvent, WheelEvent, KeyEvent>;

// Readers of the bodies. A body that is not the expected JSON object, a
// missing or mistyped field, a point outside `screen`, a delta or text out
// of its bounds is refused with the reason in `error`.
struct ViewEventReader {
    static constexpr Float kLongestWheelStep = 2000;
    static constexpr std::size_t kLongestText = 4096;

    static std::optional<ViewEvent> touch(std::string_view body, Size screen, std::string* error);
    static std::optional<ViewEvent> wheel(std::string_view body, Size screen, std::string* error);
    static std::optional<ViewEvent> key(std::string_view body, std::string* error);
    // A console line: {"line": TEXT}, one line of at most kLongestText bytes.
    static std::optional<std::string> commandLine(std::string_view body, std::string* error);
};

}  // namespace ui
