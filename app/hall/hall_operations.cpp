/*
 * Splits body templates into field names and looks operations up by exact, case-sensitive name in
 * one constant table. The names are views into the template text, so they are valid only as long
 * as that text is.
 */
#include "app/hall/hall_operations.h"

#include <array>

std::vector<std::string_view> HallOperation::fieldNames() const {
    std::vector<std::string_view> names;
    std::string_view rest = bodyTemplate;
    while (!rest.empty()) {
        const auto amp = rest.find('&');
        const std::string_view pair = rest.substr(0, amp);
        names.push_back(pair.substr(0, pair.find('=')));
        // "pos=%@&id=%@" gives "pos", then "id". Without this exit at the last pair, npos + 1
        // would wrap to 0 and the loop would repeat that pair forever.
        if (amp == std::string_view::npos) break;
        rest.remove_prefix(amp + 1);
    }
    return names;
}

namespace HallOperations {

namespace {

// The array holds copies, so compare operations by name, not by address with the header's
// constants.
constexpr std::array kAll{
    kNewsClasses,    kNewsList,      kNewsLike,        kDepartmentList,  kDepartmentInfo, kPhoneList,
    kThemes,         kMatterList,    kMatterInfo,      kMatterStore,     kAppMaterials,   kMaterialHistory,
    kMaterialUpload, kMaterialDelete, kMatterSubmit,   kDepartmentUser,  kUserMatch,      kUser,
    kUserAdd,        kUserUpdate,    kMyItems,         kItemDelete,      kItemHandle,     kItemRating,
    kReturnReason,   kIntegratedQuery, kMeansList,     kMeansUpload,     kMeansDelete,    kConsultPhoto,
    kConsultAdd,     kMyConsults,    kConsultDelete,   kConsultDetail,   kConsultRating,  kQuestionList,
};

}  // namespace

std::span<const HallOperation> all() { return kAll; }

const HallOperation* find(std::string_view name) {
    for (const auto& operation : kAll)
        if (operation.name == name) return &operation;
    return nullptr;
}

}  // namespace HallOperations
