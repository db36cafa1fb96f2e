#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Value;
}

// The one reader of a service guide ("wssb/wssb_matter_info" "data": the
// overview "sxgs", the steps "bllc", the conditions "bltj" and the
// materials "blcl"), turned into the rows the guide shows and the values its
// department bar takes over. Missing or mistyped parts give no rows.
struct GuideRows {
    struct Row {
        std::string title;
        std::string message;
    };
    static constexpr const char* kMaterialSuffix = " (相关资料需要pc端下载)";

    // "事项概述", "办理流程", "办理条件", "需要提交的材料".
    std::vector<std::string> sections;
    // In the fixed order of the overview's keys, whatever the reply's order.
    std::vector<Row> overview;
    // Step number, name, handler, time limit: a key the step lacks leaves
    // its column empty.
    std::vector<std::array<std::string, 4>> steps;
    std::vector<Row> conditions;
    std::vector<Row> materials;
    // For the bar: the matter's name, the first listed contact phone, the
    // department; each only when the overview has it.
    std::optional<std::string> fName;
    std::optional<std::string> phone;
    std::optional<std::string> depId;

    static GuideRows read(const platform::Value& data);
};
