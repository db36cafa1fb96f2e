/*
 * Derives everything from the record on each call and keeps no state besides the constant name
 * table. State "3" is the one code that needs a second field, so text, color and evaluable combine
 * it with rated.
 */
#include "app/hall/consultation/consult_states.h"

#include "app/hall/hall_records.h"

namespace ConsultStates {

namespace {

std::string state(const platform::Value& record) { return HallRecords::text(record, "F_STATE"); }

}  // namespace

const std::map<std::string, std::string>& stateArr() {
    static const std::map<std::string, std::string> names{{"1", "已转办"}, {"2", "已回复"}, {"4", "申请转办"}};
    return names;
}

bool rated(const platform::Value& record) { return HallRecords::text(record, "isdiscussion") == "1"; }

std::string text(const platform::Value& record) {
    const std::string code = state(record);
    // Answered before the lookup because stateArr has no entry for "3": one name would not do for
    // both rated and unrated.
    if (code == "3") return rated(record) ? "已评价" : "未评价";
    const auto found = stateArr().find(code);
    return found == stateArr().end() ? std::string() : found->second;
}

ui::Color color(const platform::Value& record) {
    if (state(record) != "3") return kPlainColor;
    return rated(record) ? ui::Color::red() : kUnratedColor;
}

bool deletable(const platform::Value& record) {
    const std::string code = state(record);
    return code == "2" || code == "3";
}

bool evaluable(const platform::Value& record) { return state(record) == "3" && !rated(record); }

std::string day(const platform::Value& record) {
    // Without a space find returns npos and substr takes the whole string, so an empty time gives
    // an empty day.
    const std::string asked = HallRecords::text(record, "F_QTIME");
    return asked.substr(0, asked.find(' '));
}

}  // namespace ConsultStates
