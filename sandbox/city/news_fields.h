#pragma once

#include <cstddef>
#include <string>

#include "sandbox/core/database.h"

// Reading the news features' rows and form numbers.
namespace sandbox::city::news_fields {

// Column `i` of the row as text: "" for NULL or past the row's end.
inline std::string col(const Database::Row& row, size_t i) {
    return i < row.size() ? row[i].value_or("") : std::string();
}

// The whole text as a number; `fallback` for anything else (empty, not a
// number, trailing characters, out of range).
inline long long number(const std::string& text, long long fallback) {
    try {
        size_t used = 0;
        const long long value = std::stoll(text, &used);
        return used == text.size() ? value : fallback;
    } catch (...) {
        return fallback;
    }
}

}  // namespace sandbox::city::news_fields
