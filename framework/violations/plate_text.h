#pragma once

#include <optional>
#include <string>
#include <string_view>

// Plates and vehicle numbers as typed become one form before they are
// stored, sent or compared: Unicode NFKC (full-width letters and digits
// become ASCII), blanks dropped, ASCII letters upper-cased. So "浙a 12345"
// and "浙Ａ１２３４５" are the car 浙A12345.
namespace zk::plate {

// The normal form; idempotent. Bytes that are no UTF-8 come out as U+FFFD,
// which no plate or number holds.
std::string normalised(std::string_view typed);

// One of the 31 provincial abbreviations, a letter and 3 to 5 letters or
// digits (a normalised text).
bool isPlate(std::string_view text);
// A provincial abbreviation followed by a letter: a plate's city prefix.
bool isPrefix(std::string_view text);
// ASCII letters and digits only (the empty text too).
bool isVehicleNumber(std::string_view text);

// The first two characters of a normalised plate when they are a city
// prefix, as province and city word.
struct Prefix {
    std::string province;
    std::string cityWord;
    std::string joined() const { return province + cityWord; }
    bool operator==(const Prefix&) const = default;
};
std::optional<Prefix> prefixOf(std::string_view text);

// A store key: `keyPrefix` followed by a plate (or a city prefix) in its
// normal form; nullopt for any other text, so no key holds more.
std::optional<std::string> plateKey(std::string_view keyPrefix, std::string_view plate);
std::optional<std::string> prefixKey(std::string_view keyPrefix, std::string_view province, std::string_view cityWord);

// The vehicle numbers identify a car to anyone who reads them: from the
// first request on, no log line shows the query values "engineno" and
// "classno".
void keepNumbersOutOfLog();

}  // namespace zk::plate
