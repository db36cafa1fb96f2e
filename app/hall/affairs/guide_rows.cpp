/*
 * Turns a guide reply into display rows by walking four record lists in turn and copying the known
 * keys. The key tables fix the order of overview rows and step columns. Values for the department
 * bar are picked up in the same pass as the overview, so they come from its records.
 */
#include "app/hall/affairs/guide_rows.h"

#include <string_view>

#include "app/hall/hall_dial.h"
#include "app/hall/hall_records.h"
#include "platform/value/value.h"

namespace {

struct OverviewKey {
    std::string_view key;
    const char* title;
};

constexpr OverviewKey kOverview[] = {
    {"F_OPERATIONNAME", "事项名称"},   {"F_OPERATIONID", "业务编号"},     {"F_TYPE", "业务类别"},
    {"F_SHORTNAME", "主管单位"},       {"F_SERVEOBJECT", "服务对象"},     {"F_CERTIFICATE_NAME", "证件名称"},
    {"FTRANSACTLIMIT", "承诺办件时上限"}, {"F_TEL", "联系电话"},           {"F_MONITOR_TEL", "监督电话"},
    {"F_SFBZ", "收费标准"},            {"F_SFYJ", "收费依据"},            {"F_TRANSACTACCORDING", "办理依据"},
};

constexpr std::string_view kStepKeys[] = {"F_TACHEID", "F_TACHENAME", "F_PRINCIPAL", "F_TIMELIMIT"};

// A member that is there as an empty text; a missing one is not empty.
bool emptyText(const platform::Value& record, std::string_view key) {
    return record[key].isString() && record[key].text().empty();
}

}  // namespace

GuideRows GuideRows::read(const platform::Value& data) {
    using HallRecords::has;
    using HallRecords::text;
    GuideRows rows;
    // Order and count must match the section numbers GuideDetailVC switches on: 0 overview, 1
    // steps, 2 conditions, 3 materials.
    rows.sections = {"事项概述", "办理流程", "办理条件", "需要提交的材料"};
    for (const auto& element : HallRecords::records(data["sxgs"])) {
        for (const auto& [key, title] : kOverview) {
            if (!has(element, key)) continue;
            const std::string value = text(element, key);
            rows.overview.push_back({title, value});
            if (key == "F_OPERATIONNAME") rows.fName = value;
            // The row shows the full text, while the bar gets only what firstListed takes from it.
            // If several records carry the key, each adds a row and the last one sets the phone.
            if (key == "F_TEL") rows.phone = HallDial::firstListed(value);
        }
        if (has(element, "F_UNITNAME")) rows.depId = text(element, "F_UNITNAME");
    }
    for (const auto& element : HallRecords::records(data["bllc"])) {
        std::array<std::string, 4> step;
        for (size_t i = 0; i < step.size(); ++i) step[i] = text(element, kStepKeys[i]);
        rows.steps.push_back(std::move(step));
    }
    for (const auto& element : HallRecords::records(data["bltj"]))
        if (has(element, "F_TRANECTTERM")) rows.conditions.push_back({"办理条件", text(element, "F_TRANECTTERM")});
    for (const auto& element : HallRecords::records(data["blcl"])) {
        if (!has(element, "F_MATERIALNAME")) continue;
        std::string message = text(element, "F_MATERIALNAME");
        // The suffix is left out only when both keys are present as empty texts; with F_TYPE empty
        // and F_M_MBLX missing it is still added.
        if (!(emptyText(element, "F_TYPE") && emptyText(element, "F_M_MBLX"))) message += kMaterialSuffix;
        rows.materials.push_back({"材料名称", std::move(message)});
    }
    return rows;
}
