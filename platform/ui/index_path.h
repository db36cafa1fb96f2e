#pragma once

#include <compare>
#include <string>

namespace ui {

// A position in a sectioned list: the row of a table section, or the item
// of a collection section (item() is the same number as row). Ordered by
// section, then row.
struct IndexPath {
    int section = 0;
    int row = 0;

    constexpr IndexPath() = default;
    constexpr IndexPath(int section_, int row_) : section(section_), row(row_) {}
    // Argument order of the platform's constructors: the row first.
    static constexpr IndexPath forRow(int row, int section) { return {section, row}; }
    static constexpr IndexPath forItem(int item, int section) { return {section, item}; }

    constexpr int item() const { return row; }
    constexpr void setItem(int item) { row = item; }

    // "{section, row}", for logs and test messages.
    std::string description() const { return "{" + std::to_string(section) + ", " + std::to_string(row) + "}"; }

    constexpr auto operator<=>(const IndexPath&) const = default;
    constexpr bool operator==(const IndexPath&) const = default;
};

}  // namespace ui
