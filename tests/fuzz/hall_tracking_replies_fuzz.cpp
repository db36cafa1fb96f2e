// The readers of government news and of consultation states over any JSON:
// no more classes than "classData" has elements and no item that is no
// object, a page name for each of the first three classes, a deletable
// consultation never in a forwarded state, and a day without a time.
#include "app/hall/consultation/consult_states.h"
#include "app/hall/news/news_records.h"
#include "platform/value/value.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto value = platform::Value::parseJSON(fuzz::text(data, size));
    if (!value) return 0;
    const auto classes = NewsRecords::classes(*value);
    FUZZ_CHECK(classes.size() <= (*value)["classData"].count());
    for (std::size_t i = 0; i < classes.size(); ++i) {
        for (const auto& item : classes[i].items) FUZZ_CHECK(item.isObject());
        FUZZ_CHECK(i >= 3 || !NewsRecords::pageName(i, classes[i]).empty());
    }
    if (ConsultStates::evaluable(*value)) FUZZ_CHECK(ConsultStates::deletable(*value));
    if (ConsultStates::deletable(*value)) FUZZ_CHECK(ConsultStates::text(*value) != "已转办");
    FUZZ_CHECK(ConsultStates::day(*value).find(' ') == std::string::npos);
    return 0;
}
