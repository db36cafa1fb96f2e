// The reader of an application's materials (both replies) over any JSON:
// one section per object record and no more, a history record keeps only
// its three keys, and every stored picture gets an identity of its own.
#include <set>

#include "app/hall/applications/material_sections.h"
#include "platform/value/value.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto value = platform::Value::parseJSON(fuzz::text(data, size));
    if (!value) return 0;
    const auto materials = MaterialSections::readMaterials(*value);
    FUZZ_CHECK(materials.size() <= value->count());
    for (const auto& section : materials) FUZZ_CHECK(section.material.isObject() && section.pictures.empty());

    std::uint64_t nextId = 1;
    const auto history = MaterialSections::readHistory(*value, nextId);
    FUZZ_CHECK(history.size() == materials.size());
    std::set<std::uint64_t> ids;
    for (const auto& section : history) {
        FUZZ_CHECK(section.material.count() <= 3);
        for (const auto& picture : section.pictures) {
            FUZZ_CHECK(!picture.uploading && !picture.localImage);
            FUZZ_CHECK(ids.insert(picture.id).second);
        }
    }
    FUZZ_CHECK(ids.size() == nextId - 1);
    return 0;
}
