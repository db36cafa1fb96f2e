#pragma once

#include <string>
#include <vector>

// Headline records and pages as the city server writes them.
namespace headline_samples {

// One record; `pictures` are its picture paths as the reply gives them.
inline std::string headlineRecord(const std::string& pkid, const std::string& title, std::vector<std::string> pictures,
                          const std::string& extra = "") {
    std::string pics = "[";
    for (size_t i = 0; i < pictures.size(); ++i)
        pics += (i ? "," : "") + std::string(R"({"model.pic.pkid":"p)") + std::to_string(i) +
                R"(","model.pic.headline_pic_path":")" + pictures[i] + "\"}";
    pics += "]";
    return R"({"model.pkid":")" + pkid + R"(","model.headline_title":")" + title +
           R"(","model.headline_modify_time":"2026-12-16 10:00","model.headline_view_count":"12",)" +
           R"("model.headline_content":"/headline/)" + pkid + R"(.html","model.pic":)" + pics +
           (extra.empty() ? "" : "," + extra) + "}";
}

inline std::string headlinePage(const std::string& totalPage, const std::vector<std::string>& records) {
    std::string items;
    for (size_t i = 0; i < records.size(); ++i) items += (i ? "," : "") + records[i];
    return R"({"result":"0","totalPage":")" + totalPage + R"(","item":[)" + items + "]}";
}

}  // namespace headline_samples
