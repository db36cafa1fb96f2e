/*
 * Turns the JSON bodies of the page's requests into typed events or a console line. Each reader
 * parses the body into an object, takes its fields through the helpers below and gives up when one
 * of them returns nothing. The reason goes to `error`, which may be null and is left untouched on
 * success. Nothing is kept between calls.
 */
#include "platform/ui/view_server/view_event.h"

#include <cmath>

#include "platform/text/utf16.h"
#include "platform/value/value.h"

namespace ui {

namespace {

using platform::Value;

std::optional<Value> readObject(std::string_view body, std::string* error) {
    auto value = Value::parseJSON(body);
    if (!value || !value->isObject()) {
        if (error) *error = "the body is not a JSON object";
        return std::nullopt;
    }
    return value;
}

// A finite JSON number (not a boolean, not a text).
std::optional<Float> number(const Value& object, std::string_view key, std::string* error) {
    const Value& field = object[key];
    const bool numeric = field.type() == Value::Type::Integer || field.type() == Value::Type::Double;
    // The finite check matters for the range checks that follow: NaN compares false with
    // everything and would pass them.
    if (!numeric || !std::isfinite(field.doubleValue())) {
        if (error) *error = "\"" + std::string(key) + "\" is not a number";
        return std::nullopt;
    }
    return field.doubleValue();
}

std::optional<std::string> text(const Value& object, std::string_view key, std::string* error) {
    const Value& field = object[key];
    if (!field.isString()) {
        if (error) *error = "\"" + std::string(key) + "\" is not a text";
        return std::nullopt;
    }
    const std::string& value = field.text();
    // The limit counts bytes, not characters: 4096 bytes pass and 4097 do not, so a text of
    // three-byte characters may hold 1365 of them.
    if (value.size() > ViewEventReader::kLongestText || !platform::isValidUtf8(value)) {
        if (error) *error = "\"" + std::string(key) + "\" is too long or not UTF-8";
        return std::nullopt;
    }
    return value;
}

// A point on the screen: the right and bottom edges belong to no pixel.
std::optional<Point> point(const Value& object, Size screen, std::string* error) {
    // Both coordinates are read before either is judged, so when both are bad the message names y.
    auto x = number(object, "x", error);
    auto y = number(object, "y", error);
    if (!x || !y) return std::nullopt;
    // On a screen 320 points wide, x 0 and 319.5 pass while 320 is refused.
    if (*x < 0 || *y < 0 || *x >= screen.width || *y >= screen.height) {
        if (error) *error = "the point is off the screen";
        return std::nullopt;
    }
    return Point{*x, *y};
}

}  // namespace

std::optional<ViewEvent> ViewEventReader::touch(std::string_view body, Size screen, std::string* error) {
    auto object = readObject(body, error);
    if (!object) return std::nullopt;
    // The phase comes first because it decides whether a place is needed: a cancel keeps the
    // default location, and an x or y sent with it is not looked at.
    auto phaseName = text(*object, "phase", error);
    if (!phaseName) return std::nullopt;
    TouchEvent event;
    if (*phaseName == "down")
        event.phase = TouchEvent::Phase::Down;
    else if (*phaseName == "move")
        event.phase = TouchEvent::Phase::Move;
    else if (*phaseName == "up")
        event.phase = TouchEvent::Phase::Up;
    else if (*phaseName == "cancel")
        event.phase = TouchEvent::Phase::Cancel;
    else {
        if (error) *error = "\"phase\" is none of down, move, up, cancel";
        return std::nullopt;
    }
    // A cancel needs no place.
    if (event.phase == TouchEvent::Phase::Cancel) return event;
    auto location = point(*object, screen, error);
    if (!location) return std::nullopt;
    event.location = *location;
    return event;
}

std::optional<ViewEvent> ViewEventReader::wheel(std::string_view body, Size screen, std::string* error) {
    auto object = readObject(body, error);
    if (!object) return std::nullopt;
    auto location = point(*object, screen, error);
    if (!location) return std::nullopt;
    auto dx = number(*object, "dx", error);
    auto dy = number(*object, "dy", error);
    if (!dx || !dy) return std::nullopt;
    // The limit itself is allowed in both directions: 2000 and -2000 pass, 2000.5 does not.
    if (std::fabs(*dx) > kLongestWheelStep || std::fabs(*dy) > kLongestWheelStep) {
        if (error) *error = "the wheel step is too long";
        return std::nullopt;
    }
    return WheelEvent{*location, *dx, *dy};
}

std::optional<ViewEvent> ViewEventReader::key(std::string_view body, std::string* error) {
    auto object = readObject(body, error);
    if (!object) return std::nullopt;
    // The presence of "key" picks the form of the body; with it, "text" and "paste" are not looked
    // at.
    if ((*object)["key"].isAbsent()) {
        // Only a JSON true pastes. Another value, such as 1 or "true", is no error and leaves the
        // text as typed.
        const bool paste = (*object)["paste"].type() == Value::Type::Boolean && (*object)["paste"].boolValue();
        auto typed = text(*object, "text", error);
        if (!typed) return std::nullopt;
        // Refused here and not in text(), because a console line may be empty.
        if (typed->empty()) {
            if (error) *error = "\"text\" is empty";
            return std::nullopt;
        }
        return KeyEvent{paste ? KeyEvent::Kind::Paste : KeyEvent::Kind::Text, *typed};
    }
    auto name = text(*object, "key", error);
    if (!name) return std::nullopt;
    if (*name == "backspace") return KeyEvent{KeyEvent::Kind::Backspace, {}};
    if (*name == "return") return KeyEvent{KeyEvent::Kind::Return, {}};
    if (error) *error = "\"key\" is neither backspace nor return";
    return std::nullopt;
}

std::optional<std::string> ViewEventReader::commandLine(std::string_view body, std::string* error) {
    auto object = readObject(body, error);
    if (!object) return std::nullopt;
    auto line = text(*object, "line", error);
    if (!line) return std::nullopt;
    // Even a line break at the very end is refused, so one body gives one command.
    if (line->find_first_of("\r\n") != std::string::npos) {
        if (error) *error = "\"line\" holds more than one line";
        return std::nullopt;
    }
    return line;
}

}  // namespace ui
