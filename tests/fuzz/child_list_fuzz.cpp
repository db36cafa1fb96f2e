// The children of the school server's list: any "data" reads without
// failing, one record per element of a non-empty list and none otherwise.
#include "app/life/child_list.h"
#include "platform/value/value.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto value = platform::Value::parseJSON(fuzz::text(data, size));
    if (!value) return 0;
    const auto children = readChildList(*value);
    FUZZ_CHECK(children.has_value() == (value->isArray() && value->count() > 0));
    if (!children) return 0;
    FUZZ_CHECK(children->size() == value->count());
    for (std::size_t i = 0; i < children->size(); ++i) {
        const platform::Value& name = (*value)[i]["stu_name"];
        if (name.isString() && name.text() != "NULL" && name.text() != "null")
            FUZZ_CHECK((*children)[i].stu_name == name.text());
    }
    return 0;
}
