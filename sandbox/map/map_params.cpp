/*
 * Parses query text by slicing string views and running std::from_chars over the slices, so the
 * result does not depend on the locale. The list reader passes each piece to the single-point
 * reader, which passes each half to the degree reader, and a nullopt from below refuses the whole
 * value. The type reader returns views into its argument, so the caller must keep that text alive.
 */
#include "sandbox/map/map_params.h"

#include <charconv>
#include <cmath>

namespace sandbox::map {

namespace {

std::optional<double> readDegrees(std::string_view text) {
    if (text.empty() || text.size() > 32) return std::nullopt;
    // from_chars takes no leading "+" and no spaces, which suits a strict
    // reader; it also refuses "inf" and "nan" only in some spellings, so
    // the finiteness check below is what counts.
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace

std::optional<platform::Coordinate> readLocation(std::string_view text) {
    const auto comma = text.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    const auto lon = readDegrees(text.substr(0, comma));
    const auto lat = readDegrees(text.substr(comma + 1));
    if (!lon || !lat) return std::nullopt;
    // Coordinate is filled latitude first while the text has longitude first: "120.1,30.2" becomes
    // {30.2, 120.1}.
    const platform::Coordinate point{*lat, *lon};
    if (!point.isValid()) return std::nullopt;
    return point;
}

std::optional<std::vector<platform::Coordinate>> readLocationList(std::string_view text, std::size_t limit) {
    std::vector<platform::Coordinate> points;
    if (text.empty()) return points;
    while (true) {
        const auto semicolon = text.find(';');
        const auto point = readLocation(text.substr(0, semicolon));
        // The count is tested before the push, so a limit of 2 refuses at the third point. A
        // trailing ";" leaves an empty last piece, which readLocation refuses.
        if (!point || points.size() == limit) return std::nullopt;
        points.push_back(*point);
        if (semicolon == std::string_view::npos) return points;
        text.remove_prefix(semicolon + 1);
    }
}

std::optional<long long> readInteger(std::string_view text, long long min, long long max, long long fallback) {
    // The fallback is returned as it is, without the range check.
    if (text.empty()) return fallback;
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < min || value > max) return std::nullopt;
    return value;
}

std::vector<std::string_view> readTypes(std::string_view text) {
    std::vector<std::string_view> types;
    while (!text.empty()) {
        const auto bar = text.find('|');
        const auto type = text.substr(0, bar);
        // "a||b" yields "a" and "b".
        if (!type.empty()) types.push_back(type);
        if (bar == std::string_view::npos) break;
        text.remove_prefix(bar + 1);
    }
    return types;
}

}  // namespace sandbox::map
