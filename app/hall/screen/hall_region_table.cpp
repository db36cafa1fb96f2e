/*
 * Reads the region table from a bundled JSON file and checks it before use. load places entries by
 * their own "index", not by file order, and returns either a full table or an empty one; rows and
 * row both go through it. Nothing is cached, so each call reads and parses the file again.
 */
#include "app/hall/screen/hall_region_table.h"

#include <algorithm>

#include "platform/bundle/bundle.h"
#include "platform/log/log.h"
#include "platform/store/atomic_file.h"
#include "platform/value/value.h"

namespace HallRegionTable {

namespace {

bool isDivisionCode(const std::string& code) {
    return code.size() == 6 && std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::vector<Row> load() {
    auto path = platform::Bundle::main().pathForResource(std::string(kResourceName));
    auto text = path ? platform::readFile(*path) : std::nullopt;
    auto root = text ? platform::Value::parseJSON(*text) : std::nullopt;
    if (!root || !root->isObject()) {
        platform::logError("hall regions: " + std::string(kResourceName) + " is missing or malformed");
        return {};
    }
    std::vector<Row> table(kRowCount);
    std::vector<bool> seen(kRowCount, false);
    for (const auto& entry : (*root)["rows"].items()) {
        const long long index = entry["index"].integerValue();
        Row row{entry["name"].stringValue(), entry["code"].stringValue()};
        // The range test comes before seen is indexed. For a repeated index the first accepted
        // entry stays: a second entry with index 3 is logged and skipped, and the table can still
        // be complete.
        if (index < 0 || index >= kRowCount || seen[static_cast<std::size_t>(index)] || row.name.empty() ||
            !isDivisionCode(row.code)) {
            platform::logError("hall regions: row left out: " + entry.toJSON());
            continue;
        }
        seen[static_cast<std::size_t>(index)] = true;
        table[static_cast<std::size_t>(index)] = std::move(row);
    }
    if (std::find(seen.begin(), seen.end(), false) != seen.end()) {
        platform::logError("hall regions: the table needs all of its " + std::to_string(kRowCount) + " rows");
        return {};
    }
    return table;
}

}  // namespace

std::vector<Row> rows() { return load(); }

// With a full table 13 is the last valid index and 14 gives none; after a failed load every index
// gives none.
std::optional<Row> row(int index) {
    const auto table = rows();
    if (index < 0 || static_cast<std::size_t>(index) >= table.size()) return std::nullopt;
    return table[static_cast<std::size_t>(index)];
}

}  // namespace HallRegionTable
