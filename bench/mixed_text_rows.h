#pragma once

#include <string>
#include <vector>

// 1,000 list rows of mixed Chinese and Latin text, as the city's lists show
// them: the shared input of the text and table benchmarks.
inline std::vector<std::string> mixedTextRows() {
    static const char* const kStops[] = {"人民广场", "火车站", "Century Park", "市图书馆", "Riverside 码头",
                                         "体育中心", "Tech Park East", "老城区"};
    static const char* const kNotes[] = {
        "车辆即将到站，请做好准备 The bus is arriving, please get ready",
        "违章记录已更新 Violation records updated",
        "Bicycle rental: 3 bikes free 可借车辆",
        "今日限行尾号 2 和 7; plates ending in 2 and 7 may not drive today, 请合理安排出行",
    };
    std::vector<std::string> out;
    out.reserve(1000);
    for (int i = 0; i < 1000; ++i) {
        std::string row = "第" + std::to_string(i + 1) + "条 Route " + std::to_string(100 + i % 37) + " → ";
        row += kStops[i % 8];
        row += " · ";
        row += kNotes[i % 4];
        out.push_back(std::move(row));
    }
    return out;
}
