#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

// Every operation of the hall server's five modules ("zwyw" news and the
// department directory, "wssb" online affairs, "yhdl" applicant data, "ywcx"
// tracking and the document library, "wyzx" written consultations): the
// text appended to the base ("module/operation") and the exact body
// template, "name=%@" pairs joined by "&" in the order the server reads
// them ("%@" a text, "%d" or "%i" a whole number).
//
// The two picture uploads are multipart forms: their template lists the
// text fields the uploader sends (in no fixed order), not a body.
struct HallOperation {
    std::string_view name;
    std::string_view bodyTemplate;
    // A save, deletion, submission or rating: success also needs
    // "data"."result" "true".
    bool changesData = false;
    bool multipart = false;

    // "yhdl" operations send the stored "type" (see HallSession).
    bool sendsStoredType() const { return name.starts_with("yhdl/"); }
    // The field names of the template, in order.
    std::vector<std::string_view> fieldNames() const;
};

namespace HallOperations {

// --- "zwyw": government news and the department directory ---
inline constexpr HallOperation kNewsClasses{"zwyw/zwyw_class", "userToken=%@&pos=%@"};
inline constexpr HallOperation kNewsList{"zwyw/zwyw_list", "pos=%@&type=%@&page=%@&row=%@"};
inline constexpr HallOperation kNewsLike{"zwyw/zwyw_pointLike", "pos=%@&F_GUID=%@&userToken=%@"};
inline constexpr HallOperation kDepartmentList{"zwyw/zwgk_bumenList", "userToken=%@&pos=%@&flag=%@"};
inline constexpr HallOperation kDepartmentInfo{"zwyw/zwgk_bumenInfo", "userToken=%@&pos=%@&orgid=%@"};
inline constexpr HallOperation kPhoneList{"zwyw/zwgk_phoneList", "userToken=%@&type=%@&pos=%@"};

// --- "wssb": online affairs and application materials ---
inline constexpr HallOperation kThemes{"wssb/wssb_bumen_theme", "userToken=%@&pos=%@&flag=%@"};
inline constexpr HallOperation kMatterList{"wssb/wssb_matter_list", "pos=%@&id=%@&type=%@"};
inline constexpr HallOperation kMatterInfo{"wssb/wssb_matter_info", "userToken=%@&F_GUID=%@&pos=%@"};
inline constexpr HallOperation kMatterStore{"wssb/wssb_matter_store", "pos=%@&sxid=%@&userToken=%@", true};
inline constexpr HallOperation kAppMaterials{"wssb/wssb_app_materials", "userToken=%@&F_GUID=%@&pos=%@"};
inline constexpr HallOperation kMaterialHistory{"wssb/wssb_matter_infohis", "userToken=%@&sxid=%@&pos=%@"};
inline constexpr HallOperation kMaterialUpload{"wssb/wssb_materials_upload", "pos=%@&userToken=%@&F_GUID=%@&clid=%@",
                                               true, true};
inline constexpr HallOperation kMaterialDelete{"wssb/wssb_materials_del", "userToken=%@&clid=%@&pos=%@", true};
inline constexpr HallOperation kMatterSubmit{"wssb/wssb_matter_submit", "userToken=%@&sxid=%@&pos=%@", true};
inline constexpr HallOperation kDepartmentUser{"wssb/wssb_dep_user", "pos=%@&depId=%@&mark=%i"};

// --- "yhdl": applicant data ---
inline constexpr HallOperation kUserMatch{"yhdl/yhdl_userMatch", "userToken=%@&type=%@&pos=%@"};
inline constexpr HallOperation kUser{"yhdl/yhdl_user", "userToken=%@&type=%@&pos=%@"};
inline constexpr HallOperation kUserAdd{
    "yhdl/yhdl_userAdd", "userToken=%@&type=%@&pos=%@&name=%@&contract=%@&mobilephone=%@&address=%@", true};
inline constexpr HallOperation kUserUpdate{
    "yhdl/yhdl_userUpdate", "userToken=%@&type=%@&pos=%@&name=%@&contract=%@&mobilephone=%@&address=%@", true};

// --- "ywcx": tracking of applications and the document library ---
inline constexpr HallOperation kMyItems{"ywcx/ywcx_myItem_List", "userToken=%@&pos=%@"};
inline constexpr HallOperation kItemDelete{"ywcx/ywcx_itemDel", "userToken=%@&pos=%@&guids=%@&status=%@", true};
inline constexpr HallOperation kItemHandle{"ywcx/ywcx_itemHandle", "userToken=%@&pos=%@&code=%@"};
inline constexpr HallOperation kItemRating{
    "ywcx/ywcx_doneItemDiscuss",
    "userToken=%@&pos=%@&F_SERVICE_ORGANIZATION=%@&F_OPERATOR=%@&F_SERVICE_OPERATIONNAME=%@&F_APPLICATIONCODE=%@&"
    "F_VALUE=%@",
    true};
inline constexpr HallOperation kReturnReason{"ywcx/ywcx_backItemExplan", "userToken=%@&pos=%@&sxid=%@"};
inline constexpr HallOperation kIntegratedQuery{"ywcx/ywcx_integratedQuery",
                                                "userToken=%@&pos=%@&sqrname=%@&ywname=%@&page=%d&row=%d"};
inline constexpr HallOperation kMeansList{"ywcx/ywcx_meansList", "userToken=%@&pos=%@"};
inline constexpr HallOperation kMeansUpload{"ywcx/ywcx_means_upload", "pos=%@&userToken=%@&name=%@", true, true};
inline constexpr HallOperation kMeansDelete{"ywcx/ywcx_meansDel", "userToken=%@&guid=%@&pos=%@", true};

// --- "wyzx": written consultations and common questions ---
inline constexpr HallOperation kConsultPhoto{"wyzx/wyzx_consultPhoto", "userToken=%@"};
inline constexpr HallOperation kConsultAdd{
    "wyzx/wyzx_consultAdd",
    "userToken=%@&pos=%@&F_TITLE=%@&F_ANSWERID=%@&F_ANSWERORG=%@&F_ZRRPHONE=%@&F_FZRNAME=%@&F_TELGK=%@&F_SFGK=%@&"
    "F_CONTEXT=%@",
    true};
inline constexpr HallOperation kMyConsults{"wyzx/wyzx_myConsultList", "userToken=%@&pos=%@&code=%@"};
inline constexpr HallOperation kConsultDelete{"wyzx/wyzx_ConsultDel", "userToken=%@&pos=%@&guid=%@", true};
inline constexpr HallOperation kConsultDetail{"wyzx/wyzx_ConsultDetail", "userToken=%@&pos=%@&guid=%@"};
inline constexpr HallOperation kConsultRating{"wyzx/wyzx_ConsultEvaluate", "userToken=%@&pos=%@&guid=%@&F_VALUE=%@",
                                              true};
inline constexpr HallOperation kQuestionList{"wyzx/wyzx_questionList", "userToken=%@&pos=%@&page=%@&row=%@"};

// Every operation above, by module.
std::span<const HallOperation> all();
// The operation by its "module/operation" text; nullptr when unknown.
const HallOperation* find(std::string_view name);

}  // namespace HallOperations
