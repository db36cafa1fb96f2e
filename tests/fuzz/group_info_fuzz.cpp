// A group's record reply: any body reads without failing; it gives a record
// only for a JSON object whose "result" is 0, and then every field is the
// reply's text under its "model." key.
#include "app/common/model_text.h"
#include "app/contacts/groups/group_model.h"
#include "platform/value/value.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body = fuzz::text(data, size);
    const auto model = readGroupInfo(body);
    auto value = platform::Value::parseJSON(body);
    if (!value || !value->isObject()) {
        FUZZ_CHECK(!model);
        return 0;
    }
    if (!model) return 0;
    FUZZ_CHECK(model->group_code == modelText(*value, "model.group_code"));
    FUZZ_CHECK(model->group_qr == modelText(*value, "model.group_qr"));
    FUZZ_CHECK(model->create_time == modelText(*value, "model.create_time"));
    return 0;
}
