#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/color.h"
#include "platform/value/value.h"

// The small rules every copy of the framework's shared utilities follows
// (ZKSharedLocalObject, ZKOldSharedInterface and ZKInfSharedObject answer
// through these), so the copies cannot drift apart.
namespace zk {

// The framework's one notion of an empty value: none, the null value, the
// empty text, "<null>" and "(null)". A number or container is not empty.
bool isNullText(const platform::Value& value);
bool isNullText(const std::optional<std::string>& text);
bool isNullText(std::string_view text);
inline bool isNullText(const std::string& text) { return isNullText(std::string_view(text)); }
inline bool isNullText(const char* text) { return !text || isNullText(std::string_view(text)); }

// Trimmed and upper-cased; five characters or fewer, or anything but six hex
// pairs after a leading "0X" and "#", give the clear colour. A pair that is
// not hexadecimal reads as 0.
ui::Color colourFromHex(std::string_view text);

// Degrees to radians with 3.14 for pi, as the framework has always measured.
double rad(double degrees);
// Haversine metres on a sphere of 6378.137 km (with rad() above).
float distanceMetres(double startLat, double startLon, double endLat, double endLon);

// A stored coordinate text: its leading decimal number, else 0 (also for
// "nan", "inf" and numbers past the float range).
float coordinateFromText(std::string_view text);
// A coordinate a server sent: a number, or a text that is wholly a plain
// decimal number; nullopt for anything else and for values that are not
// finite or lie outside [-limit, limit].
std::optional<float> serverCoordinate(const platform::Value& value, double limit);
// "%.6f", and "0.000000" for a value that is not finite.
std::string coordinateText(double degrees);

// The value as the stores read a text: a text, a number's decimal text;
// nullopt for anything else.
std::optional<std::string> storedText(const platform::Value& value);
// A server value in its text form: a text, a number's decimal text, "<null>"
// for the null value and "(null)" for a missing one.
std::string replyText(const platform::Value& value);
// The leading decimal integer of a text ("12abc" 12), 0 when it has none
// or it lies past the 64-bit range.
long long leadingInteger(std::string_view text);

// The current time (the main loop's clock) in an ICU pattern, in the device's
// time zone; `locale` empty follows the device's locale.
std::string timeText(std::string_view format, double secondsFromNow = 0, std::string_view locale = {});
// The signing time "yyyyMMddHHmmss": Gregorian, ASCII digits, the device's
// zone, whatever the device's locale.
std::string signingTime();

}  // namespace zk
