/*
 * Builds the panel's texts from a station's raw strings: a name with fallbacks, and one line of
 * distance and counts that is styled piece by piece. Counts pass a strict digits-only parse before
 * any arithmetic, so a null-like or signed text ends as the unknown marker and not as a misleading
 * number.
 */
#include "framework/bicycle/stations/station_detail.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "framework/core/shared/framework_values.h"
#include "framework/core/shared/zk_inf_shared_object.h"
#include "platform/text/utf16.h"

namespace zk::bicycle {

std::string stationNameText(const ZKBikePointAttr& station) {
    if (!zk::isNullText(station.name)) return station.name;
    if (!zk::isNullText(station.address)) return station.address;
    return kUnknown;
}

std::optional<long long> countOf(std::string_view text) {
    // Checked first because from_chars alone takes a leading minus and stops at the first
    // character that is no digit: "-1" would give -1 and "3.5" would give 3.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // With digits alone in the text, what can still fail here is a number too large for long long.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<platform::Coordinate> knownPosition(const ZKOldUserPoint& point) {
    const float lat = zk::coordinateFromText(point.lat.value_or(""));
    const float lon = zk::coordinateFromText(point.lon.value_or(""));
    // Written as negated comparisons so that a value that is no number is refused too.
    if (!(lat > 1) || !(lon > 1)) return std::nullopt;
    return platform::Coordinate{lat, lon};
}

ui::AttributedString stationCountsText(const ZKBikePointAttr& station, const std::optional<platform::Coordinate>& user) {
    std::string distance = "--";
    if (user) {
        const float metres =
            ZKInfSharedObject::distanceFromPointX(static_cast<float>(user->latitude), static_cast<float>(user->longitude),
                                                  zk::coordinateFromText(station.lat), zk::coordinateFromText(station.lon));
        char text[48];
        std::snprintf(text, sizeof text, "%.1f", static_cast<double>(metres) / 1000.0);
        distance = text;
    }
    const auto avail = countOf(station.avail);
    const auto total = countOf(station.total);
    const std::string borrow = avail ? std::to_string(*avail) : kUnknown;
    // With 20 docks and 6 bicycles this is 14; with 25 bicycles reported it is 0, not -5.
    const std::string free = avail && total ? std::to_string(std::max(*total - *avail, 0LL)) : kUnknown;

    const auto styled = [](double size, const char* colour) {
        ui::TextAttributes attributes;
        attributes.font = ui::Font::systemFont(size);
        attributes.foregroundColor = zk::colourFromHex(colour);
        return attributes;
    };
    const ui::TextAttributes plain = styled(12, "595959");
    const ui::TextAttributes count = styled(16, "ff4500");
    ui::AttributedString text(distance + "km    可借" + borrow + "/可还" + free);
    const std::size_t l = platform::utf16Length(distance);
    const std::size_t m = platform::utf16Length(borrow);
    // The 8 is "km", four spaces and "可借"; the 3 is "/可还". For "0.4", "5" and "12" the ranges
    // start at 0, 11, 12 and 15 with lengths 11, 1, 3 and 2, covering all 17 units. Changing the
    // wording above means changing these numbers.
    text.addAttributes({0, l + 8}, plain);
    text.addAttributes({l + 8, m}, count);
    text.addAttributes({l + m + 8, 3}, plain);
    text.addAttributes({l + m + 11, platform::utf16Length(free)}, count);
    return text;
}

}  // namespace zk::bicycle
