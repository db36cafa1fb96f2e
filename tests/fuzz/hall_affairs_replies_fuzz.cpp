// The readers of online affairs' replies (the theme pages and the service
// guide) over any JSON: pages hold only object records, a guide has no more
// rows than its lists have elements, steps keep their four columns, and the
// bar's phone is one number, never the list.
#include "app/hall/affairs/guide_rows.h"
#include "app/hall/affairs/theme_pages.h"
#include "platform/value/value.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto value = platform::Value::parseJSON(fuzz::text(data, size));
    if (!value) return 0;
    const ThemePages themes = ThemePages::read(*value);
    for (const auto& page : themes.pages)
        for (const auto& record : page.records) FUZZ_CHECK(record.isObject());

    const GuideRows rows = GuideRows::read(*value);
    FUZZ_CHECK(rows.sections.size() == 4);
    FUZZ_CHECK(rows.steps.size() <= (*value)["bllc"].count());
    FUZZ_CHECK(rows.conditions.size() <= (*value)["bltj"].count());
    FUZZ_CHECK(rows.materials.size() <= (*value)["blcl"].count());
    FUZZ_CHECK(rows.overview.size() <= 12 * (*value)["sxgs"].count());
    if (rows.phone) FUZZ_CHECK(rows.phone->find("、") == std::string::npos);
    return 0;
}
