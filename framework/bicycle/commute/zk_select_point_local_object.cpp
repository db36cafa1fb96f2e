/*
 * Converts a list of picked places to and from a user-defaults array of text-only objects, under
 * one key per history type. The writer and the reader share one key table and one field lookup, so
 * the two directions stay in step, and both turn null-like text into an empty one. Both also pass
 * the list through the shared recency trim, the writer before storing and the reader after
 * dropping unusable entries.
 */
#include "framework/bicycle/commute/zk_select_point_local_object.h"

#include "framework/core/history/recent_history.h"
#include "framework/core/shared/framework_values.h"
#include "platform/store/user_defaults.h"

namespace {

using platform::Value;

constexpr const char* kTextKeys[] = {"name", "address", "cityName", "cityCode", "province", "areaName", "areaCode"};

// The last return is a catch-all: a key not compared above lands in areaCode, so a key added to
// kTextKeys needs its own comparison here.
std::string* textOf(ZKSelectPointAttrObject& point, std::string_view key) {
    if (key == "name") return &point.name;
    if (key == "address") return &point.address;
    if (key == "cityName") return &point.cityName;
    if (key == "cityCode") return &point.cityCode;
    if (key == "province") return &point.province;
    if (key == "areaName") return &point.areaName;
    return &point.areaCode;
}

// A stored coordinate: its text, or none when missing by the null-text test.
std::optional<float> coordinateOf(const Value& entry, const char* key) {
    const auto text = entry[key].description();
    if (zk::isNullText(text)) return std::nullopt;
    return zk::coordinateFromText(text);
}

}  // namespace

std::string ZKSelectPointLocalObject::historyKey(std::uint64_t type) {
    return std::string("ZKSelectPointHistory_") + (type == 2 ? "home" : "default");
}

void ZKSelectPointLocalObject::setHistorySelectPoint(const std::optional<std::vector<ZKSelectPointAttrObject>>& points,
                                                     std::uint64_t type) {
    // An absent list keeps what is stored, while an empty one goes on and overwrites it with an
    // empty array.
    if (!points) return;
    std::vector<ZKSelectPointAttrObject> kept = *points;
    zk::keepRecent(kept);
    Value list = Value::array();
    for (auto& point : kept) {
        Value entry = Value::object();
        for (const char* key : kTextKeys) {
            const std::string& text = *textOf(point, key);
            entry.set(key, zk::isNullText(text) ? std::string() : text);
        }
        entry.set("lat", zk::coordinateText(point.lat));
        entry.set("lon", zk::coordinateText(point.lon));
        list.push(std::move(entry));
    }
    platform::UserDefaults::standard().setObject(historyKey(type), std::move(list));
}

std::optional<std::vector<ZKSelectPointAttrObject>> ZKSelectPointLocalObject::getHistorySelectPointType(
    std::uint64_t type) {
    const auto stored = platform::UserDefaults::standard().object(historyKey(type));
    if (!stored.isArray()) return std::nullopt;
    std::vector<ZKSelectPointAttrObject> points;
    for (const auto& entry : stored.items()) {
        if (!entry.isObject()) continue;
        const auto lat = coordinateOf(entry, "lat");
        const auto lon = coordinateOf(entry, "lon");
        // Only a missing or null-like coordinate drops the entry; any other text is kept with
        // whatever number it reads as.
        if (!lat || !lon) continue;
        // The serial number and the distance are not stored, so a point read back keeps their
        // defaults, -1 and 0.
        ZKSelectPointAttrObject point;
        for (const char* key : kTextKeys) {
            const auto text = entry[key].description();
            *textOf(point, key) = zk::isNullText(text) ? std::string() : text;
        }
        point.lat = *lat;
        point.lon = *lon;
        points.push_back(std::move(point));
    }
    zk::keepRecent(points);
    return points;
}
