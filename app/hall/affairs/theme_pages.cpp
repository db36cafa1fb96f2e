/*
 * Reads the reply's array by position: each slot of pages takes its type and records from the
 * element at the same index, using that index's list key.
 */
#include "app/hall/affairs/theme_pages.h"

#include "app/hall/hall_records.h"

ThemePages ThemePages::read(const platform::Value& data) {
    static constexpr const char* kLists[] = {"bumenData", "personalData", "enterpriseData"};
    ThemePages themes;
    if (!data.isArray()) return themes;
    for (size_t i = 0; i < themes.pages.size(); ++i) {
        const platform::Value& element = data[i];
        // Leaves this page at its defaults without shifting the later ones.
        if (!element.isObject()) continue;
        themes.pages[i].type = HallRecords::text(element, "type");
        themes.pages[i].records = HallRecords::records(element[kLists[i]]["data"]);
    }
    return themes;
}
