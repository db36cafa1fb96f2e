/*
 * Turns the two server replies about an application's materials into sections with pictures, and
 * lets a later answer find its picture by id. The history reader numbers pictures as it goes,
 * while the plain reader leaves every section without pictures.
 */
#include "app/hall/applications/material_sections.h"

#include "app/hall/hall_records.h"

bool MaterialPicture::passed() const { return platform::Value(ok).integerValue() == 1; }

std::string MaterialSection::name() const { return HallRecords::text(material, "F_MATERIALNAME"); }
std::string MaterialSection::guid() const { return HallRecords::text(material, "F_GUID"); }

// The pointer goes into the vector, so use it before pictures are added or removed; null means the
// picture is gone.
MaterialPicture* MaterialSection::find(std::uint64_t id) {
    for (auto& picture : pictures)
        if (picture.id == id) return &picture;
    return nullptr;
}

namespace MaterialSections {

std::vector<MaterialSection> readMaterials(const platform::Value& data) {
    std::vector<MaterialSection> sections;
    for (auto& record : HallRecords::records(data)) sections.push_back(MaterialSection{record, {}});
    return sections;
}

// The caller's counter runs on across sections: starting at 1, sections with two and one pictures
// get 1, 2 and 3, and it ends at 4.
std::vector<MaterialSection> readHistory(const platform::Value& data, std::uint64_t& nextId) {
    std::vector<MaterialSection> sections;
    for (const auto& element : HallRecords::records(data)) {
        platform::Value record = platform::Value::object();
        for (const char* key : {"F_GUID", "F_MATERIALNAME", "F_PX"})
            if (element.contains(key)) record.set(key, element[key]);
        MaterialSection section{std::move(record), {}};
        for (const auto& stored : HallRecords::records(element["data"])) {
            MaterialPicture picture;
            picture.id = nextId++;
            picture.path = HallRecords::text(stored, "path");
            // Without the member, guid stays unset rather than becoming an empty string.
            if (HallRecords::has(stored, "F_GUID")) picture.guid = HallRecords::text(stored, "F_GUID");
            picture.ok = HallRecords::text(stored, "F_OK");
            section.pictures.push_back(std::move(picture));
        }
        sections.push_back(std::move(section));
    }
    return sections;
}

}  // namespace MaterialSections
