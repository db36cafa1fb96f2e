/*
 * Checks the kind of a record's member before reading it. text() gives "" both for a missing
 * member and for an empty text; has() tells the two apart, being true for the empty text.
 */
#include "app/hall/hall_records.h"

namespace HallRecords {

std::string text(const platform::Value& record, std::string_view key) {
    const platform::Value& value = record[key];
    return value.isString() || value.isNumber() ? value.stringValue() : std::string();
}

bool has(const platform::Value& record, std::string_view key) {
    const platform::Value& value = record[key];
    return value.isString() || value.isNumber();
}

std::vector<platform::Value> list(const platform::Value& value) { return value.items(); }

std::vector<platform::Value> records(const platform::Value& value) {
    std::vector<platform::Value> out;
    for (const auto& item : value.items())
        if (item.isObject()) out.push_back(item);
    return out;
}

}  // namespace HallRecords
