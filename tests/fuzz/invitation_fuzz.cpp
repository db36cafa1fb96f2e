// A stored pending application: any value reads without failing, and what
// is read is archived and read back as the same record.
#include "app/contacts/invitation_manager.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto value = platform::Value::parseJSON(fuzz::text(data, size));
    if (!value) return 0;
    const auto& items = value->isArray() ? value->items() : platform::Value::Array{*value};
    for (const auto& item : items) {
        auto entity = ApplyEntity::fromValue(item);
        if (!entity) continue;
        auto again = ApplyEntity::fromValue(entity->toValue());
        FUZZ_CHECK(again && *again == *entity);
    }
    return 0;
}
