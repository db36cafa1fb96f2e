#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/value/value.h"

// The one reader of the online-affairs reply ("wssb/wssb_bumen_theme"
// "data"): three elements, the departments ("bumenData"), the personal
// themes ("personalData") and the enterprise themes ("enterpriseData"), each
// with its "type" and its records under "data". A missing or non-object
// element, or a nested list that is not an array, gives that page no
// records and an empty type.
struct ThemePages {
    struct Page {
        std::string type;
        std::vector<platform::Value> records;
    };
    std::array<Page, 3> pages;

    static ThemePages read(const platform::Value& data);
};
