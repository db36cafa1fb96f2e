#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value/value.h"

namespace ui {
class Image;
}

// One picture of an application's material: a stored one (its address, its
// identifier on the hall server and its review state "F_OK") or one added
// on the device (the picture itself, uploading until the server answered
// with its identifier). `id` tells the pictures of one screen apart, so a
// reply that arrives later finds its picture again wherever it moved.
struct MaterialPicture {
    std::uint64_t id = 0;
    std::string path;                 // "path"
    std::optional<std::string> guid;  // "F_GUID"
    std::string ok;                   // "F_OK"
    std::shared_ptr<const ui::Image> localImage;  // "LocalImage"
    bool uploading = false;           // "isUploading" "true"

    // Reviewed and passed: the integer value of "F_OK" is 1.
    bool passed() const;
};

// One required material (its record) with the pictures given for it.
struct MaterialSection {
    platform::Value material;
    std::vector<MaterialPicture> pictures;

    std::string name() const;  // "F_MATERIALNAME"
    std::string guid() const;  // "F_GUID"
    MaterialPicture* find(std::uint64_t id);
};

// The one reader of the two replies that list an application's materials.
// Elements that are not records are left out; a missing member reads as
// empty. `nextId` numbers the stored pictures.
namespace MaterialSections {

// "wssb/wssb_app_materials": each record as received, without pictures.
std::vector<MaterialSection> readMaterials(const platform::Value& data);
// "wssb/wssb_matter_infohis": "F_GUID", "F_MATERIALNAME" and "F_PX" of each
// record (a member it lacks stays absent) and the pictures of its "data".
std::vector<MaterialSection> readHistory(const platform::Value& data, std::uint64_t& nextId);

}  // namespace MaterialSections
