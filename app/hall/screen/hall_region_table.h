#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The hall screen's region sheet: 14 rows of a region name and a six-digit
// division code, index 0 the whole city, shipped as the resource
// "hall/region_sheet.json" ({"rows": [{"index", "name", "code"}]}).
namespace HallRegionTable {

inline constexpr std::string_view kResourceName = "hall/region_sheet.json";
inline constexpr int kRowCount = 14;

struct Row {
    std::string name;
    std::string code;
};

// The rows in index order; a file that is missing or malformed, or a row
// without a name or a six-digit code, is logged, and the table then holds
// nothing (a sheet answer stores nothing).
std::vector<Row> rows();
// The row of a sheet index (0 to 13), none outside the table.
std::optional<Row> row(int index);

}  // namespace HallRegionTable
