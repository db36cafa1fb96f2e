/*
 * Reads the class list out of a reply and settles how each class is titled and whether it has
 * further pages.
 */
#include "app/hall/news/news_records.h"

#include <array>

#include "app/hall/hall_records.h"

bool NewsClass::isUnpaged() const {
    // The type is kept as text and compared as a number.
    platform::Value value(type);
    return value.integerValue() == 8;
}

namespace NewsRecords {

std::vector<NewsClass> classes(const platform::Value& data) {
    std::vector<NewsClass> out;
    for (const auto& record : HallRecords::records(data["classData"])) {
        NewsClass newsClass;
        newsClass.typeName = HallRecords::text(record, "typeName");
        newsClass.type = HallRecords::text(record, "type");
        newsClass.items = HallRecords::records(record["data"]);
        out.push_back(std::move(newsClass));
    }
    return out;
}

std::string pageName(std::size_t index, const NewsClass& newsClass) {
    static constexpr std::array<const char*, 3> kNames{"新闻十条", "政策解读", "公告公示"};
    // Index 2 gives "公告公示"; index 3 is past the array and takes the class's typeName.
    return index < kNames.size() ? kNames[index] : newsClass.typeName;
}

}  // namespace NewsRecords
